// The profile opener on any file: the bytes are the requested profile; the player either refuses
// it (naming the file) or copies it whole into memory, and then saves it back over itself. A
// refused file is left exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "Require.h"
#include "database/Database.h"
#include "database/Profile.h"
#include "platform/os/MessageBox.h"

namespace {

namespace fs = std::filesystem;

// A folder in memory where there is one: every save syncs its files.
struct Folder {
    Folder() {
        const fs::path shm = "/dev/shm";
        std::error_code ec;
        const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
        path = (base / "lumivex-fuzz-XXXXXX").string();
        Require(::mkdtemp(path.data()) != nullptr, "a folder for the profile");
        os::SetUnattendedBoxes(true);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Folder folder;
    const std::string profile = folder.path + "/fuzz.profile";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(profile, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Require(out.good(), "the profile is written");
    }
    g_RequestedProfile = profile;
    if (OpenProfile()) {
        Require(g_Database.IsOpen(), "an opened profile has its working database");
        Require(SaveProfile(), "an opened profile is saved");
        // What was saved opens again.
        g_Database.Close();
        Require(OpenProfile(), "a saved profile opens again");
    } else {
        Require(!g_Database.IsOpen(), "a refused profile has no working database");
        Require(!os::RecordedBoxes().empty() &&
                    os::RecordedBoxes().back().text.find(profile) != std::string::npos,
                "a refusal names the file");
        Require(Contents(profile) == bytes, "a refused profile is left as it was");
    }
    g_Database.Close();
    os::ClearRecordedBoxes();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder.path, ec))
        fs::remove(entry.path(), ec);
    return 0;
}
