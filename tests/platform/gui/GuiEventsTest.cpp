// Which (event, id) pairs reach the GUI callback for synthesized input on the real framework: a
// table of input sequences, each run on a fresh corner dialog and panel, with the events they must
// raise and the state they must leave.
#include <gtest/gtest.h>

#include <string>

#include "GuiFixture.h"
#include "platform/gui/SettingsDialog.h"

namespace {

using namespace guitest;
using namespace gui;

constexpr Event Clicked(int id) {
    return {EVENT_BUTTON_CLICKED, id};
}
constexpr Event Combo(int id) {
    return {EVENT_COMBOBOX_SELECTION_CHANGED, id};
}
constexpr Event Checked(int id) {
    return {EVENT_CHECKBOX_CHANGED, id};
}
constexpr Event Slid(int id) {
    return {EVENT_SLIDER_VALUE_CHANGED, id};
}
constexpr Event Changed(int id) {
    return {EVENT_EDITBOX_CHANGE, id};
}
constexpr Event Entered(int id) {
    return {EVENT_EDITBOX_STRING, id};
}
constexpr Event Selected(int id) {
    return {EVENT_LISTBOX_SELECTION, id};
}
constexpr Event SelectionEnd(int id) {
    return {EVENT_LISTBOX_SELECTION_END, id};
}

// Places in window coordinates.
constexpr int kChannelX = 40, kButtonsY = 412;
constexpr int kEditX = 300, kEditY = 459;
// Inside the closed kLanguage combo box, which spans x 480 to 608 and y 120 to 142. The corner
// dialog's area covers this spot too, but it has no control there, so the click goes on to the
// panel.
constexpr int kLanguageX = 540, kLanguageY = 131;
constexpr int kNowhereX = 600, kNowhereY = 300; // under the feedback static only
constexpr int kThumbX = 298, kSliderY = 408;    // the volume slider's thumb at 50

void FocusEdit(Dialogs&) {
    Click(kEditX, kEditY);
}
void KeyI(Dialogs&) {
    Key(SDLK_i, SDL_SCANCODE_I);
}

// One row of the table. The steps run one a frame, so what a step pushes has been handled when the
// next one starts, while calls inside one step are queued together. The expected events are in the
// order they are raised; check may be nullptr when the events say enough.
struct Case {
    const char* name;
    std::vector<Step> steps;
    Events expected;
    std::function<void(Dialogs&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Test names may hold only letters, digits and underscores, so "typing abc raises" becomes
// "typingabcraises". Two rows must still differ after that, since GoogleTest refuses duplicate
// names.
std::string Name(const char* text) {
    std::string name;
    for (const char* p = text; *p; ++p) {
        // The cast keeps a negative char out of isalnum, whose behaviour is undefined for it.
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            name += *p;
        }
    }
    return name;
}

// Rows start from the state the Dialogs constructor sets up, such as kLanguage on entry 2 and
// kVolume at 50, so changing the fixture shifts the numbers expected here.
const Case kCases[] = {
    {"a hotkey belongs to the first control made with it", {KeyI}, {Clicked(kChannel)}, nullptr},
    {"shift and ctrl do not matter to hotkeys; alt and repeats get none",
     {[](Dialogs&) {
         // Four presses but two clicks: this one and the Ctrl one count, while the Alt press and
         // the auto-repeat add nothing.
         Key(SDLK_i, SDL_SCANCODE_I, KMOD_LSHIFT);
         Key(SDLK_i, SDL_SCANCODE_I, KMOD_LCTRL);
         Key(SDLK_i, SDL_SCANCODE_I, KMOD_LALT);
         Key(SDLK_i, SDL_SCANCODE_I, KMOD_NONE, true);
     }},
     {Clicked(kChannel), Clicked(kChannel)},
     nullptr},
    {"a letter hotkey works on a Cyrillic layout by the key's place",
     {[](Dialogs&) { Key(0x0448, SDL_SCANCODE_I); }},
     {Clicked(kChannel)},
     nullptr},
    {"the corner dialog is asked before the panel",
     {[](Dialogs& d) {
         // Now both dialogs have a control with 'F'. RunSteps offers a message to the corner
         // dialog first and stops once it is consumed, so the panel's button must stay silent.
         d.panel.GetButton(kPlayPause)->SetHotkey('F');
         Key(SDLK_f, SDL_SCANCODE_F);
     }},
     {Clicked(kCornerButton)},
     nullptr},
    {"hotkeys are silent while the edit box has the focus, and back once it lost it",
     {FocusEdit, KeyI, [](Dialogs&) { Click(kNowhereX, kNowhereY); }, KeyI},
     {Clicked(kChannel)},
     [](Dialogs& d) { EXPECT_EQ(d.manager.GetFocus(), nullptr); }},
    {"hiding the dialog drops the edit box's focus",
     {FocusEdit, [](Dialogs& d) { d.panel.SetVisible(false); }, KeyI},
     {Clicked(kChannel)},
     nullptr},
    {"a combo box's hotkey steps to the next entry, wrapping to the first",
     {[](Dialogs& d) { d.panel.GetComboBox(kLanguage)->SetSelectedByIndex(4); },
      [](Dialogs&) { Key(SDLK_o, SDL_SCANCODE_O); }, [](Dialogs&) { Key(SDLK_o, SDL_SCANCODE_O); }},
     {Combo(kLanguage), Combo(kLanguage)},
     [](Dialogs& d) {
         // The first step sets 4, the last of five entries; the two presses of O then go to 0 and
         // 1.
         EXPECT_EQ(d.panel.GetComboBox(kLanguage)->GetSelectedIndex(), 1);
         EXPECT_EQ(d.panel.GetComboBox(kSource)->GetSelectedIndex(), 0) << "not the owner";
     }},
    {"SelectItem(99) clamps to the list and raises one selection; an empty list ignores it",
     {[](Dialogs& d) {
         d.panel.GetListBox(kShaderList)->SelectItem(99);
         d.panel.GetListBox(kEmptyList)->SelectItem(3);
     }},
     {Selected(kShaderList)},
     [](Dialogs& d) {
         EXPECT_EQ(d.panel.GetListBox(kShaderList)->GetSelectedIndex(), 4);
         EXPECT_EQ(d.panel.GetListBox(kEmptyList)->GetSelectedIndex(), -1);
     }},
    {"the program's setters raise nothing",
     {[](Dialogs& d) {
         // Each value set here differs from the one the fixture starts with, so silence cannot
         // come from a setter that found nothing to change.
         d.panel.GetCheckBox(kLoop)->SetChecked(true);
         d.panel.GetSlider(kVolume)->SetValue(80);
         d.panel.GetComboBox(kLanguage)->SetSelectedByIndex(0);
         d.panel.GetEditBox(kTicker)->SetText("welcome");
         d.panel.GetStatic(kFeedback)->SetText("done");
     }},
     {},
     [](Dialogs& d) {
         EXPECT_TRUE(d.panel.GetCheckBox(kLoop)->GetChecked());
         EXPECT_EQ(d.panel.GetSlider(kVolume)->GetValue(), 80);
     }},
    {"clicking the selected combo item raises a change and drops the focus",
     {[](Dialogs&) { Click(kLanguageX, kLanguageY); },
      [](Dialogs&) { Click(kLanguageX, 144 + 2 * 16 + 8); }},
     {Combo(kLanguage)},
     [](Dialogs& d) {
         // The second click was at y 144 + 2 * 16 + 8 = 184, the middle of row 2 in the open list.
         // Entry 2 was selected from the start, so the index stays the same although a change is
         // raised.
         EXPECT_FALSE(d.panel.GetComboBox(kLanguage)->IsOpened());
         EXPECT_EQ(d.panel.GetComboBox(kLanguage)->GetSelectedIndex(), 2);
         EXPECT_EQ(d.manager.GetFocus(), nullptr);
     }},
    {"a click outside an open drop-down closes it and raises nothing",
     {[](Dialogs&) { Click(kLanguageX, kLanguageY); },
      [](Dialogs& d) { EXPECT_TRUE(d.panel.GetComboBox(kLanguage)->IsOpened()); },
      [](Dialogs&) { Click(kNowhereX, kNowhereY); }},
     {},
     [](Dialogs& d) { EXPECT_FALSE(d.panel.GetComboBox(kLanguage)->IsOpened()); }},
    {"a click outside an open drop-down still reaches the control there",
     {[](Dialogs&) { Click(kLanguageX, kLanguageY); },
      [](Dialogs&) { Click(kChannelX, kButtonsY); }},
     {Clicked(kChannel)},
     [](Dialogs& d) { EXPECT_FALSE(d.panel.GetComboBox(kLanguage)->IsOpened()); }},
    {"while closed and focused, arrows and the wheel step the combo box",
     {[](Dialogs& d) { d.panel.RequestFocus(d.panel.GetComboBox(kLanguage)); },
      [](Dialogs&) {
          // From entry 2 the arrow goes to 3, and a positive wheel notch steps back: 2, then 1.
          // That makes three events and a final index of 1.
          Key(SDLK_DOWN, SDL_SCANCODE_DOWN);
          Wheel(1);
          Wheel(1);
      }},
     {Combo(kLanguage), Combo(kLanguage), Combo(kLanguage)},
     [](Dialogs& d) { EXPECT_EQ(d.panel.GetComboBox(kLanguage)->GetSelectedIndex(), 1); }},
    {"typing abc raises three changes and Enter one string",
     {FocusEdit, [](Dialogs&) { Text("a"); }, [](Dialogs&) { Text("b"); },
      [](Dialogs&) {
          Text("c");
          Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
      }},
     {Changed(kTicker), Changed(kTicker), Changed(kTicker), Entered(kTicker)},
     [](Dialogs& d) { EXPECT_EQ(d.panel.GetEditBox(kTicker)->GetText(), "abc"); }},
    {"a composition raises nothing until it is committed",
     {FocusEdit, [](Dialogs&) { Compose("n", 1); }, [](Dialogs&) { Compose("ni", 2); },
      [](Dialogs& d) {
          EXPECT_EQ(d.panel.GetIMEEditBox(kTicker)->GetComposition(), "ni");
          // The commit comes as ordinary text input and raises the single change. The empty
          // composition after it clears what was being composed and raises nothing.
          Text("\xe4\xbd\xa0");
          Compose("", 0);
      }},
     {Changed(kTicker)},
     [](Dialogs& d) {
         EXPECT_EQ(d.panel.GetEditBox(kTicker)->GetText(), "\xe4\xbd\xa0");
         EXPECT_EQ(d.panel.GetIMEEditBox(kTicker)->GetComposition(), "");
     }},
    {"a long composition is shown whole and committed once",
     {FocusEdit,
      [](Dialogs&) { ComposeLong("zhonghuarenmingongheguo zhongyang renmin guangbo diantai", 10); },
      [](Dialogs& d) {
          // The text is 56 bytes long, more than the 31 that fit an ordinary editing event, so
          // this passes only if the separately allocated text is read to its end.
          EXPECT_EQ(d.panel.GetIMEEditBox(kTicker)->GetComposition(),
                    "zhonghuarenmingongheguo zhongyang renmin guangbo diantai");
          Text("\xe4\xb8\xad\xe5\x8d\x8e");
      }},
     {Changed(kTicker)},
     [](Dialogs& d) {
         EXPECT_EQ(d.panel.GetEditBox(kTicker)->GetText(), "\xe4\xb8\xad\xe5\x8d\x8e");
     }},
    {"selection, cut, paste, overwrite and delete each raise one change",
     {FocusEdit, [](Dialogs&) { Text("abc"); },
      [](Dialogs&) {
          // Typing "abc" was change one. Selecting it raises nothing, and cutting it is change
          // two.
          Key(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL);
          Key(SDLK_x, SDL_SCANCODE_X, KMOD_LCTRL);
      },
      [](Dialogs& d) {
          EXPECT_EQ(d.panel.GetEditBox(kTicker)->GetText(), "");
          // The paste is change three and brings "abc" back. Home puts the caret before the a, and
          // Insert switches to overwriting; neither raises anything.
          Key(SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL);
          Key(SDLK_HOME, SDL_SCANCODE_HOME);
          Key(SDLK_INSERT, SDL_SCANCODE_INSERT);
      },
      [](Dialogs&) {
          // Overwriting turns "abc" into "zbc", change four. Shift+Right selects the b, Delete
          // leaves "zc", change five, and Backspace removes the z, change six, so "c" remains.
          Text("z");
          Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LSHIFT);
          Key(SDLK_DELETE, SDL_SCANCODE_DELETE);
          Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
      }},
     {Changed(kTicker), Changed(kTicker), Changed(kTicker), Changed(kTicker), Changed(kTicker),
      Changed(kTicker)},
     [](Dialogs& d) { EXPECT_EQ(d.panel.GetEditBox(kTicker)->GetText(), "c"); }},
    {"text typed while no edit box has the focus goes nowhere",
     {[](Dialogs&) { Text("a"); }, FocusEdit, [](Dialogs& d) { d.panel.ClearFocus(); },
      [](Dialogs&) { Text("b"); }},
     {},
     [](Dialogs& d) { EXPECT_EQ(d.panel.GetEditBox(kTicker)->GetText(), ""); }},
    {"a full edit box takes no more text and raises nothing",
     {[](Dialogs& d) { d.panel.GetEditBox(kTicker)->SetText(std::string(4100, 'x')); }, FocusEdit,
      [](Dialogs&) { Text("y"); }},
     {},
     [](Dialogs& d) { EXPECT_EQ(d.panel.GetEditBox(kTicker)->GetTextLength(), 4095); }},
    {"a click over a static and a list reaches the list",
     {[](Dialogs&) { Click(100, 150); }},
     {Selected(kShaderList), SelectionEnd(kShaderList)},
     [](Dialogs& d) { EXPECT_EQ(d.panel.GetListBox(kShaderList)->GetSelectedIndex(), 2); }},
    {"the wheel scrolls a long list without selecting; a click then picks the row shown",
     {[](Dialogs& d) {
          ListBox* list = d.panel.GetListBox(kShaderList);
          // Five rows of 16 fit the list's height of 136, so it is filled up to 20 items to have
          // something to scroll. The later click at y 114 hits the top row shown; that this is
          // item 3 means one notch moved the list by three rows.
          for (int i = list->GetSize(); i < 20; ++i) {
              list->AddItem("more", i);
          }
          d.panel.RequestFocus(list);
      },
      [](Dialogs&) { Wheel(-1); }, [](Dialogs&) { Click(100, 114); }},
     {Selected(kShaderList), SelectionEnd(kShaderList)},
     [](Dialogs& d) { EXPECT_EQ(d.panel.GetListBox(kShaderList)->GetSelectedIndex(), 3); }},
    {"a click on the selected list item raises the selection again",
     {[](Dialogs&) { Click(100, 150); }, [](Dialogs&) { Click(100, 150); }},
     {Selected(kShaderList), SelectionEnd(kShaderList), Selected(kShaderList),
      SelectionEnd(kShaderList)},
     nullptr},
    {"a button clicks on press and release inside; a release outside cancels",
     {[](Dialogs&) {
          // The button spans y 400 to 424, so a release at 300 is outside it and must not click.
          // The one expected event comes from the full click in the next step.
          Press(kChannelX, kButtonsY);
          Move(kChannelX, 300);
          Release(kChannelX, 300);
      },
      [](Dialogs&) { Click(kChannelX, kButtonsY); }},
     {Clicked(kChannel)},
     [](Dialogs& d) { EXPECT_EQ(d.manager.GetFocus(), nullptr) << "dropped after the click"; }},
    {"a check box toggles on a click on its text, then raises",
     {[](Dialogs&) { Click(245, 410); }},
     {Checked(kLoop)},
     [](Dialogs& d) { EXPECT_TRUE(d.panel.GetCheckBox(kLoop)->GetChecked()); }},
    {"a click on the slider's track moves it one step towards the click",
     {[](Dialogs&) { Click(268, kSliderY); }},
     {Slid(kVolume)},
     [](Dialogs& d) { EXPECT_EQ(d.panel.GetSlider(kVolume)->GetValue(), 49); }},
    {"drag capture keeps a slider's drag outside the window",
     {[](Dialogs&) { Press(kThumbX, kSliderY); }, [](Dialogs&) { Move(-100, kSliderY); },
      [](Dialogs&) { Move(-300, 900); }, [](Dialogs&) { Move(2000, -50); },
      [](Dialogs&) { Release(2000, -50); }},
     {Slid(kVolume), Slid(kVolume)},
     [](Dialogs& d) { EXPECT_EQ(d.panel.GetSlider(kVolume)->GetValue(), 100); }},
    {"slider keys and the wheel while focused; no event when the value stays",
     {[](Dialogs&) { Click(kThumbX, kSliderY); },
      [](Dialogs&) {
          // Six inputs, five events: Home goes to 0, the first End to 100, and the second End
          // finds 100 already there. The last three each change the value, which must finish at
          // 90. The click before lands on the thumb, so it gives the focus without moving the
          // value.
          Key(SDLK_HOME, SDL_SCANCODE_HOME);
          Key(SDLK_END, SDL_SCANCODE_END);
          Key(SDLK_END, SDL_SCANCODE_END);
          Key(SDLK_LEFT, SDL_SCANCODE_LEFT);
          Wheel(1);
          Key(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN);
      }},
     {Slid(kVolume), Slid(kVolume), Slid(kVolume), Slid(kVolume), Slid(kVolume)},
     [](Dialogs& d) { EXPECT_EQ(d.panel.GetSlider(kVolume)->GetValue(), 90); }},
    {"list keys move the selection while focused",
     {[](Dialogs& d) { d.panel.RequestFocus(d.panel.GetListBox(kShaderList)); },
      [](Dialogs&) {
          // The second End finds row 4 already selected and raises nothing, so three keys give two
          // events. Unlike a click, a key raises no selection-end event.
          Key(SDLK_DOWN, SDL_SCANCODE_DOWN);
          Key(SDLK_END, SDL_SCANCODE_END);
          Key(SDLK_END, SDL_SCANCODE_END);
      }},
     {Selected(kShaderList), Selected(kShaderList)},
     [](Dialogs& d) { EXPECT_EQ(d.panel.GetListBox(kShaderList)->GetSelectedIndex(), 4); }},
    {"right-button messages are never consumed",
     {[](Dialogs&) { RightClick(kChannelX, kButtonsY); },
      [](Dialogs&) { RightClick(kNowhereX, kNowhereY); }},
     {},
     [](Dialogs& d) { EXPECT_EQ(d.rightButtonConsumed, 0); }},
};

class GuiEvents : public testing::TestWithParam<Case> {};

TEST_P(GuiEvents, RaiseExactlyTheseEvents) {
    const Case& c = GetParam();
    Dialogs d;
    // Stops here if the framework failed or a step never ran, as the comparison below would then
    // say nothing about the case.
    ASSERT_TRUE(RunSteps(d, c.steps));
    // Compares order and count too, so an extra or repeated event fails the case.
    EXPECT_EQ(d.events, c.expected);
    // An empty std::function throws when called, so rows with nullptr skip this.
    if (c.check) {
        c.check(d);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GuiEvents, testing::ValuesIn(kCases),
                         [](const auto& info) { return Name(info.param.name); });

TEST(GuiHiddenDialog, RaisesTheSameEventsAsAShownOne) {
    // KeyI has to come before FocusEdit, because hotkeys are silent while the edit box has the
    // focus. The five steps raise four events, as focusing raises none.
    const std::vector<Step> steps = {[](Dialogs&) { Click(kChannelX, kButtonsY); },
                                     [](Dialogs&) { Click(245, 410); }, KeyI, FocusEdit,
                                     [](Dialogs&) { Text("x"); }};
    Events shown, hidden;
    {
        Dialogs d;
        ASSERT_TRUE(RunSteps(d, steps));
        shown = d.events;
    }
    {
        Dialogs d;
        // Hidden before the run and not during it: hiding a dialog drops the focus, which would
        // change what the later steps do.
        d.panel.SetVisible(false);
        d.corner.SetVisible(false);
        ASSERT_TRUE(RunSteps(d, steps));
        hidden = d.events;
    }
    // Checked against a fixed list first, since two empty lists would also be equal.
    EXPECT_EQ(shown,
              (Events{Clicked(kChannel), Checked(kLoop), Clicked(kChannel), Changed(kTicker)}));
    EXPECT_EQ(hidden, shown);
}

TEST(GuiResourceManager, FontsAndDialogsComeBeforeTheDevice) {
    ResourceManager manager;
    Dialog dialog;
    // A control cannot be added before Init has given the dialog its manager.
    EXPECT_EQ(dialog.AddButton(1, "no manager yet", 0, 0, 10, 10), nullptr);
    dialog.Init(&manager);
    EXPECT_EQ(dialog.SetFont(1, "Comic Sans MS", 24, 400), S_OK);
    EXPECT_EQ(dialog.SetFont(2, "Courier New", 16, 400), S_OK);
    // AddFont returns the index of an equal font instead of adding another. Font 0 is there after
    // Init, and the two SetFont calls took 1 and 2, so Courier New comes back as 2 below.
    EXPECT_EQ(manager.AddFont("Arial", 14, 400), 0) << "font 0 is the dialog's default";
    EXPECT_EQ(manager.AddFont("Courier New", 16, 400), 2) << "the same font is one";
    EXPECT_EQ(dialog.GetFont(1), nullptr) << "no device yet";
    EXPECT_EQ(dialog.GetFontHeight(1), 24);
    Button* button = dialog.AddButton(5, "play", 1, 2, 30, 20, 'P');
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(dialog.GetButton(5), button);
    EXPECT_EQ(dialog.GetCheckBox(5), nullptr) << "Get* finds the kind asked for";
    EXPECT_EQ(dialog.GetControl(6), nullptr);
    EXPECT_EQ(button->GetHotkey(), static_cast<std::uint32_t>('P'));
    EXPECT_EQ(dialog.OnRender(0), E_UNEXPECTED) << "nothing to draw with before the device";
    SettingsDialog settings;
    settings.Init(&manager);
    EXPECT_FALSE(settings.IsActive());
}

} // namespace
