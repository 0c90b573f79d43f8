// The lumivex program as a user starts it: its exit codes, its messages and its marker file.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "database/Database.h"
#include "support/PlayerProcess.h"
#include "support/PngFile.h"
#include "support/ProgramProcess.h"
#include "support/XvfbDisplay.h"

namespace {

// Starts the built program as a process of its own and waits for it. The environment it is to see
// must be set before the call, which is why the tests create their ScopedEnv objects first.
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
    // The marker belongs to start-up, so its absence shows that the options were checked before
    // anything was written.
    EXPECT_FALSE(std::filesystem::exists(dir / "host/kill.pid")) << "refused before start-up";
}

TEST(Entry, AClockThatNamesNoMomentIsRefusedWithExitCode2) {
    TempDir dir;
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    // Both values have the right shape but name no real moment: February has no 30th day, and the
    // hour stops at 23. The two runs share one host folder, so the single check after the loop
    // covers both.
    for (const char* clock : {"--clock=2026-02-30T12:00", "--clock=2026-12-14T24:00"}) {
        auto run = RunPlayer(dir, {"--headless", clock});
        EXPECT_EQ(run.exitCode, 2) << clock;
        EXPECT_NE(run.err.find("for option '--clock'"), std::string::npos) << run.err;
    }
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
    // The whole file is compared, so it must hold the digits of the process id and nothing else,
    // not even a line end.
    EXPECT_EQ(ReadWholeFile(dir / "host/kill.pid"), std::to_string(run.pid));
}

TEST(Entry, HeadlessFramesWriteTheScreenshotAndOneSummaryLine) {
    struct Case {
        std::vector<std::string> size;
        int width, height;
    };
    // Without switches: the size the new profile holds.
    const Case cases[] = {{{}, 800, 480}, {{"--width=320", "--height=200"}, 320, 200}};
    for (const auto& c : cases) {
        // A new folder for every case, because the window size is kept in the profile and the
        // first case expects that of a new one.
        TempDir dir;
        ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
        ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
        std::vector<std::string> args = {"--headless", "--frames=5",
                                         "--screenshot=" + dir / "x.png"};
        args.insert(args.end(), c.size.begin(), c.size.end());
        auto run = RunPlayer(dir, args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The match covers the whole output, so a second line or any stray text fails it. The
        // shown and dropped fields hold four numbers each, parted by commas, as in shown=5,5,5,5.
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
    // The folder "no" is never created, so the file cannot be opened for writing. The run itself
    // would otherwise succeed, as the same switches without a screenshot do above.
    auto run = RunPlayer(dir, {"--headless", "--frames=1", "--screenshot=" + dir / "no/x.png"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(dir / "no/x.png"), std::string::npos) << run.err;
}

TEST(Entry, AFailedStartPrintsNeitherTheSummaryNorAScreenshotLine) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool noEffect;
        int exitCode;
    };
    const Case cases[] = {{"no such display", {"--adapter=5"}, false, 11},
                          {"no effect file", {}, true, 14}};
    for (const auto& c : cases) {
        TempDir dir;
        ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
        ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
        // The folder stays empty. Used as the device folder in the second case, it leaves the
        // player without its effect file.
        std::filesystem::create_directory(dir / "device");
        ScopedEnv device("U3_DEVICE_EXEC_PATH", c.noEffect ? (dir / "device").c_str() : nullptr);
        std::vector<std::string> args = {"--headless", "--frames=3",
                                         "--screenshot=" + dir / "x.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto run = RunPlayer(dir, args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.what;
        // The player was given this file name on its command line, so even an error line about the
        // screenshot would show up here.
        EXPECT_EQ(run.err.find("x.png"), std::string::npos) << c.what << "\n" << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "x.png")) << c.what;
    }
}

// Set but empty is unset: the device folder is the application's own; relative folders are
// taken from where the player was started.
TEST(Entry, EmptyAndRelativeU3VariablesAreNotTheRoot) {
    TempDir dir;
    ScopedEnv host("U3_HOST_EXEC_PATH", "host");
    ScopedEnv data("U3_APP_DATA_PATH", "./data/");
    ScopedEnv device("U3_DEVICE_EXEC_PATH", "");
    ScopedEnv serial("U3_DEVICE_SERIAL", "");
    // The last argument is the folder the player is started in. The relative names above are
    // resolved against it, so "host" must end up as the host folder inside the temporary one.
    auto run = ProgramProcess(LUMIVEX_BIN, dir, {"--headless", "--frames=1"}, dir.path()).Wait();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(dir / "host/kill.pid"), std::to_string(run.pid));
    // The list stays empty if the data folder was not made. The count below then fails and shows
    // the player's output, where walking a missing folder would throw.
    std::vector<std::string> profiles;
    if (std::filesystem::is_directory(dir / "data"))
        for (const auto& entry : std::filesystem::directory_iterator(dir / "data"))
            profiles.push_back(entry.path().filename().string());
    ASSERT_EQ(profiles.size(), 1u) << run.err;
    EXPECT_TRUE(profiles[0].ends_with("20080311.profile")) << profiles[0];
}

