// The lumivex program as a user starts it: its exit codes, its messages and its marker file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <vector>

#include "support/PngFile.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

struct Run {
    int exitCode = -1;
    pid_t pid = -1;
    std::string out, err;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the player with args, standard output and error captured into files of dir.
Run RunPlayer(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), LUMIVEX_BIN);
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
    Run run;
    if (posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(run.pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = Slurp(outPath);
    run.err = Slurp(errPath);
    return run;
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
    EXPECT_EQ(Slurp(dir / "host/kill.pid"), std::to_string(run.pid));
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
        EXPECT_TRUE(std::regex_match(run.out, std::regex("frames=5 seconds=[0-9.]+ fps=[0-9.]+\n")))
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

} // namespace
