// A program for the process-start tests to start: it tells what it was given. Its arguments
// (argv[1] on, each ended by a NUL byte) go to the file named by LUMIVEX_ARGUMENT_LOG, or to
// standard output when that is unset. With LUMIVEX_PROCESS_LOG set it writes there, one a line:
// its open descriptors, where descriptor 0 leads, its blocked and ignored signal sets (as
// /proc/self/status shows them) and whether it leads its own session.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

void WriteArguments(std::ostream& out, int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        out << argv[i] << '\0';
}

// Gathered before the log is opened, so the log's own descriptor is not among them.
std::string DescribeProcess() {
    std::ostringstream out;
    out << "fds";
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && std::stoi(name) != ::dirfd(dir))
                out << ' ' << name;
        }
        ::closedir(dir);
    }
    char target[4096] = {};
    const ssize_t length = ::readlink("/proc/self/fd/0", target, sizeof target - 1);
    out << "\nstdin " << (length > 0 ? std::string(target, length) : std::string("closed"));
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigBlk:") || line.starts_with("SigIgn:"))
            out << '\n' << line;
    }
    out << "\nsession-leader " << (::getsid(0) == ::getpid() ? "yes" : "no") << '\n';
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    if (const char* path = std::getenv("LUMIVEX_PROCESS_LOG")) {
        const std::string process = DescribeProcess();
        std::ofstream(path, std::ios::binary) << process;
    }
    if (const char* path = std::getenv("LUMIVEX_ARGUMENT_LOG")) {
        std::ofstream out(path, std::ios::binary);
        WriteArguments(out, argc, argv);
        return out ? 0 : 1;
    }
    WriteArguments(std::cout, argc, argv);
    return std::cout.flush() ? 0 : 1;
}
