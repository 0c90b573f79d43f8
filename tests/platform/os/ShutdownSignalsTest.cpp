// The ending signals only record the request the first time; asked again, the system's default
// action ends the process (for SIGQUIT with its core dump, where core dumps are on).
#include "platform/os/ShutdownSignals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

TEST(ShutdownSignals, TheFirstAsksForTheEndAndTheSecondTakesTheDefaultAction) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            os::InstallShutdownSignals();
            if (os::ShutdownRequested())
                _exit(1);
            raise(signal);
            if (!os::ShutdownRequested())
                _exit(2);
            raise(signal);
            _exit(3); // still alive after the second
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const int endedBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        EXPECT_EQ(endedBy, signal)
            << strsignal(signal) << ": exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
}

} // namespace
