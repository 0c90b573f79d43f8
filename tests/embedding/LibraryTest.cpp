// liblumivex.so driven as a host drives it: loaded, started on a thread, every function called,
// stopped and unloaded, twice in one process; calls from several threads at once; calls that the
// library must refuse or answer at once.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <cmath>
#include <limits>
#include <vector>

#include "EmbeddedPlayer.h"

namespace {

// One value of the profile file, as text ("" when there is none).
std::string ProfileValue(const std::string& path, const std::string& query) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

class Library : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(lib_.Load(error)) << error;
    }
    // Starts the player headless and waits until its channels are built.
    void Start(std::unique_ptr<PlayerRunThread>& run) {
        std::string error;
        const ChannelsBuilt built(error);
        ASSERT_TRUE(error.empty()) << error;
        run = std::make_unique<PlayerRunThread>(lib_, kHeadless);
        ASSERT_TRUE(built.Wait()) << "the channels were not built";
    }
    LumivexLibrary lib_;
};

// Every function once, with what it must answer while the player runs.
void DriveEveryFunction(const LumivexLibrary& lib) {
    EXPECT_FALSE(lib.MixerClose()) << "refused while the player runs";

    const double duration = lib.ChannelDuration(0);
    ASSERT_GT(duration, 0.0) << "channel 0 plays the default video";
    lib.ChannelPause(0);
    lib.ChannelPositionSet(0, 50.0);
    EXPECT_NEAR(lib.ChannelPositionGet(0), duration / 2, duration / 10) << "seconds, not percent";
    lib.ChannelPlay(0); // paused -> playing
    lib.ChannelLoop(0);
    lib.ChannelMute(0);
    lib.ChannelVolume(0, 40);
    lib.ChannelStop(1);
    lib.ChannelPlay(1);
    lib.ChannelPauseAll();
    lib.ChannelPlayAll();
    lib.ChannelStopAll();
    EXPECT_TRUE(lib.ChannelClose(2));
    EXPECT_TRUE(lib.ChannelOpen(3, 0, 1)) << "\"Open URL\" is listed";
    EXPECT_FALSE(lib.ChannelOpen(3, 0, 64)) << "the list never holds entry 64";

    EXPECT_FALSE(lib.PanelSet(0));
    EXPECT_FALSE(lib.PanelGet());
    EXPECT_TRUE(lib.PanelSet(256)) << "any non-zero value shows the panel";
    EXPECT_TRUE(lib.PanelGet());
    EXPECT_TRUE(lib.PanelTickerSet(2));
    EXPECT_TRUE(lib.PanelTickerGet());
    EXPECT_FALSE(lib.PanelDateSet(0));
    EXPECT_FALSE(lib.PanelDateGet());
    EXPECT_TRUE(lib.PanelDateSet(-1));

    EXPECT_TRUE(lib.DatabaseOpen(7));
    EXPECT_TRUE(lib.DatabaseSave(7));
    EXPECT_EQ(lib.LanguageCurrent(), 0);
    lib.LanguageSelect(3);
    EXPECT_TRUE(lib.PlaylistAdd(1));
    EXPECT_TRUE(lib.PlaylistDelete(1));
    EXPECT_EQ(lib.PlaylistQuery(1), 0);
    EXPECT_EQ(lib.ShaderAlphaGet(), 1.0);
    lib.ShaderAlphaSet(0.25);
    EXPECT_EQ(lib.ShaderCurrent(), 0);
    EXPECT_EQ(lib.ShaderLength(), 0);
    EXPECT_TRUE(lib.ShaderSelect(5));
    EXPECT_EQ(lib.TickerGet(), 0);
    lib.TickerSet(1);
}

