// A program started for an end-to-end test that must not wait for ever: the player asked to end
// by a signal, or one that might stop at a box nobody will press. It runs in a process group of
// its own, so a watchdog can end it with whatever it started; the watchdog is a bound against a
// hang, never a timing the test depends on.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/PlayerProcess.h"

// Far beyond any start on a loaded machine; only a program that waits for something that will
// never come gets there.
constexpr std::chrono::seconds kWatchdog{120};

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { Reset(-1); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

struct ProgramRun : PlayerRun {
    bool hung = false; // the watchdog ended it
};

// Waits until fd is readable or the process behind pidfd has ended, at most limit. True when fd
// is readable.
inline bool ReadableBeforeTheEnd(int fd, int pidfd, std::chrono::seconds limit) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {pidfd, POLLIN, 0}};
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limit);
    return ::poll(fds, 2, static_cast<int>(ms.count())) > 0 && (fds[0].revents & POLLIN) != 0;
}

class ProgramProcess {
public:
    // Starts program with args in startFolder (the test's own folder when empty), with standard
    // output and error captured into files of dir. The four signals a user or a service manager
    // ends a program with start at their defaults, whatever the test runner was given.
    ProgramProcess(const std::string& program, const TempDir& dir, std::vector<std::string> args,
                   const std::string& startFolder = {})
        : outPath_(dir / "stdout"), errPath_(dir / "stderr") {
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!startFolder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, startFolder.c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults, none;
        sigemptyset(&defaults);
        for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
            sigaddset(&defaults, s);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                                  POSIX_SPAWN_SETPGROUP);
        if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        // The system call itself: this glibc's header declares pidfd_open without C linkage.
        if (pid_ > 0)
            pidfd_.Reset(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)));
    }
    ~ProgramProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Readable once the program has ended.
    int pidfd() const { return pidfd_.get(); }

    // Waits for the end and collects the output. Past limit the program and everything it
    // started are killed, and the run says it hung.
    ProgramRun Wait(std::chrono::seconds limit = kWatchdog) {
        ProgramRun run;
        run.pid = pid_;
        if (pid_ <= 0 || pidfd_.get() < 0)
            return run;
        pollfd ended = {pidfd_.get(), POLLIN, 0};
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limit);
        if (::poll(&ended, 1, static_cast<int>(ms.count())) <= 0) {
            run.hung = true;
            ::kill(-pid_, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = ReadWholeFile(outPath_);
        run.err = ReadWholeFile(errPath_);
        return run;
    }

private:
    pid_t pid_ = -1;
    UniqueFd pidfd_;
    bool reaped_ = false;
    std::string outPath_, errPath_;
};

// Tells when a file in folder (which must exist) has been written and closed (or, with
// IN_MOVED_TO, renamed into it); watching starts at construction, so make it before the program
// that writes the file.
class FileWritten {
public:
    explicit FileWritten(const std::string& folder, std::uint32_t events = IN_CLOSE_WRITE)
        : inotify_(::inotify_init1(IN_CLOEXEC)) {
        ::inotify_add_watch(inotify_.get(), folder.c_str(), events);
    }

    // True once name was closed after writing (or renamed into the folder); false when the
    // program ended first or the watchdog's limit passed.
    bool Wait(const std::string& name, const ProgramProcess& program,
              std::chrono::seconds limit = kWatchdog) {
        alignas(inotify_event) char buffer[4096];
        while (ReadableBeforeTheEnd(inotify_.get(), program.pidfd(), limit)) {
            const ssize_t n = ::read(inotify_.get(), buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name == event->name)
                    return true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return false;
    }

private:
    UniqueFd inotify_;
};
