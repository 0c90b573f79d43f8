// The lumivex program as a user starts it: its exit codes, its messages and its marker file.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "database/Database.h"
#include "support/PlayerProcess.h"
#include "support/PngFile.h"

namespace {

PlayerRun RunPlayer(const TempDir& dir, std::vector<std::string> args) {
    return RunProgram(LUMIVEX_BIN, dir, std::move(args));
}

TEST(Entry, UnknownOptionIsRefusedWithExitCode2) {
    TempDir dir;
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    auto run = RunPlayer(dir, {"--no-such-thing"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("unknown option '--no-such-thing'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--help"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "host/kill.pid")) << "refused before start-up";
}

TEST(Entry, HelpAndVersionPrintAndExit) {
    TempDir dir;
    auto help = RunPlayer(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: lumivex [options] [PROFILE]"), std::string::npos) << help.out;
    auto version = RunPlayer(dir, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "Lumivex Player " LUMIVEX_VERSION "\n");
}

TEST(Entry, StartWritesTheMarkerWithItsOwnProcessId) {
    TempDir dir;
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    auto run = RunPlayer(dir, {"--headless", "--frames=1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(dir / "host/kill.pid"), std::to_string(run.pid));
}

TEST(Entry, HeadlessFramesWriteTheScreenshotAndOneSummaryLine) {
    struct Case {
        std::vector<std::string> size;
        int width, height;
    };
    const Case cases[] = {{{}, 1024, 768}, {{"--width=320", "--height=200"}, 320, 200}};
    for (const auto& c : cases) {
        TempDir dir;
        ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
        ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
        std::vector<std::string> args = {"--headless", "--frames=5",
                                         "--screenshot=" + dir / "x.png"};
        args.insert(args.end(), c.size.begin(), c.size.end());
        auto run = RunPlayer(dir, args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(std::regex_match(
            run.out, std::regex("frames=5 seconds=[0-9.]+ fps=[0-9.]+ shown=[0-9]+(,[0-9]+){3} "
                                "dropped=[0-9]+(,[0-9]+){3}\n")))
            << run.out;
        RgbImage image;
        ASSERT_TRUE(ReadPng(dir / "x.png", image)) << run.err;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
    }
}

TEST(Entry, AScreenshotThatCannotBeWrittenFailsTheRun) {
    TempDir dir;
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    auto run = RunPlayer(dir, {"--headless", "--frames=1", "--screenshot=" + dir / "no/x.png"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(dir / "no/x.png"), std::string::npos) << run.err;
}

// A file the player cannot play is replaced by a default file, and the player goes on; its log
// names the file, why, and what is shown instead, once.
TEST(Entry, AFileThatCannotBePlayedIsNamedOnceOnStandardError) {
    TempDir dir;
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    // The profile of a first start, with channel 2's file made empty.
    ASSERT_EQ(RunPlayer(dir, {"--headless", "--frames=1"}).exitCode, 0);
    std::string profile;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "data"))
        if (entry.path().extension() == ".profile")
            profile = entry.path().string();
    const std::string empty = dir / "empty.mp4";
    std::ofstream{empty};
    ASSERT_EQ(g_Database.Open(profile), 0);
    g_Database.ExecuteFormat("UPDATE tb_control SET path = %s WHERE channel = 1",
                             SqlText(empty).c_str());
    g_Database.Close();
    auto run = RunPlayer(dir, {"--headless", "--frames=3"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> named;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);)
        if (line.find(empty) != std::string::npos)
            named.push_back(line);
    ASSERT_EQ(named.size(), 1u) << run.err;
    EXPECT_TRUE(
        std::regex_match(named[0], std::regex("lumivex: channel 2: .*/empty\\.mp4 cannot be "
                                              "played \\(.+\\); showing "
                                              ".*/image/Default2\\.jpg instead")))
        << named[0];
}

} // namespace
