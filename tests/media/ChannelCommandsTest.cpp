// The channel commands on the real engine, panel and profile: each play command from each channel
// state with the rows it stores and the button it leaves, a restart from those rows, the next
// file of short and long playlists in each state, volume across a channel switch, mute and
// unmute, and the values the commands refuse or clamp.
#include "engine/EngineFixtures.h"

#include <cmath>
#include <functional>
#include <limits>

#include "media/ChannelCommands.h"
#include "panel/ChannelSources.h"
#include "platform/StringFormat.h"

namespace {

using namespace enginetest;

// Each test edits the profile tables, calls Start() to bring up the engine and panel from them,
// then issues media commands and compares several views of the same state: the VideoEngine fields,
// the tb_control rows read back through SQL, the panel widgets, and the graph's volume or the
// channel's position. Table edits that the engine must take up come before Start(); a later edit
// needs the matching engine field written as well. The Apply functions take their value from a
// widget, so a test sets the widget first and then calls them. The log row count serves as a
// witness that a command stored nothing.
enum class State { Playing, Paused, Stopped, NoGraph };

const char* Name(State state) {
    switch (state) {
    case State::Playing:
        return "playing";
    case State::Paused:
        return "paused";
    case State::Stopped:
        return "stopped";
    case State::NoGraph:
        return "no graph";
    }
    // Reached only by a value outside the enumeration; it gives the function a result on that path
    // too.
    return "";
}

// play and stop of every row of the channel, "ps" each, joined by commas.
std::string StoredPlayStop(int ch) {
    // The inner SELECT fixes the row order before group_concat joins the pairs. In SQL, || joins
    // text, so play 1 and stop 0 become "10". With no rows for the channel the aggregate is NULL,
    // which is returned as an empty string.
    Table rows;
    g_Database.GetTable(FormatString("SELECT group_concat(play || stop) FROM (SELECT play, stop "
                                     "FROM tb_control WHERE channel = %d ORDER BY key)",
                                     ch),
                        rows);
    return rows.Value(0, 0) != nullptr ? rows.Value(0, 0) : "";
}

// The column name is pasted into the SQL twice as it stands, so it must be the plain name of a
// tb_control column. A playlist of several rows gives several values, joined by commas in key
// order.
std::string StoredColumn(const char* column, int ch) {
    Table rows;
    g_Database.GetTable(FormatString("SELECT group_concat(%s) FROM (SELECT %s FROM tb_control "
                                     "WHERE channel = %d ORDER BY key)",
                                     column, column, ch),
                        rows);
    return rows.Value(0, 0) != nullptr ? rows.Value(0, 0) : "";
}

std::string CurrentPath(int ch) {
    Table rows;
    g_Database.GetTable(
        FormatString("SELECT path FROM tb_control WHERE channel = %d AND curfile = 1", ch), rows);
    // Exactly one row of a channel should carry curfile = 1. With none or several, the marker text
    // cannot equal a real path, so a comparison with the channel's file also checks that the flag
    // is unique.
    return rows.rowCount() == 1 && rows.Value(0, 0) != nullptr ? rows.Value(0, 0) : "<not one>";
}

// Builds the text that StoredPlayStop gives when all rows agree: "10" and 3 rows give "10,10,10".
std::string EveryRow(const std::string& value, int rows) {
    std::string joined;
    for (int i = 0; i < rows; ++i)
        joined += (i > 0 ? "," : "") + value;
    return joined;
}

long long Count(const char* sql) {
    Table rows;
    g_Database.GetTable(sql, rows);
    return rows.Number(0, 0);
}

// Meaningful only as a difference: take the count just before a command and compare it afterwards.
long long LoggedRows() {
    Table rows;
    g_Database.GetTable("SELECT count(*) FROM tb_logger", rows);
    return rows.Number(0, 0);
}

// A missing button yields a text that no expectation uses, so the check fails with a readable
// message instead of following a null pointer.
std::string ButtonText(int id) {
    const gui::Button* button = g_PanelDialog.GetButton(id);
    return button != nullptr ? button->GetText() : "<none>";
}

class CommandsTest : public EngineTest {
protected:
    // Channel ch in the state, through the graph itself so the commands under test start from a
    // state they did not make; the stored rows and the button match it.
    void Enter(VideoEngine& engine, int ch, State state) {
        // A round with State::NoGraph leaves the channel released, so the next round has to
        // rebuild the graph before it can be run or paused.
        if (engine.graph[ch] == nullptr)
            engine.RebuildChannel(gl_.device(), ch);
        // 0 is playing, 1 paused and 2 stopped. NoGraph falls through to 0, so such a channel is
        // recorded as playing before its graph is taken away.
        const int playState = state == State::Paused ? 1 : state == State::Stopped ? 2 : 0;
        if (playState == 0)
            engine.graph[ch]->Run();
        else
            engine.graph[ch]->Pause();
        // A paused and a stopped channel have both had Pause() called on their graph; only this
        // number and the stop column tell them apart.
        engine.playState[ch] = playState;
        // Playing writes play 1 and stop 0, paused 0 and 0, stopped 0 and 1: the same pairs that
        // StoredFor expects.
        g_Database.ExecuteFormat("UPDATE tb_control SET play = %d, stop = %d WHERE channel = %d",
                                 playState == 0, playState == 2, ch);
        RefreshPlayPauseButton();
        // The release comes last, because the graph is needed by the calls above and the button
        // should be labelled while the channel still has one.
        if (state == State::NoGraph)
            engine.ReleaseChannel(gl_.device(), ch);
    }
};

// The results are looked up by the numeric value of State, so their order must follow its first
// three enumerators.
struct Case {
    const char* command;
    std::function<void(int)> run;
    // The play state after the command from playing, paused and stopped (a channel without a
    // graph keeps its state).
    int after[3];
};

// Pausing a stopped channel makes it paused, and toggling resumes from paused and stopped alike.
// The NextFile row holds only with loop off, which the test sets up. The lambdas drop the channel
// number, since the commands for all channels take none.
const Case kCases[] = {
    {"PlayChannel", media::PlayChannel, {0, 0, 0}},
    {"PauseChannel", media::PauseChannel, {1, 1, 1}},
    {"TogglePlayPause", media::TogglePlayPause, {1, 0, 0}},
    {"StopChannel", media::StopChannel, {2, 2, 2}},
    {"NextFile without loop", media::NextFile, {1, 1, 1}},
    {"PauseAll", [](int) { media::PauseAll(); }, {1, 1, 1}},
    {"TogglePlayPauseAll", [](int) { media::TogglePlayPauseAll(); }, {1, 0, 0}},
    {"StopAll", [](int) { media::StopAll(); }, {2, 2, 2}},
};

// The digits are play, then stop, in the order StoredPlayStop reads them.
const char* StoredFor(int playState) {
    return playState == 0 ? "10" : playState == 1 ? "00" : "01";
}

TEST_F(CommandsTest, EveryCommandFromEveryStateStoresItAndLabelsTheButton) {
    // Done before Start() so that the engine begins with loop off, as the NextFile case requires.
    g_Database.Execute("UPDATE tb_control SET loop = 0");
    VideoEngine& engine = Start();
    // The play/pause button shows the current channel, so its checks below mean something only
    // while that is channel 0.
    ASSERT_EQ(g_nCurrentChannel, 0);
    for (const Case& c : kCases) {
        for (State state : {State::Playing, State::Paused, State::Stopped, State::NoGraph}) {
            SCOPED_TRACE(std::string(c.command) + " on a channel " + Name(state));
            // All four channels enter the state, so that the commands for all channels start from
            // a uniform one.
            for (int ch = 0; ch < 4; ++ch)
                Enter(engine, ch, state);
            const int before = engine.playState[0];
            const std::string buttonBefore = ButtonText(IDC_PLAYPAUSE);
            // Counted after Enter, whose own update of the rows must not be mistaken for something
            // the command logged.
            const long long loggedBefore = LoggedRows();
            c.run(0);
            // NoGraph has the value 3, one past the end of the three results, so it must be sorted
            // out before the lookup. Example: TogglePlayPause from paused reads entry 1, which is
            // 0; the row must then hold "10" and the button "pause".
            const int expected =
                state == State::NoGraph ? before : c.after[static_cast<int>(state)];
            EXPECT_EQ(engine.playState[0], expected);
            EXPECT_EQ(StoredPlayStop(0), StoredFor(expected));
            // The label names what the next press does, not the present state: a playing channel
            // shows "pause".
            EXPECT_EQ(ButtonText(IDC_PLAYPAUSE), expected == 0 ? "pause" : "play");
            if (state == State::NoGraph) {
                EXPECT_EQ(ButtonText(IDC_PLAYPAUSE), buttonBefore);
                EXPECT_EQ(LoggedRows(), loggedBefore) << "nothing changed, nothing logged";
            }
            if (std::string(c.command).ends_with("All")) {
                EXPECT_EQ(ButtonText(IDC_PAUSEALL), expected == 0 ? "pause all" : "play all");
            }
        }
    }
}

TEST_F(CommandsTest, TheSameStateAgainStoresAndLogsNothing) {
    VideoEngine& engine = Start();
    media::PauseChannel(1);
    // Taken after the first pause, which does change a row; only the repeated commands must leave
    // the count as it is.
    const long long logged = LoggedRows();
    media::PauseChannel(1);
    media::SetChannelVolume(0, 0); // the stored volume already
    EXPECT_EQ(LoggedRows(), logged);
    media::PlayChannel(1);
    EXPECT_EQ(LoggedRows(), logged + 1) << "one row of channel 1 changed";
    EXPECT_EQ(engine.playState[1], 0);
}

TEST_F(CommandsTest, ARestartTakesTheStoredStates) {
    Start();
    media::PauseChannel(1);
    media::StopChannel(2);
    media::SelectNextChannel(); // channel 1 current: its check boxes act on it
    g_PanelDialog.GetCheckBox(IDC_MUTE)->SetChecked(true);
    media::ApplyMuteCheckbox(1);
    g_PanelDialog.GetCheckBox(IDC_LOOP)->SetChecked(false);
    media::ApplyLoopCheckbox(1);
    g_PanelDialog.GetSlider(IDC_VOLUME)->SetValue(40);
    media::ApplyVolumeSlider(1);

    // The panel goes first, while the engine still exists, and the pointer is cleared before
    // Start() makes a new engine. The database is left alone in between, so the stored rows are
    // what carries the states over.
    ReleasePanel();
    delete g_pVideoEngine;
    g_pVideoEngine = nullptr;
    VideoEngine& again = Start();
    EXPECT_EQ(again.playState[0], 0);
    EXPECT_EQ(again.playState[1], 1);
    EXPECT_EQ(again.playState[2], 2);
    EXPECT_TRUE(again.mute[1]);
    EXPECT_FALSE(again.loop[1]);
    EXPECT_EQ(again.volume[1], 40);
    EXPECT_EQ(g_nCurrentChannel, 1);
    // The label counts from one: channel 1 is "ch 2".
    EXPECT_EQ(ButtonText(IDC_CHANNEL), "ch 2");
    EXPECT_EQ(ButtonText(IDC_PLAYPAUSE), "play");
    EXPECT_TRUE(g_PanelDialog.GetCheckBox(IDC_MUTE)->GetChecked());
    EXPECT_FALSE(g_PanelDialog.GetCheckBox(IDC_LOOP)->GetChecked());
    EXPECT_EQ(g_PanelDialog.GetSlider(IDC_VOLUME)->GetValue(), 40);
    // The slider and the stored volume say 40, yet the graph gets the muted level; unmuted, 40
    // would be -6000.
    EXPECT_EQ(again.graph[1]->GetVolume(), -10000) << "muted";
}

// Stills count their display time only while running, on the test's clock: the position tells
// whether the channel plays.
TEST_F(CommandsTest, NextFileKeepsThePlayStateOnOneAndThreeEntryPlaylists) {
    EngineMedia& m = Media2();
    SetPlaylist(0, {m.solid(0), m.solid(1), m.solid(2)});
    SetPlaylist(1, {m.solid(3)});
    VideoEngine& engine = Start();
    for (State state : {State::Playing, State::Paused, State::Stopped}) {
        for (int ch : {0, 1}) {
            SCOPED_TRACE(std::string(ch == 0 ? "3 entries, " : "1 entry, ") + Name(state));
            media::PlayChannel(ch);
            // Two seconds of playing before the pause or stop move the position off zero, so the
            // later check for 0.0 proves that NextFile started over.
            stillSeconds_ += 2.0;
            if (state == State::Paused)
                media::PauseChannel(ch);
            if (state == State::Stopped)
                media::StopChannel(ch);
            const std::string before = g_szChannelFile[ch];
            const int playState = engine.playState[ch];
            media::NextFile(ch);
            Frame(engine);
            if (ch == 0)
                EXPECT_NE(g_szChannelFile[ch], before) << "the next entry";
            else
                EXPECT_EQ(g_szChannelFile[ch], before);
            // The curfile flag in the table must have moved together with the file the engine
            // shows.
            EXPECT_EQ(CurrentPath(ch), g_szChannelFile[ch]);
            EXPECT_EQ(engine.playState[ch], playState);
            EXPECT_EQ(StoredPlayStop(ch), EveryRow(StoredFor(playState), ch == 0 ? 3 : 1));
            EXPECT_NEAR(media::GetChannelPosition(ch), 0.0, 0.01) << "from its start";
            // One more second on the test's clock separates the states: a playing channel reaches
            // 1.0, a paused or stopped one stays at 0.0.
            stillSeconds_ += 1.0;
            EXPECT_NEAR(media::GetChannelPosition(ch), state == State::Playing ? 1.0 : 0.0, 0.01);
        }
    }
    EXPECT_EQ(g_szChannelFile[0], m.solid(0)) << "three steps: round the playlist";
}

TEST_F(CommandsTest, NextFileWithoutLoopWaitsForTheLoopFlag) {
    EngineMedia& m = Media2();
    SetPlaylist(0, {m.solid(0), m.solid(1)});
    g_Database.Execute("UPDATE tb_control SET loop = 0 WHERE channel = 0");
    VideoEngine& engine = Start();
    media::NextFile(0);
    // A frame passes with loop still off, to show that the channel stays on its file and merely
    // pauses.
    Frame(engine);
    EXPECT_EQ(g_szChannelFile[0], m.solid(0));
    EXPECT_EQ(engine.playState[0], 1);
    g_PanelDialog.GetCheckBox(IDC_LOOP)->SetChecked(true);
    media::ApplyLoopCheckbox(0);
    // NextFile is not called again: the step asked for earlier is taken in the first frame after
    // the loop flag is set.
    Frame(engine);
    EXPECT_EQ(g_szChannelFile[0], m.solid(1));
    EXPECT_EQ(engine.playState[0], 1) << "still paused on the next file";
}

TEST_F(CommandsTest, SwitchingToAStoppedChannelAndBackKeepsItsVolume) {
    g_Database.Execute("UPDATE tb_control SET volume = 60 WHERE channel = 1");
    g_Database.Execute("UPDATE tb_control SET volume = 30 WHERE channel = 0");
    VideoEngine& engine = Start();
    media::StopChannel(1);
    // Four switches go 0, 1, 2, 3 and back to 0, passing the stopped channel once. The fifth lands
    // on channel 1, and three more return to 0.
    for (int step = 0; step < 4; ++step)
        media::SwitchChannel();
    EXPECT_EQ(g_nCurrentChannel, 0);
    media::SwitchChannel();
    EXPECT_EQ(g_nCurrentChannel, 1);
    EXPECT_EQ(g_PanelDialog.GetSlider(IDC_VOLUME)->GetValue(), 60);
    EXPECT_EQ(ButtonText(IDC_PLAYPAUSE), "play");
    for (int step = 0; step < 3; ++step)
        media::SwitchChannel();
    EXPECT_EQ(g_PanelDialog.GetSlider(IDC_VOLUME)->GetValue(), 30);
    EXPECT_EQ(engine.volume[1], 60);
    EXPECT_EQ(StoredColumn("volume", 1), "60");
    EXPECT_EQ(StoredColumn("volume", 0), "30");
    EXPECT_EQ(g_PanelDialog.GetListBox(IDC_SHADERLIST)->GetSelectedIndex(), 0)
        << "the channel switch selects the list entry of the channel";
}

TEST_F(CommandsTest, MuteAndUnmuteAtFortyGiveBackFortyAndAChangeWhileMutedIsKept) {
    g_Database.Execute("UPDATE tb_control SET volume = 40 WHERE channel = 0");
    VideoEngine& engine = Start();
    gui::CheckBox& mute = *g_PanelDialog.GetCheckBox(IDC_MUTE);
    gui::Slider& volume = *g_PanelDialog.GetSlider(IDC_VOLUME);
    mute.SetChecked(true);
    media::ApplyMuteCheckbox(0);
    EXPECT_EQ(engine.graph[0]->GetVolume(), -10000);
    // While muted the slider drops to 0, but the stored volume stays 40, so there is a value to
    // come back to.
    EXPECT_EQ(volume.GetValue(), 0);
    EXPECT_EQ(StoredColumn("mute", 0), "1");
    EXPECT_EQ(StoredColumn("volume", 0), "40");
    mute.SetChecked(false);
    media::ApplyMuteCheckbox(0);
    // The graph levels in these tests follow (volume - 100) * 100: 40 gives -6000, 70 gives -3000,
    // and 0 gives -10000, the same as muted.
    EXPECT_EQ(engine.graph[0]->GetVolume(), -6000);
    EXPECT_EQ(volume.GetValue(), 40);
    EXPECT_EQ(StoredColumn("mute", 0), "0");

    mute.SetChecked(true);
    media::ApplyMuteCheckbox(0);
    media::SetChannelVolume(0, 70);
    EXPECT_EQ(engine.graph[0]->GetVolume(), -10000) << "still muted";
    EXPECT_EQ(StoredColumn("volume", 0), "70");
    mute.SetChecked(false);
    media::ApplyMuteCheckbox(0);
    EXPECT_EQ(engine.graph[0]->GetVolume(), -3000);
    EXPECT_EQ(volume.GetValue(), 70);
}

TEST_F(CommandsTest, ValuesOutsideTheirRangesAreRefusedOrClamped) {
    VideoEngine& engine = Start();
    const long long logged = LoggedRows();
    // Valid channels are 0 to 3, so these are one below, one above and one far outside.
    for (int ch : {-1, 4, 1000}) {
        media::PlayChannel(ch);
        media::StopChannel(ch);
        media::SetChannelVolume(ch, 50);
        media::SetChannelPosition(ch, 50.0);
        OpenChannelSource(ch, 0);
        EXPECT_EQ(media::GetChannelPosition(ch), 0.0);
        EXPECT_FALSE(media::ReloadChannel(ch));
    }
    EXPECT_EQ(LoggedRows(), logged);
    EXPECT_EQ(FeedbackText(), "Building channels.");

    media::SetChannelVolume(0, 250);
    EXPECT_EQ(engine.volume[0], 100);
    media::SetChannelVolume(0, -5);
    EXPECT_EQ(engine.volume[0], 0);
    EXPECT_EQ(StoredColumn("volume", 0), "0");

    // Moves the position away from zero, so that a refused value and a jump to the start cannot
    // look alike.
    stillSeconds_ += 3.0;
    const double at = media::GetChannelPosition(0);
    // NaN compares false with everything, so clamping by comparison would not reliably catch it.
    // Infinity is refused too, whereas finite values out of range go to the nearer end.
    media::SetChannelPosition(0, std::numeric_limits<double>::quiet_NaN());
    media::SetChannelPosition(0, std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(media::GetChannelPosition(0), at) << "not a position: refused";
    media::SetChannelPosition(0, 400.0);
    EXPECT_NEAR(media::GetChannelPosition(0), media::GetChannelDuration(0), 0.01);
    media::SetChannelPosition(0, -20.0);
    EXPECT_NEAR(media::GetChannelPosition(0), 0.0, 0.01);

    const long long rows = Count("SELECT count(*) FROM tb_control");
    const std::string paths = StoredColumn("path", 0);
    for (int source : {-1, 2, 64})
        OpenChannelSource(0, source);
    EXPECT_EQ(FeedbackText(), "Building channels.") << "no such entry: nothing happens";
    EXPECT_EQ(Count("SELECT count(*) FROM tb_control"), rows);
    OpenChannelSource(0, 1);
    EXPECT_EQ(StoredColumn("path", 0), paths) << "no window to ask in: nothing is chosen";
    EXPECT_FALSE(media::ReloadChannel(0)) << "no framework device in this test";
}

TEST_F(CommandsTest, CommandsForAnotherThanTheCurrentChannelLeaveThePanelAlone) {
    VideoEngine& engine = Start();
    // The slider is set to a value that none of the other channels has, so it would show if a
    // command took its volume from the panel.
    g_PanelDialog.GetSlider(IDC_VOLUME)->SetValue(90);
    media::SetChannelVolume(2, 50);
    EXPECT_EQ(engine.volume[2], 0) << "a host's volume for another channel is ignored";
    media::PauseChannel(2);
    EXPECT_EQ(ButtonText(IDC_PLAYPAUSE), "pause") << "channel 0 still plays";
    media::StopChannel(3);
    media::PlayChannel(3);
    EXPECT_EQ(engine.graph[3]->GetVolume(), -10000) << "volume 0 of the default rows";
    g_Database.Execute("UPDATE tb_control SET volume = 80 WHERE channel = 3");
    // Row and field are written by hand because SetChannelVolume ignores a channel that is not
    // current.
    engine.volume[3] = 80;
    media::StopChannel(3);
    media::PlayChannel(3);
    // 80 gives (80 - 100) * 100 = -2000; the slider's 90 would have given -1000.
    EXPECT_EQ(engine.graph[3]->GetVolume(), -2000) << "played again, heard again";
}

} // namespace
