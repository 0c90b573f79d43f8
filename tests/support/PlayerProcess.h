// Runs the built lumivex program as a user would, with its output captured, for end-to-end tests.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

struct PlayerRun {
    int exitCode = -1;
    pid_t pid = -1;
    std::string out, err;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs program with args, standard output and error captured into files of dir, and waits for it.
inline PlayerRun RunProgram(const std::string& program, const TempDir& dir,
                            std::vector<std::string> args) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = dir / "stdout", errPath = dir / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    PlayerRun run;
    if (posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(run.pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadWholeFile(outPath);
    run.err = ReadWholeFile(errPath);
    return run;
}

// What RunProgramWith changes for the program besides its arguments.
struct RunOptions {
    // Run as this user, with its group and no others: root ignores file modes, so a test that
    // runs as root runs the program as an ordinary user where modes matter.
    std::optional<uid_t> user;
    // The largest file the program may write, in bytes: writes beyond fail (EFBIG) as on a full
    // disk, without the signal that would end the program.
    std::optional<rlim_t> fileSizeLimit;
    // A file the program reads as its standard input.
    std::optional<std::string> input;
};

// An ordinary user to run the program as when these tests run as root (nobody); none otherwise,
// as the tests then run as an ordinary user already.
inline std::optional<uid_t> UnprivilegedUser() {
    if (::geteuid() != 0)
        return std::nullopt;
    const passwd* nobody = ::getpwnam("nobody");
    return nobody != nullptr ? std::optional<uid_t>(nobody->pw_uid) : std::nullopt;
}

inline std::string UserNameOf(uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    return entry != nullptr ? entry->pw_name : "";
}

// RunProgram with options, by fork and exec: between them only async-signal-safe calls.
inline PlayerRun RunProgramWith(const std::string& program, const TempDir& dir,
                                std::vector<std::string> args, const RunOptions& options) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    gid_t group = 0;
    if (options.user) {
        const passwd* entry = ::getpwuid(*options.user);
        group = entry != nullptr ? entry->pw_gid : *options.user;
    }
    const std::string outPath = dir / "stdout", errPath = dir / "stderr";
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int in = options.input ? ::open(options.input->c_str(), O_RDONLY | O_CLOEXEC) : -1;
    PlayerRun run;
    run.pid = ::fork();
    if (run.pid == 0) {
        if (::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || (options.input && ::dup2(in, 0) < 0))
            ::_exit(126);
        if (options.fileSizeLimit) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            if (::sigaction(SIGXFSZ, &ignore, nullptr) != 0 ||
                ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(126);
        }
        if (options.user &&
            (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(*options.user) != 0))
            ::_exit(126);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    if (run.pid > 0) {
        int status = 0;
        ::waitpid(run.pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ::close(out);
    ::close(err);
    if (in >= 0)
        ::close(in);
    run.out = ReadWholeFile(outPath);
    run.err = ReadWholeFile(errPath);
    return run;
}
