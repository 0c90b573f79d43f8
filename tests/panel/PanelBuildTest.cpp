// The panel as the start-up builds it and as every reset lays it out: the default profile's
// texts and states, the hotkey owners, the Part's reset rectangles, a profile edited by the
// playlist operations, values a hand-edited profile gets wrong, the feedback line with the
// notices kept for it, and what the panel gives the profile save.
#include "PanelFixture.h"

#include "panel/Texts.h"
#include "panel/Ticker.h"
#include "platform/framework/Message.h"

namespace {

using namespace paneltest;
namespace fw = framework;

// The comparisons are exact, so the two spaces inside the brackets count.
constexpr const char* kDefaultShader =
    "The selected shader is \"[Duo  Channel] Picture In Picture 3-in-1\"";

TEST_F(PanelTest, DefaultProfileAt800x480) {
    Build();
    EXPECT_EQ(TextOf(IDC_CHANNEL), "ch 1");
    EXPECT_EQ(TextOf(IDC_PLAYPAUSE), "pause") << "the default rows play";
    EXPECT_EQ(TextOf(IDC_TOGGLEFULLSCREEN), "Toggle Fullscreen");
    EXPECT_EQ(TextOf(IDC_SAVEPROFILE), "Save QPF (F11)");
    EXPECT_EQ(TextOf(IDC_HELP), "Help (F1)");
    EXPECT_EQ(TextOf(IDC_PAUSEALL), "pause all");
    EXPECT_EQ(TextOf(IDC_STOPALL), "stop all");
    EXPECT_EQ(TextOf(IDC_TIMETEXT), "") << "no time without a graph";
    // The four swap buttons have consecutive ids, and their labels count from 1 while the index
    // counts from 0.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(TextOf(IDC_SWAP0 + i), std::to_string(i + 1));
    gui::ComboBox* languages = g_PanelDialog.GetComboBox(IDC_LANGUAGE);
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(languages->GetNumItems(), 10);
    EXPECT_EQ(languages->GetSelectedIndex(), 2);
    EXPECT_EQ(languages->GetSelectedItem()->text, "English");
    ASSERT_NE(g_PanelDialog.GetEditBox(IDC_TICKERTEXT), nullptr);
    EXPECT_EQ(g_PanelDialog.GetEditBox(IDC_TICKERTEXT)->GetText(),
              "Welcome to Lumivex Player for Digital Signage!");
    EXPECT_TRUE(g_PanelDialog.GetCheckBox(IDC_TICKERSHOW)->GetChecked());
    EXPECT_TRUE(g_PanelDialog.GetCheckBox(IDC_CLOCK)->GetChecked());
    EXPECT_TRUE(g_PanelDialog.GetCheckBox(IDC_LOOP)->GetChecked());
    EXPECT_FALSE(g_PanelDialog.GetCheckBox(IDC_MUTE)->GetChecked());
    EXPECT_EQ(g_PanelDialog.GetSlider(IDC_ALPHA)->GetValue(), 5000);
    EXPECT_EQ(g_PanelDialog.GetSlider(IDC_VOLUME)->GetValue(), 0);

    // The start-up selection went through the list's event: engine, feedback, one store.
    EXPECT_EQ(TextOf(IDC_FEEDBACK), kDefaultShader);
    EXPECT_EQ(FeedbackText(), kDefaultShader);
    // The list entry, the engine's shader index and the place in g_TechniqueNames are one and the
    // same number, here 41 of 0..51. Reordering one of them alone would make the panel name one
    // shader and the engine run another.
    EXPECT_EQ(g_PanelDialog.GetListBox(IDC_SHADERLIST)->GetSelectedIndex(), 41);
    EXPECT_EQ(g_pVideoEngine->shaderIndex, 41);
    EXPECT_EQ(g_TechniqueNames.size(), 52u);
    EXPECT_EQ(g_TechniqueNames[41], "DuoChannel_PictureInPicture_3in1");
    EXPECT_EQ(g_nShaderCount, 52);
    EXPECT_EQ(selectionWrites_, 1);

    // The window and the engine's channel states from the profile.
    EXPECT_EQ(g_nWindowWidth, 800);
    EXPECT_EQ(g_nWindowHeight, 480);
    EXPECT_EQ(g_nWindowX, -1);
    EXPECT_EQ(g_szWindowTitle, "Lumivex Player");
    EXPECT_EQ(g_bFullScreen, 0);
    EXPECT_TRUE(g_bPanelVisible);
    for (int c = 0; c < 4; ++c) {
        // State 0 goes with the button text "pause" seen above: the button names what a click
        // would do, not what the channel is doing.
        EXPECT_EQ(g_pVideoEngine->playState[c], 0) << c;
        EXPECT_TRUE(g_pVideoEngine->loop[c]) << c;
    }
    EXPECT_EQ(g_pVideoEngine->alpha, 5000);
    EXPECT_TRUE(os::RecordedBoxes().empty());
}

// The build steps are called one by one here, in place of Build, so that the box can be looked at
// between them. It already exists after the first steps but is still unchecked, so its state means
// nothing until BuildTickerControls has run.
TEST_F(PanelTest, ClockBoxIsCheckedOnlyByTheTickerBuild) {
    ASSERT_TRUE(CreateVideoEngine());
    BuildPanel();
    BuildChannelControls();
    EXPECT_FALSE(g_PanelDialog.GetCheckBox(IDC_CLOCK)->GetChecked());
    BuildTickerControls();
    EXPECT_TRUE(g_PanelDialog.GetCheckBox(IDC_CLOCK)->GetChecked());
}

TEST_F(PanelTest, ChannelStatesComeFromEachChannelsOwnRow) {
    // This changes the rows of all channels, and the next statement adds a stop for channel 3
    // alone. The two together show whether each channel is read from its own row.
    g_Database.Execute("UPDATE tb_control SET play = 0, loop = 0, volume = 70, mute = 1, "
                       "curchan = 2");
    g_Database.Execute("UPDATE tb_control SET stop = 1 WHERE channel = 3");
    Build();
    // Channels are stored from 0 and shown from 1, so a curchan of 2 reads "ch 3".
    EXPECT_EQ(TextOf(IDC_CHANNEL), "ch 3");
    EXPECT_EQ(TextOf(IDC_PLAYPAUSE), "play");
    EXPECT_FALSE(g_PanelDialog.GetCheckBox(IDC_LOOP)->GetChecked());
    EXPECT_TRUE(g_PanelDialog.GetCheckBox(IDC_MUTE)->GetChecked());
    EXPECT_EQ(g_PanelDialog.GetSlider(IDC_VOLUME)->GetValue(), 70);
    // A row with play = 0 gives state 1. Channel 3 has play = 0 too, but its stop = 1 takes
    // precedence and gives state 2.
    EXPECT_EQ(g_pVideoEngine->playState[0], 1);
    EXPECT_EQ(g_pVideoEngine->playState[3], 2);
    EXPECT_EQ(g_pVideoEngine->volume[1], 70);
    EXPECT_TRUE(g_pVideoEngine->mute[2]);
}

// One control's expected rectangle after a layout: the position of its top left corner, then its
// size.
struct Placed {
    int id;
    int x, y, width, height;
};

// The table holds results for one size only. Several of them follow the window's edges: the
// channel button's y of 670 is 768 - 98, and at a height of 360 the same distance puts it at 262,
// where a later test clicks it.
TEST_F(PanelTest, ResetPlacesEveryControlFor1024x768) {
    Build();
    LayoutPanel(1024, 768);
    // The corner dialog stands flush with the right edge: 1024 - 170 = 854.
    EXPECT_EQ(g_CornerDialog.GetX(), 854);
    EXPECT_EQ(g_CornerDialog.GetWidth(), 170);
    EXPECT_EQ(g_PanelDialog.GetWidth(), 1024);
    EXPECT_EQ(g_PanelDialog.GetHeight(), 768);
    // W = 1024, H = 768; the sizes kept by the three right-hand controls are their creation's.
    const Placed placed[] = {
        {IDC_SHADERLIST, 20, 110, 300, 136},
        {IDC_ALPHALABEL, 102, 248, 80, 24},
        {IDC_ALPHA, 130, 276, 190, 20},
        {IDC_SAVEPROFILE, 888, 100, 125, 22},
        {IDC_HELP, 888, 124, 125, 22},
        {IDC_LANGUAGE, 888, 148, 128, 22},
        {IDC_POSITION, 20, 638, 784, 22},
        {IDC_SOURCE, 818, 638, 180, 24},
        {IDC_CHANNEL, 20, 670, 36, 20},
        {IDC_PLAYPAUSE, 62, 662, 42, 36},
        {IDC_STOP, 108, 670, 36, 20},
        {IDC_NEXT, 154, 668, 38, 24},
        {IDC_LOOP, 204, 670, 54, 20},
        {IDC_VOLUME, 266, 672, 64, 16},
        {IDC_MUTE, 342, 670, 52, 20},
        {IDC_STOPALL, 946, 669, 48, 24},
        {IDC_PAUSEALL, 884, 664, 60, 36},
        {IDC_CLOCK, 750, 670, 54, 20},
        {IDC_TIMETEXT, 660, 668, 86, 24},
        {IDC_TICKERSHOW, 20, 710, 30, 24},
        {IDC_TICKERLABEL, 36, 710, 60, 24},
        {IDC_TICKERTEXT, 86, 704, 920, 38},
        // Not moved: their creation places.
        {IDC_FEEDBACK, 20, 50, 620, 300},
        {IDC_SHADERLABEL, 15, 86, 60, 28},
        {IDC_SWAPLABEL, 7, 248, 60, 24},
        {IDC_SWAP0 + 3, 98, 274, 24, 24},
    };
    // Each control is looked up by id through the common base type, so one loop serves buttons,
    // sliders and texts alike. The null check has to be fatal because the lines after it use the
    // pointer.
    for (const Placed& p : placed) {
        const gui::Control* control = g_PanelDialog.GetControl(p.id);
        ASSERT_NE(control, nullptr) << p.id;
        EXPECT_EQ(control->GetX(), p.x) << p.id;
        EXPECT_EQ(control->GetY(), p.y) << p.id;
        EXPECT_EQ(control->GetWidth(), p.width) << p.id;
        EXPECT_EQ(control->GetHeight(), p.height) << p.id;
    }
    // These coordinates are relative to the corner dialog, which itself starts at x = 854, so they
    // do not change with the window's width.
    const gui::Control* corner = g_CornerDialog.GetControl(IDC_TOGGLEFULLSCREEN);
    EXPECT_EQ(corner->GetX(), 35);
    EXPECT_EQ(corner->GetY(), 10);
}

// The engine's states are changed directly, to the opposite of what the default profile gives, and
// no control is touched. The boxes can therefore only be right if the layout takes them from the
// engine and not from the profile.
TEST_F(PanelTest, LayoutShowsTheCurrentChannelsLoopAndMute) {
    Build();
    g_pVideoEngine->loop[0] = false;
    g_pVideoEngine->mute[0] = true;
    LayoutPanel(800, 480);
    EXPECT_FALSE(g_PanelDialog.GetCheckBox(IDC_LOOP)->GetChecked());
    EXPECT_TRUE(g_PanelDialog.GetCheckBox(IDC_MUTE)->GetChecked());
}

// Letters are passed as their capital character code, the other keys as codes from fw::vk.
fw::Message KeyDown(std::uint32_t key) {
    fw::Message m;
    m.type = fw::MessageType::KeyDown;
    m.key = key;
    return m;
}

TEST_F(PanelTest, HotkeysBelongToTheFirstControlMadeWithThem) {
    // Entry 9 is the last of the ten languages, so one step forward from it has to wrap round to
    // entry 0, which the end of this test checks.
    g_Database.Execute("UPDATE tb_language SET selection = 9");
    Build();
    LayoutPanel(800, 480);
    // Recording starts after the build and the layout, so the events that the build itself raises
    // are not mixed with those of the keys.
    RecordEvents();
    const struct {
        std::uint32_t key;
        Event raised;
    } keys[] = {
        {'I', {gui::EVENT_BUTTON_CLICKED, IDC_CHANNEL}},
        {'O', {gui::EVENT_COMBOBOX_SELECTION_CHANGED, IDC_LANGUAGE}},
        {'N', {gui::EVENT_BUTTON_CLICKED, IDC_NEXT}},
        {fw::vk::F1, {gui::EVENT_BUTTON_CLICKED, IDC_HELP}},
        {fw::vk::F2, {gui::EVENT_BUTTON_CLICKED, IDC_PAUSEALL}},
        {fw::vk::F3, {gui::EVENT_BUTTON_CLICKED, IDC_STOPALL}},
        {fw::vk::F11, {gui::EVENT_BUTTON_CLICKED, IDC_SAVEPROFILE}},
    };
    for (const auto& k : keys) {
        // The list is emptied before each key, so the count below covers this key press alone.
        // Exactly one event is allowed: a key claimed by several controls must not reach a second
        // one.
        events_.clear();
        EXPECT_TRUE(g_PanelDialog.MsgProc(KeyDown(k.key))) << k.key;
        ASSERT_EQ(events_.size(), 1u) << k.key;
        EXPECT_EQ(events_[0], k.raised) << k.key;
    }
    // 'O' stepped the language list from its last entry to its first.
    EXPECT_EQ(g_PanelDialog.GetComboBox(IDC_LANGUAGE)->GetSelectedIndex(), 0);
}

fw::Message Mouse(fw::MessageType type, int x, int y) {
    fw::Message m;
    m.type = type;
    m.x = x;
    m.y = y;
    return m;
}

// A press and a release at the same point make up one click. The results of MsgProc are dropped
// because a click that hits nothing is a valid outcome for the caller.
void ClickAt(int x, int y) {
    g_PanelDialog.MsgProc(Mouse(fw::MessageType::LButtonDown, x, y));
    g_PanelDialog.MsgProc(Mouse(fw::MessageType::LButtonUp, x, y));
}

TEST_F(PanelTest, PlaylistEditedProfileBuildsOneControlSetThatSurvivesAReset) {
    // As the playlist operations leave it: channel 0's rows replaced by two appended ones, whose
    // curchan is out of range, ahead of which the first row by key now belongs to channel 1.
    g_Database.Execute("DELETE FROM tb_control WHERE channel = 0");
    g_Database.Execute("UPDATE tb_control SET curchan = 7");
    // The first value is NULL so that the database assigns the key, which puts both new rows
    // behind those of the other channels. They differ in volume (40 and 60) and in mute (1 and 0),
    // so the engine's values below tell which of the two was read.
    g_Database.Execute("INSERT INTO tb_control VALUES (NULL, 0, 0, 0, 0, 40, 1, 7, 0, 0.0, "
                       "'a.png', '/m/a.png', 0)");
    g_Database.Execute("INSERT INTO tb_control VALUES (NULL, 0, 1, 0, 1, 60, 0, 7, 1, 0.0, "
                       "'b.png', '/m/b.png', 0)");
    Build();
    // The stored 7 is clamped to the last channel, 3, which is shown as "ch 4".
    EXPECT_EQ(g_nCurrentChannel, 3);
    EXPECT_EQ(TextOf(IDC_CHANNEL), "ch 4");
    // Channel 0 from its current row, not from the first row of the table.
    EXPECT_EQ(g_pVideoEngine->volume[0], 60);
    EXPECT_EQ(g_pVideoEngine->playState[0], 0);
    EXPECT_FALSE(g_pVideoEngine->mute[0]);

    // Two layouts of different sizes move the one set of controls twice, so anything left unmoved
    // would now be standing apart from it.
    LayoutPanel(1024, 768);
    LayoutPanel(640, 360);
    RecordEvents();
    // A second set would still stand at the creation place of the first and answer there.
    ClickAt(60, 390);
    EXPECT_TRUE(events_.empty()) << "a control answered at the channel button's creation place";
    // The channel button is 20 high and starts 98 above the bottom, so at a height of 360 it
    // covers 262 to 282. The click at y = 270 falls inside it.
    ClickAt(30, 360 - 90);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0], Event(gui::EVENT_BUTTON_CLICKED, IDC_CHANNEL));
}

