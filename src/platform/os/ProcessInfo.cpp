// Process facts read from the kernel and the dynamic loader.
#include "platform/os/ProcessInfo.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace os {

std::vector<std::string> ReadProcessCommandLine() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::string::size_type start = 0;
    while (start < raw.size()) {
        auto end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        args.emplace_back(raw, start, end - start);
        start = end + 1;
    }
    return args;
}

static std::string ExecutableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec).string() : exe.parent_path().string();
}

std::string ModuleFolderOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0')
        return ExecutableFolder();
    std::error_code ec;
    auto path = std::filesystem::canonical(info.dli_fname, ec);
    // The main program's own entry reports argv[0], which may be relative or bare.
    if (ec || path == std::filesystem::canonical("/proc/self/exe", ec))
        return ExecutableFolder();
    return path.parent_path().string();
}

int CurrentProcessId() {
    return static_cast<int>(getpid());
}

} // namespace os
