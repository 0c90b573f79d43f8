// The source operations on the real engine, panel and profile: files chosen (one, several, none),
// the playlist they make looping in order, a capture device, an address over a playlist, the
// numbers refused; without a device to build on the channel follows at the next reset. And the
// save-as, whose profile records how the channels played before its pause.
#include "engine/EngineFixtures.h"

#include <filesystem>

#include "database/Profile.h"
#include "media/ChannelCommands.h"
#include "panel/ChannelSources.h"
#include "panel/SaveProfileAs.h"
#include "platform/StringFormat.h"
#include "platform/gui/ModalDialogs.h"
#include "platform/os/FileDialog.h"

namespace {

using namespace enginetest;

// Joins one value per row of the channel, in key order, with "|" between rows. The column is
// pasted into the statement as SQL, so callers can pass an expression such as "play || stop" to
// read several fields at once. The inner SELECT sorts before the rows are joined. A channel
// without rows yields NULL, returned here as an empty string.
std::string Column(const char* column, int ch) {
    Table rows;
    g_Database.GetTable(FormatString("SELECT group_concat(v, '|') FROM (SELECT %s AS v FROM "
                                     "tb_control WHERE channel = %d ORDER BY key)",
                                     column, ch),
                        rows);
    return rows.Value(0, 0) != nullptr ? rows.Value(0, 0) : "";
}

// Tests compare this count before and after an operation to tell whether it logged a write.
long long LoggedRows() {
    Table rows;
    g_Database.GetTable("SELECT count(*) FROM tb_logger", rows);
    return rows.Number(0, 0);
}

class ChannelSourcesTest : public EngineTest {
protected:
    // The scripted answers are global and may capture this fixture or a test's locals, so they are
    // cleared before either can be used by a later test.
    void TearDown() override {
        os::SetScriptedFileDialog(nullptr);
        gui::SetScriptedTextAnswer(nullptr);
        EngineTest::TearDown();
    }
    // The open dialog answers these paths (none: cancelled) and remembers what it was asked.
    void Choose(std::vector<std::string> paths) {
        // The paths are copied into the answer because the dialog opens after this call has
        // returned.
        os::SetScriptedFileDialog([this, paths](const os::FileDialogRequest& request) {
            asked_ = request;
            return os::FileDialogAnswer{!paths.empty(), paths};
        });
    }
    // What the device's next reset does: every channel built again from the rows.
    void Reset(VideoEngine& engine) {
        // The order matters: the old channels are released before new ones are built, and playback
        // resumes only on a successful build, as the assertion returns early.
        engine.SaveAndRelease(gl_.device());
        ASSERT_EQ(engine.BuildChannels(gl_.device()), S_OK);
        engine.ResumeChannels();
    }
    os::FileDialogRequest asked_;
};

TEST_F(ChannelSourcesTest, OneFileBecomesTheChannelsOnlyRow) {
    VideoEngine& engine = Start();
    Choose({Media2().solid(3)});
    EXPECT_TRUE(OpenChannelFiles(2));
    EXPECT_TRUE(asked_.multiple);
    EXPECT_FALSE(asked_.save);
    ASSERT_EQ(asked_.filters.size(), 2u);
    EXPECT_EQ(asked_.filters[0].name,
              "Quillbox Media Files (.mpg;.mpeg;.avi;.wmv;.vob;.asf;.divx;.flv;.mp4;.mp3;.wav;"
              ".wma;.au;.snd;.aif;.aiff;.rmi;.mid;.jpg;.gif;.bmp)");
    EXPECT_EQ(asked_.filters[0].endings.size(), 21u);
    EXPECT_EQ(asked_.filters[1].name, "All Files (*.*)");
    // One digit per field: curfile 1, curchan 2 (the channel), loop 1, play 1, device 0.
    EXPECT_EQ(Column("curfile || curchan || loop || play || device", 2), "12110");
    EXPECT_EQ(Column("path", 2), Media2().solid(3));
    EXPECT_EQ(g_szChannelFile[2], Media2().solid(3));
    Reset(engine);
    EXPECT_TRUE(Near(Frame(engine), kChannelColours[0])) << "channel 0 still in front";
    // Technique names count channels from 1, so SoloChannel_3 shows channel 2, whose file is the
    // white still.
    engine.shaderIndex = TechniqueIndex("SoloChannel_3");
    EXPECT_TRUE(Near(Frame(engine), kWhite)) << Hex(Frame(engine));
}

// Without a device (as before the first reset or during a loss) the rows and the file table are
// written and the reset builds the channel; then it loops A -> B -> C -> A.
TEST_F(ChannelSourcesTest, SeveralFilesLoopInTheirOrderFromTheFirst) {
    VideoEngine& engine = Start();
    const std::vector<std::string> abc = {Media2().solid(0), Media2().solid(1), Media2().solid(2)};
    Choose(abc);
    EXPECT_TRUE(OpenChannelFiles(1));
    EXPECT_EQ(Column("path", 1), abc[0] + "|" + abc[1] + "|" + abc[2]);
    EXPECT_EQ(Column("curfile", 1), "1|0|0");
    EXPECT_EQ(g_szChannelFile[1], abc[0]);
    Reset(engine);
    engine.shaderIndex = TechniqueIndex("SoloChannel_2");
    EXPECT_TRUE(Near(Frame(engine), kChannelColours[0]));
    // The first file is already showing, so the steps go to the second, the third, back to the
    // first, and on to the second again, which shows that the loop continues after wrapping.
    for (int step : {1, 2, 0, 1}) {
        EndStills(engine);
        EXPECT_EQ(g_szChannelFile[1], abc[static_cast<std::size_t>(step)]);
        EXPECT_TRUE(Near(Frame(engine), kChannelColours[step])) << "step to " << step;
    }
}

TEST_F(ChannelSourcesTest, CancellingChangesNoRowAndPlaysTheChannelsAgain) {
    VideoEngine& engine = Start();
    // The channel is stopped first so that the effect of a cancelled dialog is visible: pausing
    // all and then toggling all leaves it playing, state 0, with play 1 and stop 0 in its row.
    media::StopChannel(0);
    const std::string paths = Column("path", 0);
    const long long logged = LoggedRows();
    Choose({});
    // Cancelling the file dialog still returns true, unlike cancelling the address prompt, which
    // returns false.
    EXPECT_TRUE(OpenChannelFiles(0));
    EXPECT_EQ(Column("path", 0), paths);
    EXPECT_EQ(engine.playState[0], 0) << "pause-all, then toggle-all";
    EXPECT_EQ(Column("play || stop", 0), "10");
    EXPECT_GT(LoggedRows(), logged) << "only the play states were written";
}

TEST_F(ChannelSourcesTest, ACaptureDeviceIsTheChannelsOneRow) {
    VideoEngine& engine = Start();
    EXPECT_TRUE(OpenChannelCapture(3, 1));
    // The 3 in the made-up path is the channel, not the device, which is 1 here.
    EXPECT_EQ(Column("path", 3), "C:\\~QCAPTURE3.CAP");
    EXPECT_EQ(Column("device || curfile || name", 3), "11~QCAPTURE3.CAP");
    EXPECT_EQ(engine.deviceIndex[3], 1);
    EXPECT_EQ(g_szChannelFile[3], "C:\\~QCAPTURE3.CAP");
}

TEST_F(ChannelSourcesTest, ChannelsAndDevicesOutsideTheirRangesTouchNothing) {
    VideoEngine& engine = Start();
    // Both prompts are given answers that would succeed, so a refusal below can come only from the
    // numbers and not from a cancelled dialog.
    Choose({Media2().solid(0)});
    gui::SetScriptedTextAnswer(
        [](const std::string&) -> std::optional<std::string> { return "http://x/y.mp4"; });
    const long long logged = LoggedRows();
    const std::string files[4] = {g_szChannelFile[0], g_szChannelFile[1], g_szChannelFile[2],
                                  g_szChannelFile[3]};
    // Valid channels are 0 to 3; -1 and 4 lie just outside.
    for (int ch : {-1, 4, 99}) {
        EXPECT_FALSE(OpenChannelFiles(ch));
        EXPECT_FALSE(OpenChannelUrl(ch));
        EXPECT_FALSE(OpenChannelCapture(ch, 0));
        EXPECT_FALSE(SetChannelDevice(ch, 0));
    }
    // The channel is valid in these two calls, so the device number alone is refused.
    EXPECT_FALSE(OpenChannelCapture(0, -1));
    EXPECT_FALSE(SetChannelDevice(0, -2));
    EXPECT_EQ(LoggedRows(), logged);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(g_szChannelFile[c], files[c]);
    EXPECT_EQ(engine.deviceIndex, (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(ChannelSourcesTest, AnAddressGoesIntoEveryRowOfAPlaylist) {
    // The rows are written before the engine starts, so it comes up with a playlist of two files.
    SetPlaylist(0, {Media2().solid(0), Media2().solid(1)});
    VideoEngine& engine = Start();
    std::string asked;
    // The apostrophe would end a quoted SQL string unless it is escaped, and %20 must be stored as
    // typed, not decoded.
    const std::string trimmed = "https://example.org/shows/it's%20live.mp4";
    gui::SetScriptedTextAnswer([&](const std::string& title) -> std::optional<std::string> {
        asked = title;
        return trimmed;
    });
    EXPECT_TRUE(OpenChannelUrl(0));
    EXPECT_EQ(asked, "Open URL");
    EXPECT_EQ(Column("path", 0), trimmed + "|" + trimmed);
    // The name is the part after the last slash, the same in both rows.
    EXPECT_EQ(Column("name", 0), "it's%20live.mp4|it's%20live.mp4");
    EXPECT_EQ(Column("curfile", 0), "1|0");
    EXPECT_EQ(g_szChannelFile[0], trimmed);

    // An empty answer and no answer differ: the empty string was confirmed and returns true,
    // nullopt is a cancelled prompt and returns false. Neither changes the rows.
    gui::SetScriptedTextAnswer([](const std::string&) -> std::optional<std::string> { return ""; });
    EXPECT_TRUE(OpenChannelUrl(0)) << "an empty address: chosen, nothing changes";
    EXPECT_EQ(g_szChannelFile[0], trimmed);
    gui::SetScriptedTextAnswer(
        [](const std::string&) -> std::optional<std::string> { return std::nullopt; });
    EXPECT_FALSE(OpenChannelUrl(0));
    EXPECT_EQ(Column("path", 0), trimmed + "|" + trimmed);
    EXPECT_EQ(engine.playState[0], 0);
}

// Two channels play, one is stopped: the saved profile says so, not that all were paused.
TEST_F(ChannelSourcesTest, TheSavedProfileRecordsThePlayStatesBeforeTheSave) {
    VideoEngine& engine = Start();
    g_ProfilePath = dir_ / "in-use.profile";
    g_BackupPath = dir_ / "in-use.backup";
    g_bNewProfile = false;
    g_szDefaultProfile = dir_ / "Default.qpf";
    // Three different states are set up, so a save that recorded its own pause would write the
    // same digits for each channel and fail below.
    media::PlayChannel(0);
    media::PlayChannel(1);
    media::PauseChannel(2);
    media::StopChannel(3);
    os::SetScriptedFileDialog([this](const os::FileDialogRequest&) {
        // The chosen name has no ending; the profile is then opened as lobby.qpf, so the save must
        // add it.
        return os::FileDialogAnswer{true, {dir_ / "lobby"}};
    });
    EXPECT_TRUE(SaveProfileAs());
    Database saved;
    ASSERT_EQ(saved.OpenReadOnly(dir_ / "lobby.qpf"), 0);
    Table rows;
    saved.GetTable("SELECT group_concat(play || stop) FROM (SELECT play, stop FROM tb_control "
                   "ORDER BY channel, key)",
                   rows);
    // Each pair is play and stop for one channel: 10 playing, 00 paused, 01 stopped.
    EXPECT_STREQ(rows.Value(0, 0), "10,10,00,01");
    // In the running engine all four channels play after the save, including the paused and the
    // stopped one; only the saved file keeps the difference.
    EXPECT_EQ(engine.playState, (std::array<int, 4>{0, 0, 0, 0})) << "toggled back after";
    EXPECT_TRUE(os::RecordedBoxes().empty());
}

} // namespace