TEST_F(PanelTest, ValuesAHandEditedProfileGetsWrongTakeTheDefaults) {
    // Each value is wrong in its own way: 'yes' and 'lots' contain no number, 0 and '-5' are
    // numbers but no usable size, and NULL is no value at all. All of them have to end at the
    // default, not at 0.
    g_Database.Execute("UPDATE tb_others SET visible = 'yes', width = 0, height = '-5', "
                       "orgx = NULL, title = NULL, alpha = 'lots'");
    // An index outside 0..9 falls back to the default language 2. It is not clamped to the last
    // entry, unlike the shader selection of 99 further down, which becomes 51.
    g_Database.Execute("UPDATE tb_language SET selection = 12");
    g_Database.Execute("DELETE FROM tb_language WHERE key > 4");
    // Keys start at 1 and list entries at 0, so key 3 is entry 2. The name is only a label:
    // language 2 still gives the English button texts checked below.
    g_Database.Execute("UPDATE tb_language SET name = 'Deutsch' WHERE key = 3");
    g_Database.Execute("DELETE FROM tb_ticker");
    g_Database.Execute("UPDATE tb_shader SET selection = 99");
    Build();
    EXPECT_TRUE(g_bPanelVisible);
    EXPECT_EQ(g_nWindowWidth, 800);
    EXPECT_EQ(g_nWindowHeight, 480);
    EXPECT_EQ(g_nWindowX, -1);
    EXPECT_EQ(g_szWindowTitle, "Lumivex Player");
    EXPECT_EQ(g_nStoredAlpha, 5000);
    EXPECT_EQ(g_nLanguage, 2);
    EXPECT_EQ(TextOf(IDC_SAVEPROFILE), "Save QPF (F11)");
    // Nothing was stored for the language.
    Table rows;
    g_Database.GetTable("SELECT selection FROM tb_language", rows);
    EXPECT_STREQ(rows.Value(0, 0), "12");
    // The four rows left, then the built-in names, so entry i is still language i.
    const gui::ComboBox* languages = g_PanelDialog.GetComboBox(IDC_LANGUAGE);
    // This is fatal because the lines below read entries up to 9.
    ASSERT_EQ(languages->GetNumItems(), 10);
    EXPECT_EQ(languages->GetItem(2)->text, "Deutsch");
    EXPECT_EQ(languages->GetItem(3)->text, "French");
    EXPECT_EQ(languages->GetItem(9)->text, "Spanish");
    // An empty tb_ticker: the default row's text and switches.
    EXPECT_EQ(g_szTicker, "Welcome to Lumivex Player for Digital Signage!");
    EXPECT_TRUE(g_bTickerVisible);
    EXPECT_TRUE(g_bTimeVisible);
    // A stored selection past the list selects its last entry.
    EXPECT_EQ(g_pVideoEngine->shaderIndex, 51);
}

