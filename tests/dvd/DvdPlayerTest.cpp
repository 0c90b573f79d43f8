// The DVD core in the real player: the first player started has it; a second one started while
// the first runs gets none and plays its channels as usual.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "platform/os/InstanceLock.h"
#include "support/PngFile.h"
#include "support/ProgramProcess.h"

namespace {

// The navigator's plugin is loaded only by a process that built the core.
bool HasNavigator(pid_t pid, std::string& maps) {
    maps = ReadWholeFile("/proc/" + std::to_string(pid) + "/maps");
    return maps.find("libgstresindvd") != std::string::npos;
}

// A player of its own folders, started and seen past its first start-up step (its marker file
// comes after the DVD core).
struct StartedPlayer {
    StartedPlayer(const TempDir& dir, std::vector<std::string> args) {
        std::filesystem::create_directory(dir / "host");
        ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
        ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
        FileWritten marker(dir / "host");
        process.emplace(LUMIVEX_BIN, dir, std::move(args));
        started = marker.Wait("kill.pid", *process);
    }
    std::optional<ProgramProcess> process;
    bool started = false;
};

TEST(DvdPlayer, ASecondPlayerGetsNoCoreAndPlaysItsChannels) {
    TempDir runtime, first, second;
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.path().c_str());
    const std::string lockFile = os::InstanceLock::PathFor("dvd-player");

    StartedPlayer one(first, {"--headless"});
    ASSERT_TRUE(one.started) << ReadWholeFile(first / "stderr");
    const pid_t firstPid = one.process->pid();
    std::string maps;
    EXPECT_TRUE(HasNavigator(firstPid, maps));
    EXPECT_EQ(ReadWholeFile(lockFile), std::to_string(firstPid) + "\n");

    StartedPlayer two(second, {"--headless", "--frames=120", "--screenshot=" + second / "x.png"});
    ASSERT_TRUE(two.started) << ReadWholeFile(second / "stderr");
    const bool secondHasNavigator = HasNavigator(two.process->pid(), maps);
    ASSERT_NE(maps.find("liblumivex.so"), std::string::npos) << "read while it runs";
    EXPECT_FALSE(secondHasNavigator);
    const ProgramRun run = two.process->Wait();
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::smatch shown;
    ASSERT_TRUE(std::regex_search(run.out, shown,
                                  std::regex("shown=([0-9]+),([0-9]+),([0-9]+),"
                                             "([0-9]+)")))
        << run.out;
    for (int channel = 1; channel <= 4; ++channel)
        EXPECT_GT(std::stoi(shown[channel]), 0) << "channel " << channel << ": " << run.out;
    RgbImage image;
    EXPECT_TRUE(ReadPng(second / "x.png", image)) << run.err;
    EXPECT_EQ(ReadWholeFile(lockFile), std::to_string(firstPid) + "\n") << "still the first's";

    ::kill(firstPid, SIGTERM);
    const ProgramRun end = one.process->Wait();
    EXPECT_EQ(end.exitCode, 0) << end.err;
    EXPECT_EQ(ReadWholeFile(lockFile), "") << "released at the end";
}

} // namespace
