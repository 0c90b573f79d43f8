// The panel's events and the window's messages on the panel as the start-up builds it: what each
// control of the dispatch table does and stores, the feedback texts, the ticker text bound as
// typed, the sampler swap, the later-version operations, and the message callback's order (F4
// before the dialogs, hotkeys of a hidden panel, the right button).
#include "PanelFixture.h"

#include <string>

#include "panel/Texts.h"
#include "panel/Ticker.h"
#include "platform/framework/Message.h"

namespace {

using namespace paneltest;
namespace fw = framework;

// The query runs on the player's own open database, so a test sees what the handler has just
// written. The value comes back as text, which is why numbers are compared as "0" or "10".
std::string Stored(const char* sql) {
    Table rows;
    g_Database.GetTable(sql, rows);
    return rows.rowCount() > 0 && rows.Value(0, 0) != nullptr ? rows.Value(0, 0) : "<none>";
}

// The defaults describe a fresh press without Alt. The two flags exist for F4 and Alt+Enter, where
// a held key or Alt changes the outcome.
fw::Message Key(std::uint32_t key, bool repeat = false, bool alt = false) {
    fw::Message m;
    m.type = fw::MessageType::KeyDown;
    m.key = key;
    m.repeat = repeat;
    m.altDown = alt;
    return m;
}

fw::Message Mouse(fw::MessageType type, int x, int y) {
    fw::Message m;
    m.type = type;
    m.x = x;
    m.y = y;
    return m;
}

// The message callback as the framework calls it; true when it kept the framework away.
bool Send(const fw::Message& m) {
    // It starts as false, so a message for which MsgProc leaves the flag alone counts as let
    // through.
    bool noFurtherProcessing = false;
    MsgProc(m, noFurtherProcessing);
    return noFurtherProcessing;
}

class PanelEventsTest : public PanelTest {
protected:
    // The order matters: the base opens the database and creates the schema that Build reads, and
    // the layout needs the controls Build made. The pixel positions used in the mouse tests hold
    // for 800 x 480 only.
    void SetUp() override {
        PanelTest::SetUp();
        Build();
        LayoutPanel(800, 480);
    }
};

TEST_F(PanelEventsTest, LanguageChoiceRelabelsStoresAndNamesTheLanguage) {
    gui::ComboBox* languages = g_PanelDialog.GetComboBox(IDC_LANGUAGE);
    // The index in the box is the language number itself, with no mapping in between: entry 3 is
    // language 3, French. Setting the index and sending a click still leave the start-up language
    // 2.
    languages->SetSelectedByIndex(3);
    OnGUIEvent(gui::EVENT_BUTTON_CLICKED, IDC_LANGUAGE, languages, nullptr);
    EXPECT_EQ(g_nLanguage, 2) << "only a selection event chooses";
    OnGUIEvent(gui::EVENT_COMBOBOX_SELECTION_CHANGED, IDC_LANGUAGE, languages, nullptr);
    EXPECT_EQ(g_nLanguage, 3);
    EXPECT_EQ(FeedbackText(), "The selected language is \"French\"");
    // The choice is written to all ten rows of the table. An update that reached a single row
    // would count 1 here.
    EXPECT_EQ(Stored("SELECT count(*) FROM tb_language WHERE selection = 3"), "10");
    EXPECT_EQ(TextOf(IDC_TOGGLEFULLSCREEN), LocalText(kTermToggleFullScreen, 3));
    EXPECT_EQ(TextOf(IDC_SAVEPROFILE), LocalText(kTermSaveProfile, 3));
    EXPECT_EQ(TextOf(IDC_HELP), LocalText(kTermHelp, 3));
    EXPECT_NE(TextOf(IDC_HELP), "Help (F1)");
    // "stop" is the same word in each language, so relabelling must leave it as it was.
    EXPECT_EQ(TextOf(IDC_STOP), "stop");

    // Entry 0 is an ordinary language and must not be taken for "nothing selected".
    languages->SetSelectedByIndex(0);
    OnGUIEvent(gui::EVENT_COMBOBOX_SELECTION_CHANGED, IDC_LANGUAGE, languages, nullptr);
    EXPECT_EQ(FeedbackText(), "The selected language is \"Chinese Simplified\"");
}

TEST_F(PanelEventsTest, ClockAndTickerSwitchesToggleStoreAndFollowTheirBoxes) {
    // Both switches start on, so the first press turns them off and the second on again. The
    // handler gets a null control, so it has to work from the globals and set the check boxes
    // itself.
    for (int press = 1; press <= 2; ++press) {
        OnGUIEvent(gui::EVENT_CHECKBOX_CHANGED, IDC_CLOCK, nullptr, nullptr);
        OnGUIEvent(gui::EVENT_CHECKBOX_CHANGED, IDC_TICKERSHOW, nullptr, nullptr);
        const bool on = press == 2;
        EXPECT_EQ(g_bTimeVisible, on);
        EXPECT_EQ(g_bTickerVisible, on);
        EXPECT_EQ(g_PanelDialog.GetCheckBox(IDC_CLOCK)->GetChecked(), on);
        EXPECT_EQ(g_PanelDialog.GetCheckBox(IDC_TICKERSHOW)->GetChecked(), on);
        // In SQL || joins the two columns to one text. If just one of the switches had been
        // stored, this would read "10" or "01".
        EXPECT_EQ(Stored("SELECT time || visible FROM tb_ticker"), on ? "11" : "00");
    }
}

TEST_F(PanelEventsTest, TickerTextIsStoredAsTypedAndCutOnlyBetweenCharacters) {
    gui::EditBox* edit = g_PanelDialog.GetEditBox(IDC_TICKERTEXT);
    // The quote, the semicolon and the comment mark would end a string literal if the text were
    // pasted into the statement. It comes back unchanged only when it is bound as a value.
    const std::string quoted = "It's '; DROP TABLE tb_ticker; -- \"now\"";
    edit->SetText(quoted);
    // Any position other than the panel's width would do; it lets a reset be told from a position
    // nobody touched.
    g_nTickerX = -37;
    OnGUIEvent(gui::EVENT_EDITBOX_CHANGE, IDC_TICKERTEXT, edit, nullptr);
    EXPECT_EQ(g_szTicker, quoted);
    EXPECT_EQ(g_nTickerX, g_PanelDialog.GetWidth()) << "a changed text starts at the right edge";
    EXPECT_EQ(FeedbackText(), quoted);
    EXPECT_EQ(Stored("SELECT script FROM tb_ticker"), quoted);

    edit->SetText("Enter alone stores nothing");
    g_nTickerX = -37;
    // This event does take the new text into the ticker, but neither restarts the scroll nor
    // writes the profile. The row therefore still holds the quoted text from the change event
    // above.
    OnGUIEvent(gui::EVENT_EDITBOX_STRING, IDC_TICKERTEXT, edit, nullptr);
    EXPECT_EQ(g_szTicker, "Enter alone stores nothing");
    EXPECT_EQ(g_nTickerX, -37) << "Enter keeps the scroll position";
    EXPECT_EQ(Stored("SELECT script FROM tb_ticker"), quoted);

    // 5000 two-byte characters: the ticker keeps 4095 whole ones, the feedback line all of them.
    std::string wide;
    for (int i = 0; i < 5000; ++i)
        wide += "\xC3\xA9";
    edit->SetText(wide);
    OnGUIEvent(gui::EVENT_EDITBOX_CHANGE, IDC_TICKERTEXT, edit, nullptr);
    // 10000 bytes go in and 8190 stay. Counting bytes instead of characters could cut a pair in
    // half, and the byte count alone would not show where.
    EXPECT_EQ(g_szTicker.size(), 2u * 4095u);
    // SQLite's length() counts characters of a text, not bytes, so the stored text has the same
    // 4095 whole characters.
    EXPECT_EQ(Stored("SELECT length(script) FROM tb_ticker"), "4095");
    EXPECT_EQ(FeedbackText(), g_szTicker);
}

TEST_F(PanelEventsTest, SwapButtonsExchangeTheSamplerOrderInTwoPresses) {
    // The ids of the four buttons follow each other, so IDC_SWAP0 + n is entry n. The order starts
    // as 0, 1, 2, 3 and this press makes it 2, 1, 0, 3; a label shows its entry's value plus one,
    // hence "3" and "1".
    OnGUIEvent(gui::EVENT_BUTTON_CLICKED, IDC_SWAP0 + 2, nullptr, nullptr);
    EXPECT_EQ(g_nSamplerChannel[0], 2) << "the first press after start pairs with entry 0";
    EXPECT_EQ(g_nSamplerChannel[2], 0);
    EXPECT_EQ(TextOf(IDC_SWAP0), "3");
    EXPECT_EQ(TextOf(IDC_SWAP0 + 2), "1");
    g_nCurPage = 1; // a stored page beyond the one the order has
    // The earlier pair is complete, so this press only remembers entry 1. The next press names
    // entry 3, and the order goes from 2, 1, 0, 3 to 2, 3, 0, 1.
    OnGUIEvent(gui::EVENT_BUTTON_CLICKED, IDC_SWAP0 + 1, nullptr, nullptr);
    EXPECT_EQ(g_nSwapFirst, 1);
    OnGUIEvent(gui::EVENT_BUTTON_CLICKED, IDC_SWAP0 + 3, nullptr, nullptr);
    EXPECT_EQ(g_nSamplerChannel[1], 3);
    EXPECT_EQ(g_nSamplerChannel[3], 1);
    EXPECT_EQ(TextOf(IDC_SWAP0 + 1), "4");
    EXPECT_EQ(TextOf(IDC_SWAP0 + 3), "2");
    // With both at -1 no half-finished pair is left, and the next press begins a new one instead
    // of pairing with an old entry.
    EXPECT_EQ(g_nSwapFirst, -1);
    EXPECT_EQ(g_nSwapSecond, -1);
}

TEST_F(PanelEventsTest, SaveAndSourcesSayTheyComeLaterAndChangeNothing) {
    // group_concat joins the paths of all rows into one text, so a change to any one of them shows
    // in the comparison at the end.
    const std::string profile = Stored("SELECT group_concat(path) FROM tb_control");
    OnGUIEvent(gui::EVENT_BUTTON_CLICKED, IDC_SAVEPROFILE, nullptr, nullptr);
    EXPECT_EQ(FeedbackText(), "Saving the profile under a new name comes with a later version.");
    gui::ComboBox* source = g_PanelDialog.GetComboBox(IDC_SOURCE);
    source->SetSelectedByIndex(0);
    // The click must leave the earlier feedback standing; only the selection event below replaces
    // it.
    OnGUIEvent(gui::EVENT_BUTTON_CLICKED, IDC_SOURCE, source, nullptr);
    EXPECT_EQ(FeedbackText(), "Saving the profile under a new name comes with a later version.")
        << "not a choice";
    OnGUIEvent(gui::EVENT_COMBOBOX_SELECTION_CHANGED, IDC_SOURCE, source, nullptr);
    EXPECT_EQ(FeedbackText(), "Adding files to a channel's playlist comes with a later version.");
    EXPECT_EQ(Stored("SELECT group_concat(path) FROM tb_control"), profile);
    // The refusal goes to the feedback line alone. A message box would have been recorded here.
    EXPECT_TRUE(os::RecordedBoxes().empty());
}

// The test has no window, so the switch cannot succeed. The global and the stored row must both
// stay at 0, or the next start would take a mode that was never reached.
TEST_F(PanelEventsTest, FullScreenWithoutAWindowFailsAndChangesNothing) {
    OnGUIEvent(gui::EVENT_BUTTON_CLICKED, IDC_TOGGLEFULLSCREEN, nullptr, nullptr);
    EXPECT_EQ(g_bFullScreen, 0);
    EXPECT_EQ(Stored("SELECT fullscreen FROM tb_others"), "0");
    // The message counts as handled even though the switch fails.
    EXPECT_TRUE(Send(Key(fw::vk::Return, false, true))) << "Alt+Enter goes the button's way";
    EXPECT_EQ(g_bFullScreen, 0);
}

TEST_F(PanelEventsTest, ChannelButtonSelectsTheShaderOfEachChannelInTurn) {
    // The channel wraps after the fourth press: press 3 gives channel 3 and press 4 gives 4 % 4 =
    // 0. The label counts from one, so channel 3 reads "ch 4". In the start profile channel n uses
    // shader n, which is why one number serves for both the list and the engine.
    for (int press = 1; press <= 4; ++press) {
        OnGUIEvent(gui::EVENT_BUTTON_CLICKED, IDC_CHANNEL, nullptr, nullptr);
        EXPECT_EQ(g_nCurrentChannel, press % 4);
        EXPECT_EQ(TextOf(IDC_CHANNEL), "ch " + std::to_string(press % 4 + 1));
        EXPECT_EQ(g_PanelDialog.GetListBox(IDC_SHADERLIST)->GetSelectedIndex(), press % 4);
        EXPECT_EQ(g_pVideoEngine->shaderIndex, press % 4);
        EXPECT_EQ(g_PanelDialog.GetFocus(), g_PanelDialog.GetListBox(IDC_SHADERLIST));
    }
    // The current channel is kept in each of the four rows of the table, so all four must follow.
    EXPECT_EQ(Stored("SELECT count(*) FROM tb_control WHERE curchan = 0"), "4");
    OnGUIEvent(gui::EVENT_BUTTON_CLICKED, 4242, nullptr, nullptr); // no such control
    EXPECT_EQ(g_nCurrentChannel, 0);
}

TEST_F(PanelEventsTest, F4ActsBeforeTheDialogsOnceAKeyPress) {
    // A focused edit box is the likeliest control to swallow a key, so it is the hard case for F4.
    g_PanelDialog.RequestFocus(g_PanelDialog.GetEditBox(IDC_TICKERTEXT));
    // The ticker toggles, yet the result is false: F4 is acted on without keeping the framework
    // from the message.
    EXPECT_FALSE(Send(Key(fw::vk::F4)));
    EXPECT_FALSE(g_bTickerVisible) << "also while the ticker's edit box has the focus";
    EXPECT_EQ(Stored("SELECT visible FROM tb_ticker"), "0");
    Send(Key(fw::vk::F4, true));
    EXPECT_FALSE(g_bTickerVisible) << "a held key does not flicker the ticker";
    Send(Key(fw::vk::F4, false, true));
    EXPECT_FALSE(g_bTickerVisible) << "Alt+F4 is not the ticker's";
    Send(Key(fw::vk::F4));
    EXPECT_TRUE(g_bTickerVisible);
    EXPECT_EQ(g_PanelDialog.GetEditBox(IDC_TICKERTEXT)->GetText(),
              "Welcome to Lumivex Player for Digital Signage!")
        << "the edit box never saw F4";
}

TEST_F(PanelEventsTest, AHiddenPanelStillTakesItsHotkeysAndClicks) {
    g_bPanelVisible = false;
    EXPECT_TRUE(Send(Key(fw::vk::F11)));
    EXPECT_EQ(FeedbackText(), "Saving the profile under a new name comes with a later version.");
    // This key moves on by one language, from the start-up's 2 to 3, just as the next one moves
    // from channel 0 to 1.
    EXPECT_TRUE(Send(Key('O')));
    EXPECT_EQ(g_nLanguage, 3);
    EXPECT_TRUE(Send(Key('I')));
    EXPECT_EQ(g_nCurrentChannel, 1);
    // Where the stop-all button is at 800 x 480, and the play/pause-all hotkey.
    g_pVideoEngine->playState = {1, 1, 1, 1};
    // A click needs both the press and the release inside the button. All four channels were set
    // to 1 before it, so the "play all" label below can only come from the stop.
    EXPECT_TRUE(Send(Mouse(fw::MessageType::LButtonDown, 746, 393)));
    EXPECT_TRUE(Send(Mouse(fw::MessageType::LButtonUp, 746, 393)));
    EXPECT_EQ(TextOf(IDC_PAUSEALL), "play all");
    EXPECT_TRUE(Send(Key(fw::vk::F3)));
    EXPECT_TRUE(Send(Key(fw::vk::F2)));
    EXPECT_TRUE(Send(Key('N')));
    // None of the keys or clicks may bring the panel back as a side effect.
    EXPECT_FALSE(g_bPanelVisible);
}

// A copy-data message runs its text as the control socket's texts run: the ticker follows it.
TEST_F(PanelEventsTest, ACopyDataMessageRunsItsTextAndReloadsTheTicker) {
    fw::Message m;
    m.type = fw::MessageType::CopyData;
    // The text is an SQL statement that is executed as it stands. The row, the ticker's global and
    // the edit box must then agree, because the latter two are reloaded from the row.
    m.text = "UPDATE tb_ticker SET script = 'From another program'";
    Send(m);
    EXPECT_EQ(Stored("SELECT script FROM tb_ticker"), "From another program");
    EXPECT_EQ(g_szTicker, "From another program");
    EXPECT_EQ(g_PanelDialog.GetEditBox(IDC_TICKERTEXT)->GetText(), "From another program");
}

TEST_F(PanelEventsTest, RightButtonShowsAndHidesThePanelAnywhere) {
    // The point lies on the stop-all button, where a dialog could claim the mouse; the panel must
    // toggle there too.
    const int onAButton[] = {746, 393};
    EXPECT_FALSE(Send(Mouse(fw::MessageType::RButtonDown, onAButton[0], onAButton[1])));
    EXPECT_FALSE(Send(Mouse(fw::MessageType::RButtonUp, onAButton[0], onAButton[1])));
    EXPECT_FALSE(g_bPanelVisible);
    EXPECT_EQ(Stored("SELECT visible FROM tb_others"), "0");
    // A release with no press before it is enough, so the toggle hangs on the button going up.
    Send(Mouse(fw::MessageType::RButtonUp, 5, 5));
    EXPECT_TRUE(g_bPanelVisible);
    EXPECT_EQ(Stored("SELECT visible FROM tb_others"), "1");
}

} // namespace
