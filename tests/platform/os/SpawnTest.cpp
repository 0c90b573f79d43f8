// Starting programs: the result codes, the clean start of the child (descriptors, standard
// input, signals, session), the stdout pipe, arguments passed byte for byte, exit statuses, and
// children let go that the reaper collects.
#include "platform/os/Spawn.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/ChildReaper.h"
#include "support/TempDir.h"

namespace {

const std::string kChildReport = LUMIVEX_CHILD_REPORT;
// Far beyond a start on a loaded machine: only a reaper that never collects gets there.
constexpr std::chrono::seconds kReapLimit{60};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t length;
    while ((length = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(length));
    return text;
}

// Blocks until the child has ended, without collecting it, then lets TryWait collect it.
std::optional<int> WaitForEnd(os::ChildProcess& child) {
    siginfo_t info = {};
    if (::waitid(P_PID, child.Pid(), &info, WEXITED | WNOWAIT) != 0)
        return std::nullopt;
    return child.TryWait();
}

// True while pid is a child of this process that has ended and not been collected.
bool IsZombie(pid_t pid) {
    siginfo_t info = {};
    return ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// The ignored signals of a child's report that a program could use: glibc keeps the two it
// reserves for itself (32 and 33) ignored across every spawn, by design.
std::string IgnoredSignals(const std::string& process) {
    const std::size_t at = process.find("SigIgn:\t");
    if (at == std::string::npos)
        return "no SigIgn line";
    const std::uint64_t ignored = std::stoull(process.substr(at + 8, 16), nullptr, 16);
    std::string named;
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        const bool usable = signal < 32 || signal >= SIGRTMIN;
        if (usable && (ignored >> (signal - 1) & 1) != 0)
            named += std::to_string(signal) + " ";
    }
    return named;
}

std::string Joined(const std::vector<std::string>& arguments) {
    std::string joined;
    for (const std::string& argument : arguments)
        joined += argument + '\0';
    return joined;
}

TEST(Spawn, FailuresAreMappedAndLeaveTheChildEmpty) {
    TempDir dir;
    const std::string notExecutable = dir / "plain";
    std::ofstream(notExecutable) << "#!/bin/sh\n";
    ::chmod(notExecutable.c_str(), 0644);
    struct Case {
        std::vector<std::string> argv;
        HRESULT expected;
    };
    const Case cases[] = {
        {{"lumivex-no-such-program"}, MakeHResult(0x80070002u)},
        {{dir / "missing", "x"}, MakeHResult(0x80070002u)},
        {{notExecutable}, MakeHResult(0x80070005u)},
        {{}, E_INVALIDARG},
        {{kChildReport, std::string("cut\0short", 9)}, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        os::ChildProcess child;
        EXPECT_EQ(os::Spawn(c.argv, {}, &child), c.expected) << Joined(c.argv);
        EXPECT_EQ(child.Pid(), -1);
        EXPECT_EQ(child.StdoutFd(), -1);
    }
    EXPECT_EQ(os::Spawn({kChildReport}, {}, nullptr), E_POINTER);
}

TEST(Spawn, ChildStartsWithOnlyTheStandardDescriptorsAndDefaultSignals) {
    TempDir dir;
    const std::string log = dir / "process";
    ScopedEnv report("LUMIVEX_PROCESS_LOG", log.c_str());
    // What the child must not inherit: a descriptor without close-on-exec, a blocked and an
    // ignored signal.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GT(leaked, 2);
    sigset_t blocked, old;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &old), 0);
    struct sigaction ignore = {}, oldAction = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGUSR2, &ignore, &oldAction), 0);

    struct Case {
        os::SpawnOptions options;
        const char* sessionLeader;
    };
    const Case cases[] = {{{false, false}, "no"}, {{true, false}, "no"}, {{false, true}, "yes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "pipe " << c.options.pipeStdout << ", session " << c.options.newSession);
        os::ChildProcess child;
        ASSERT_EQ(os::Spawn({kChildReport}, c.options, &child), S_OK);
        EXPECT_EQ(WaitForEnd(child), 0);
        const std::string process = ReadFile(log);
        EXPECT_TRUE(process.starts_with("fds 0 1 2\nstdin /dev/null\nSigBlk:\t0000000000000000\n"))
            << process;
        EXPECT_EQ(IgnoredSignals(process), "") << process;
        EXPECT_TRUE(process.ends_with(std::string("session-leader ") + c.sessionLeader + "\n"))
            << process;
    }

    ::sigaction(SIGUSR2, &oldAction, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::close(leaked);
}

TEST(Spawn, StdoutPipeIsReadBackAndArgumentsArriveByteForByte) {
    const std::vector<std::string> arguments = {
        kChildReport,  "it's",     "\"quoted\"", "a;b",       "a|b",         "$(id)", "`id`",
        "line\nbreak", "ümlaut €", "",           " spaced  ", "%u",          "*",     "\\",
        "-x",          "a\tb",     "\x7f\x01",   "--flag=1",  "\xff\xfe bad"};
    os::ChildProcess child;
    ASSERT_EQ(os::Spawn(arguments, {.pipeStdout = true}, &child), S_OK);
    ASSERT_GT(child.StdoutFd(), 2);
    EXPECT_EQ(ReadToEnd(child.StdoutFd()),
              Joined(std::vector<std::string>(arguments.begin() + 1, arguments.end())));
    EXPECT_EQ(WaitForEnd(child), 0);
    EXPECT_EQ(child.TryWait(), 0) << "the status is kept once collected";
}

TEST(Spawn, ExitStatusesAndSignals) {
    struct Case {
        std::vector<std::string> argv;
        int signal; // sent once the child runs; 0 for none
        int expected;
    };
    const Case cases[] = {{{"true"}, 0, 0},
                          {{"sh", "-c", "exit 3"}, 0, 3},
                          {{"sleep", "1000"}, SIGTERM, 128 + SIGTERM},
                          {{"sleep", "1000"}, SIGKILL, 128 + SIGKILL}};
    for (const Case& c : cases) {
        os::ChildProcess child;
        ASSERT_EQ(os::Spawn(c.argv, {}, &child), S_OK) << Joined(c.argv);
        if (c.signal != 0) {
            EXPECT_EQ(child.TryWait(), std::nullopt) << "still running";
            ::kill(child.Pid(), c.signal);
        }
        EXPECT_EQ(WaitForEnd(child), c.expected) << Joined(c.argv);
    }
}

TEST(Spawn, ChildrenLetGoAreCollectedWithoutIgnoringSigchld) {
    // One still running when let go, so the reaper must take it; one that may have ended.
    os::ChildProcess running;
    ASSERT_EQ(os::Spawn({"sleep", "1000"}, {}, &running), S_OK);
    const pid_t runningPid = running.Pid();
    os::ChildProcess quick;
    ASSERT_EQ(os::Spawn({kChildReport}, {.pipeStdout = true}, &quick), S_OK);
    const pid_t quickPid = quick.Pid();

    running = std::move(quick); // lets the sleeper go
    EXPECT_EQ(quick.Pid(), -1);
    EXPECT_EQ(running.Pid(), quickPid);
    running = os::ChildProcess();
    ::kill(runningPid, SIGKILL);

    EXPECT_TRUE(os::WaitUntilChildrenReaped(kReapLimit));
    EXPECT_FALSE(IsZombie(runningPid));
    EXPECT_FALSE(IsZombie(quickPid));
    struct sigaction current = {};
    ASSERT_EQ(::sigaction(SIGCHLD, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
    EXPECT_EQ(current.sa_flags & SA_NOCLDWAIT, 0);
}

} // namespace
