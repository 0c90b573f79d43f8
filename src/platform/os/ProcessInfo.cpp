// Process facts read from the kernel and the dynamic loader.
#include "platform/os/ProcessInfo.h"

#include <malloc.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

namespace os {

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

void GiveLargeBlocksBackWhenFreed() {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

} // namespace os
