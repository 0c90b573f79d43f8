// The copy behind a save-as.
#include "database/SavedProfile.h"

#include <strings.h>

#include <filesystem>

#include "database/Profile.h"
#include "platform/os/DurableFile.h"

std::string SavedProfileTarget(const std::string& chosen) {
    constexpr const char* kEnding = ".qpf";
    const std::string::size_type slash = chosen.find_last_of('/');
    const std::size_t nameLength =
        slash == std::string::npos ? chosen.size() : chosen.size() - slash - 1;
    // A name that is only the ending (".qpf") is a hidden file's name, not one with the ending.
    const bool hasEnding =
        nameLength > 4 && ::strcasecmp(chosen.c_str() + chosen.size() - 4, kEnding) == 0;
    return hasEnding ? chosen : chosen + kEnding;
}

bool CopyProfileTo(const std::string& target, std::string& error) {
    std::error_code ec;
    if (std::filesystem::equivalent(target, g_ProfilePath, ec) && !ec)
        return true;
    return os::CopyFileDurably(g_ProfilePath, target, error);
}