TEST_F(PanelTest, TickerTextIsCutAtACharacterBoundary) {
    // The limit counts characters, not bytes. Of the 4096 characters here, 4095 are kept: 4094 of
    // one byte and one of two, which makes 4096 bytes. A cut after 4095 bytes would split the
    // first two-byte character and leave invalid UTF-8.
    std::string text(4094, 'a');
    text += "\xc3\xa9\xc3\xa9"; // two two-byte characters: 4096 characters in all
    g_Database.ExecuteFormat("UPDATE tb_ticker SET script = %s", SqlText(text).c_str());
    Build();
    EXPECT_EQ(g_szTicker, text.substr(0, 4096)) << "4095 characters, the last one whole";
}

// What the ticker, the date line and the status block read from the panel's build.
struct OverlaySettings {
    bool panelVisible;
    int currentChannel;
    bool tickerVisible;
    bool timeVisible;
    std::string ticker;
    // The ticker starts at the window's right edge, so this is the stored window width: 640 in the
    // row that changes it and 800 in the others.
    int tickerX;
};

bool operator==(const OverlaySettings& a, const OverlaySettings& b) {
    return a.panelVisible == b.panelVisible && a.currentChannel == b.currentChannel &&
           a.tickerVisible == b.tickerVisible && a.timeVisible == b.timeVisible &&
           a.ticker == b.ticker && a.tickerX == b.tickerX;
}