// The answers of every function while no player runs: at once, and the defaults.
void ExpectIdleAnswers(const LumivexLibrary& lib) {
    EXPECT_TRUE(lib.MixerClose()) << "frees nothing, refuses nothing";
    EXPECT_FALSE(lib.MixerAbort());
    EXPECT_FALSE(lib.ChannelClose(0));
    EXPECT_FALSE(lib.ChannelOpen(0, 0, 1));
    EXPECT_EQ(lib.ChannelDuration(0), 0.0);
    EXPECT_EQ(lib.ChannelPositionGet(0), 0.0);
    lib.ChannelPlay(0);
    lib.ChannelPlayAll();
    lib.ChannelVolume(0, 10);
    lib.ChannelPositionSet(0, 10.0);
    EXPECT_TRUE(lib.PanelSet(1)) << "the panel switches work at any time";
    EXPECT_TRUE(lib.PanelGet());
    EXPECT_TRUE(lib.DatabaseSave(0));
    EXPECT_EQ(lib.ShaderAlphaGet(), 1.0);
}

TEST_F(Library, RunsTwiceInOneProcessWithEveryFunctionDriven) {
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE("run " + std::to_string(cycle + 1));
        PlayerFolders folders;
        ExpectIdleAnswers(lib_);
        std::unique_ptr<PlayerRunThread> run;
        Start(run);
        DriveEveryFunction(lib_);
        EXPECT_FALSE(lib_.PanelSet(0));
        EXPECT_TRUE(lib_.MixerAbort());
        EXPECT_EQ(run->Wait(), 0);
        ExpectIdleAnswers(lib_);
        // The panel hidden at the end is not stored; the volume set is.
        const std::string profile = folders.ProfilePath();
        ASSERT_FALSE(profile.empty());
        EXPECT_EQ(ProfileValue(profile, "SELECT visible FROM tb_others"), "1");
        EXPECT_EQ(ProfileValue(profile, "SELECT volume FROM tb_control WHERE channel = 0 AND "
                                        "curfile = 1"),
                  "40");
    }
    // Unloaded and loaded again: the library stays mapped (its element type is registered for
    // the process) and runs once more.
    ::dlclose(lib_.handle);
    lib_.handle = nullptr;
    std::string error;
    ASSERT_TRUE(lib_.Load(error)) << error;
    PlayerFolders folders;
    std::unique_ptr<PlayerRunThread> run;
    Start(run);
    EXPECT_GT(lib_.ChannelDuration(0), 0.0);
    EXPECT_TRUE(lib_.MixerAbort());
    EXPECT_EQ(run->Wait(), 0);
}

// Channels outside 0..3, volumes outside 0..100 and positions that are not 0..100 percent change
// nothing.
TEST_F(Library, RefusesWhatIsOutOfRange) {
    PlayerFolders folders;
    std::unique_ptr<PlayerRunThread> run;
    Start(run);
    for (const int32_t channel : {-1, 4}) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        EXPECT_FALSE(lib_.ChannelClose(channel));
        EXPECT_FALSE(lib_.ChannelOpen(channel, 0, 1));
        EXPECT_EQ(lib_.ChannelDuration(channel), 0.0);
        EXPECT_EQ(lib_.ChannelPositionGet(channel), 0.0);
        lib_.ChannelPlay(channel);
        lib_.ChannelVolume(channel, 10);
    }
    EXPECT_FALSE(lib_.ChannelOpen(0, 0, -1));

    const double duration = lib_.ChannelDuration(0);
    ASSERT_GT(duration, 0.0);
    lib_.ChannelPause(0);
    lib_.ChannelPositionSet(0, 50.0);
    for (const double percent : {150.0, -5.0, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity()}) {
        lib_.ChannelPositionSet(0, percent);
        EXPECT_NEAR(lib_.ChannelPositionGet(0), duration / 2, duration / 10)
            << percent << "% is refused, not clamped";
    }
    lib_.ChannelVolume(0, 40);
    lib_.ChannelVolume(0, 101);
    lib_.ChannelVolume(0, -1);
    lib_.ChannelVolume(1, 30); // not the panel's current channel: ignored
    EXPECT_TRUE(lib_.MixerAbort());
    EXPECT_EQ(run->Wait(), 0);
    EXPECT_EQ(ProfileValue(folders.ProfilePath(),
                           "SELECT volume FROM tb_control WHERE channel = 0 AND curfile = 1"),
              "40")
        << "101 and -1 are refused, not clamped";
    EXPECT_NE(ProfileValue(folders.ProfilePath(),
                           "SELECT volume FROM tb_control WHERE channel = 1 AND curfile = 1"),
              "30")
        << "the volume of a channel the panel does not show is left alone";
}

