// A private X display for one test (Xvfb, installed by scripts/setup): the player as it starts
// on a real desktop, with SDL's X11 driver and its real, modal message boxes. Xvfb picks a free
// display number and writes it once it accepts clients (-displayfd), so nothing waits by time.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/ProgramProcess.h"

class XvfbDisplay {
public:
    explicit XvfbDisplay(const TempDir& dir) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            error_ = "no pipe";
            return;
        }
        UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
        constexpr int kReadyFd = 3; // in Xvfb
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), kReadyFd);
        const std::string log = dir / "xvfb.log";
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::string program = "/usr/bin/Xvfb";
        std::vector<std::string> args = {program,     "-displayfd",  std::to_string(kReadyFd),
                                         "-nolisten", "tcp",         "-screen",
                                         "0",         "1280x1024x24"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned =
            posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        writeEnd.Reset(-1); // Xvfb's copy alone: its end reads as the end of the pipe
        if (spawned != 0) {
            pid_ = -1;
            error_ = program + " could not be started (scripts/setup installs it)";
            return;
        }
        // The number and its line end come in two writes, and Xvfb gives up when the second
        // one finds the pipe closed: read up to the line end.
        std::string number;
        pollfd ready = {readEnd.get(), POLLIN, 0};
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(kWatchdog);
        char c = 0;
        while (c != '\n' && ::poll(&ready, 1, static_cast<int>(ms.count())) > 0 &&
               ::read(readEnd.get(), &c, 1) == 1)
            if (c != '\n')
                number += c;
        if (c != '\n' || number.empty()) {
            error_ = "Xvfb did not start: " + ReadWholeFile(log);
            return;
        }
        display_ = ":" + number;
    }
    ~XvfbDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // ":N", or empty when the server did not come up (error says why).
    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};