void PrintTo(const OverlaySettings& s, std::ostream* out) {
    *out << "panel " << s.panelVisible << ", channel " << s.currentChannel << ", ticker "
         << s.tickerVisible << ", time " << s.timeVisible << ", \"" << s.ticker << "\" from x "
         << s.tickerX;
}

TEST_F(PanelTest, OverlaySettingsComeFromTheProfile) {
    const std::string welcome = kDefaultTickerText;
    // The limit is counted in UTF-16 units, and each of these characters takes two of them but
    // four bytes in UTF-8. Within 4095 units there is room for 2047 whole characters (4094 units),
    // so the expected text is 2047 * 4 = 8188 bytes long.
    std::string emoji; // 2048 characters outside the BMP: 4096 UTF-16 units
    for (int i = 0; i < 2048; ++i)
        emoji += "\xf0\x9f\x98\x80";
    struct Row {
        const char* what;
        std::string sql;
        OverlaySettings expected;
    };
    const Row rows[] = {
        {"the default profile", "", {true, 0, true, true, welcome, 800}},
        {"stored changes",
         "UPDATE tb_others SET visible = 0, width = 640; UPDATE tb_control SET curchan = 2;"
         "UPDATE tb_ticker SET visible = 0, time = 0, script = 'Sale \xe5\xa4\xa7\xe5\x89\x8a';",
         {false, 2, false, false, "Sale \xe5\xa4\xa7\xe5\x89\x8a", 640}},
        {"only the clock off",
         "UPDATE tb_ticker SET time = 0",
         {true, 0, true, false, welcome, 800}},
        {"an empty ticker text",
         "UPDATE tb_ticker SET script = ''",
         {true, 0, true, true, "", 800}},
        {"a channel above 3",
         "UPDATE tb_control SET curchan = 9",
         {true, 3, true, true, welcome, 800}},
        {"no tb_ticker row",
         "DELETE FROM tb_ticker; UPDATE tb_others SET visible = 0",
         {false, 0, true, true, welcome, 800}},
        {"NULL values",
         "UPDATE tb_others SET visible = NULL; UPDATE tb_ticker SET visible = NULL, "
         "script = NULL, time = NULL",
         {true, 0, true, true, welcome, 800}},
        {"a text longer than the ticker's limit",
         "UPDATE tb_ticker SET script = '" + std::string(5000, 'x') + "'",
         {true, 0, true, true, std::string(4095, 'x'), 800}},
        {"characters of two UTF-16 units each",
         "UPDATE tb_ticker SET script = '" + emoji + "'",
         {true, 0, true, true, emoji.substr(0, 2047 * 4), 800}},
    };
    for (const Row& row : rows) {
        // Each row needs a full restart: the panel goes first, then the engine, then the profile.
        // This also runs before the first build, when there is no panel to release yet and
        // deleting a null engine does nothing.
        ReleasePanel();
        delete g_pVideoEngine;
        // The pointer is cleared so that the next build does not meet the address of a deleted
        // engine.
        g_pVideoEngine = nullptr;
        g_Database.Close();
        ASSERT_EQ(g_Database.Open(":memory:"), 0);
        ASSERT_TRUE(CreateSchema());
        if (!row.sql.empty()) {
            ASSERT_EQ(g_Database.Execute(row.sql), 0) << row.what;
        }
        // These are wiped so that the values checked below can only come from this row's build and
        // not from the one before.
        g_nTickerX = 0;
        g_nTickerFontHeight = 0;
        g_dTickerDivisor = 0.0;
        Build();
        const OverlaySettings read{g_bPanelVisible, g_nCurrentChannel, g_bTickerVisible,
                                   g_bTimeVisible,  g_szTicker,        g_nTickerX};
        EXPECT_EQ(read, row.expected) << row.what;
        EXPECT_EQ(g_nTickerFontHeight, 32) << row.what;
        EXPECT_EQ(g_dTickerDivisor, 30.0) << row.what;
    }
}