// A desktop start on a machine without graphics hardware: the software renderer is news for the
// operator, said once, and nobody needs to be there to press OK.
TEST(Entry, AnInteractiveStartWithTheSoftwareRendererRunsByItself) {
    TempDir dir;
    XvfbDisplay x(dir);
    ASSERT_FALSE(x.display().empty()) << x.error();
    ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    ScopedEnv display("DISPLAY", x.display().c_str());
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    // No --headless here: the player opens a real window on the virtual display, which must stay
    // alive until the run has ended.
    auto run = ProgramProcess(LUMIVEX_BIN, dir, {"--frames=3"}).Wait();
    ASSERT_FALSE(run.hung) << "the start waited for a box to be pressed";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string notice = "No graphics hardware was found";
    const auto first = run.err.find(notice);
    ASSERT_NE(first, std::string::npos) << run.err;
    // Searches again from one character past the first hit, so any second copy of the notice is
    // found.
    EXPECT_EQ(run.err.find(notice, first + 1), std::string::npos) << "said once\n" << run.err;
}

// Gives the path of a file with this extension, dot included, or an empty string if there is none
// or the data folder does not exist yet.
std::string ProfileIn(const TempDir& dir, const char* extension) {
    if (std::filesystem::is_directory(dir / "data"))
        for (const auto& entry : std::filesystem::directory_iterator(dir / "data"))
            if (entry.path().extension() == extension)
                return entry.path().string();
    return "";
}

// Hang-up, quit, terminate and interrupt each end the player as closing the window does: the
// save runs (its first save over an existing profile makes the backup) and the exit is normal.
// The signal comes during the start, as soon as the marker is written.
TEST(Entry, EndingSignalsGetTheNormalShutdown) {
    for (int signal : {SIGHUP, SIGQUIT, SIGTERM, SIGINT}) {
        TempDir dir;
        ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
        ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
        // This run creates the profile and must leave no backup. A backup found at the end can
        // therefore come only from the second run's save.
        ASSERT_EQ(RunPlayer(dir, {"--headless", "--frames=1"}).exitCode, 0);
        ASSERT_EQ(ProfileIn(dir, ".backup"), "");

        // The watch is set up before the player starts, or a quick start could write the marker
        // unseen. Looking for the file would not do, since the first run has already left one
        // there.
        FileWritten marker(dir / "host");
        // So many frames that the run cannot end by itself in the time of a test: at 1000 frames a
        // second it would take more than a day.
        ProgramProcess player(LUMIVEX_BIN, dir, {"--headless", "--frames=100000000"});
        ASSERT_TRUE(marker.Wait("kill.pid", player)) << strsignal(signal);
        ::kill(player.pid(), signal);
        auto run = player.Wait();
        ASSERT_FALSE(run.hung) << strsignal(signal);
        EXPECT_EQ(run.exitCode, 0) << strsignal(signal) << "\n" << run.err;
        EXPECT_NE(ProfileIn(dir, ".backup"), "") << strsignal(signal) << ": no save";
    }
}

// A player started to outlive its terminal (nohup) keeps the hang-up ignored.
TEST(Entry, AnIgnoredHangUpStaysIgnored) {
    TempDir dir;
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    // No earlier run has made the host folder here, and it has to exist before it can be watched.
    std::filesystem::create_directory(dir / "host");
    FileWritten marker(dir / "host");
    // nohup ignores the hang-up and then becomes the player in the same process, so the signal
    // sent to this process id reaches the player.
    ProgramProcess player("/usr/bin/nohup", dir, {LUMIVEX_BIN, "--headless", "--frames=3"});
    ASSERT_TRUE(marker.Wait("kill.pid", player));
    ::kill(player.pid(), SIGHUP);
    auto run = player.Wait();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The exit code alone would not tell the cases apart, because a hang-up that is obeyed also
    // ends with 0. The summary with all three frames does.
    EXPECT_TRUE(run.out.starts_with("frames=3 ")) << "ran to its end: " << run.out;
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
    // The test edits the profile through its own database object, between the two runs, and closes
    // it before the player opens the file again.
    ASSERT_EQ(g_Database.Open(profile), 0);
    // Channels count from 0 in the table and from 1 in the log, so channel 1 here is "channel 2"
    // in the expected line. The format has no quotes around the path; SqlText supplies them.
    g_Database.ExecuteFormat("UPDATE tb_control SET path = %s WHERE channel = 1",
                             SqlText(empty).c_str());
    g_Database.Close();
    auto run = RunPlayer(dir, {"--headless", "--frames=3"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Collects the lines that mention the empty file, so that a message repeated on a later frame
    // would be counted as well.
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