TEST_F(Library, ASecondStartWhileOneRunsIsRefusedAtOnce) {
    PlayerFolders folders;
    std::unique_ptr<PlayerRunThread> run;
    Start(run);
    EXPECT_EQ(lib_.MixerStart(kHeadless, 0), LUMIVEX_EXIT_RUNNING);
    EXPECT_GT(lib_.ChannelDuration(0), 0.0) << "the first run goes on";
    EXPECT_TRUE(lib_.MixerAbort());
    EXPECT_EQ(run->Wait(), 0);
}

// The host owns the process's signals: neither the player nor SDL installs a handler for the
// signals that end a program, so they keep what the host gave them.
TEST_F(Library, LeavesTheHostsSignalsAlone) {
    const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    PlayerFolders folders;
    std::unique_ptr<PlayerRunThread> run;
    Start(run);
    for (const int signal : kSignals) {
        struct sigaction now = {};
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "signal " << signal;
    }
    EXPECT_TRUE(lib_.MixerAbort());
    EXPECT_EQ(run->Wait(), 0);
}

// The test program's own argv (its --gtest options among them) is not the player's: the player
// reads only the line it is given, split as a shell splits it and nothing expanded.
TEST_F(Library, ReadsItsOwnCommandLineOnly) {
    struct Case {
        const char* commandLine;
        int exitCode;
    };
    const Case cases[] = {
        {"--headless --frames=2", 0},
        {"  --headless   \"--frames=2\"  ", 0},
        {"--headless --no-such-option", LUMIVEX_EXIT_USAGE},
        {"--headless 'unclosed", LUMIVEX_EXIT_USAGE},
        {"--headless --frames=$FRAMES", LUMIVEX_EXIT_USAGE},
    };
    ScopedEnv frames("FRAMES", "2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        PlayerFolders folders;
        EXPECT_EQ(lib_.MixerStart(c.commandLine, 0), c.exitCode);
    }
}

// Four threads call getters, commands and the panel switches while frames run; the player ends
// under them, and every call comes back (those queued as the window closes unanswered).
TEST_F(Library, CallsFromFourThreadsWhileFramesRunAndTheWindowCloses) {
    PlayerFolders folders;
    std::unique_ptr<PlayerRunThread> run;
    Start(run);
    const double duration = lib_.ChannelDuration(0);
    ASSERT_GT(duration, 0.0);
    std::atomic<bool> ended{false};
    std::atomic<int> calls{0}, afterAbort{0};
    std::atomic<bool> aborted{false};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&, t] {
            for (int i = 0; !ended.load(); ++i) {
                const int32_t channel = (t + i) % 4;
                const double position = lib_.ChannelPositionGet(channel);
                EXPECT_GE(position, 0.0);
                EXPECT_GE(lib_.ChannelDuration(channel), 0.0);
                lib_.ChannelVolume(0, i % 101);
                lib_.PanelSet(i % 2);
                lib_.PanelGet();
                lib_.PanelTickerSet(i % 3);
                if (i % 25 == t)
                    lib_.ChannelPlay(channel);
                calls.fetch_add(1);
                if (aborted.load())
                    afterAbort.fetch_add(1);
                if (t == 0 && i == 50) {
                    aborted = lib_.MixerAbort();
                    EXPECT_TRUE(aborted.load());
                }
            }
        });
    EXPECT_EQ(run->Wait(), 0);
    ended = true;
    for (auto& caller : callers)
        caller.join();
    EXPECT_GT(afterAbort.load(), 0) << "calls went on while the window closed";
    EXPECT_GE(calls.load(), 50);
}

} // namespace