TEST_F(PanelTest, FeedbackLineTakesTheNoticesKeptForIt) {
    Build();
    // A notice is only queued here. The next RenderPanel takes it from the queue and appends it to
    // the feedback line after a line break, so the shader text stays in place.
    os::Notice("The renderer is slow.", "Warning");
    EXPECT_EQ(TextOf(IDC_FEEDBACK), kDefaultShader) << "notices wait for the frame";
    RenderPanel(0.0f);
    EXPECT_EQ(TextOf(IDC_FEEDBACK), std::string(kDefaultShader) + "\nThe renderer is slow.");
    RenderPanel(0.0f);
    EXPECT_EQ(TextOf(IDC_FEEDBACK), std::string(kDefaultShader) + "\nThe renderer is slow.")
        << "a notice is shown once";
    // New feedback replaces the whole line, including the notice that was appended to it.
    ShowFeedback("Building channels.");
    EXPECT_EQ(TextOf(IDC_FEEDBACK), "Building channels.");
    EXPECT_TRUE(os::TakePendingNotices().empty());
}

TEST_F(PanelTest, FeedbackLineLooksAsSet) {
    Build();
    // Colours are written as alpha, red, green, blue, so 0xFFFF0000 is opaque red. Word breaking
    // lets a text longer than the control is wide continue on the next line.
    const gui::Element* feedback = g_PanelDialog.GetStatic(IDC_FEEDBACK)->GetElement(0);
    EXPECT_EQ(feedback->fontColor[gui::STATE_NORMAL], 0xFFFF0000u);
    EXPECT_EQ(feedback->fontIndex, 2);
    EXPECT_EQ(feedback->textFormat, gfx::DT_WORDBREAK);
    gui::EditBox* ticker = g_PanelDialog.GetEditBox(IDC_TICKERTEXT);
    for (int element : {0, 1, 9})
        EXPECT_EQ(ticker->GetElement(element)->fontIndex, 1) << element;
    // The fill is white at about half opacity (0x80 of 0xFF) in the normal state, grey when
    // disabled, and fully transparent when hidden.
    const gui::StateColors& fill = ticker->GetElement(0)->textureColor;
    EXPECT_EQ(fill[gui::STATE_NORMAL], 0x80FFFFFFu);
    EXPECT_EQ(fill[gui::STATE_DISABLED], 0xC8808080u);
    EXPECT_EQ(fill[gui::STATE_HIDDEN], 0u);
    // Font indices refer to the dialog's own fonts: index 1, used by the ticker box, is 24 high,
    // and index 2, used by the feedback line, is 16.
    EXPECT_EQ(g_PanelDialog.GetFontHeight(1), 24);
    EXPECT_EQ(g_PanelDialog.GetFontHeight(2), 16);
}

TEST_F(PanelTest, ProfileSaveTakesTheSizeTickerAndSwitchesFromThePanel) {
    Build();
    ProfileLiveState stored;
    // Until the first layout there is no live size to save, so the width has to come from the
    // profile; otherwise a save made this early would overwrite it.
    FillPanelLiveState(stored);
    EXPECT_EQ(stored.panelWidth, 800) << "never laid out: the stored size";
    LayoutPanel(1024, 600);
    // Only the globals are changed, and no control is touched. The save must therefore take the
    // text and the switches from the globals, and code that edits them through the panel has to
    // keep the globals up to date.
    g_szTicker = "Sale today";
    g_bTickerVisible = false;
    g_bTimeVisible = false;
    // A second, fresh state is filled, so nothing left from the first call can satisfy the checks.
    ProfileLiveState state;
    FillPanelLiveState(state);
    EXPECT_EQ(state.panelWidth, 1024);
    EXPECT_EQ(state.panelHeight, 600);
    EXPECT_EQ(state.ticker, "Sale today");
    EXPECT_FALSE(state.tickerVisible);
    EXPECT_FALSE(state.timeVisible);
}

TEST_F(PanelTest, ASecondBuildInOneProcessStartsAfresh) {
    Build();
    ReleasePanel();
    delete g_pVideoEngine;
    g_pVideoEngine = nullptr;
    // Releasing the panel removes its controls from the global dialog, which itself lives on and
    // is used again by the next build.
    EXPECT_EQ(g_PanelDialog.GetControl(IDC_FEEDBACK), nullptr);
    // Feedback can arrive while no control exists to show it. The call has to cope with that, and
    // its text must not turn up in the panel built next.
    ShowFeedback("after the panel");
    Build();
    // The name list is a global too. If the second build added to it without emptying it first, it
    // would hold 104 names and no longer match the shader list.
    EXPECT_EQ(g_TechniqueNames.size(), 52u);
    EXPECT_EQ(TextOf(IDC_FEEDBACK), kDefaultShader);
}

} // namespace
