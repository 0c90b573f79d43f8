// The panel's own handlers: full screen, interface language, the clock and ticker switches, the
// ticker text and the two-press exchange of the sampler order. Each stores the operator's choice
// at once; the texts are bound to their statements, never spliced in.
#include <algorithm>

#include "database/Database.h"
#include "database/Schema.h"
#include "engine/Feedback.h"
#include "panel/Languages.h"
#include "panel/Panel.h"
#include "panel/PanelSettings.h"
#include "panel/Ticker.h"
#include "platform/StringFormat.h"
#include "platform/framework/Framework.h"

// The first press after start exchanges entry 0 with the pressed one.
int g_nSwapFirst = 0;
int g_nSwapSecond = -1;

namespace {

void SetCheckBox(int id, bool checked) {
    if (gui::CheckBox* box = g_PanelDialog.GetCheckBox(id))
        box->SetChecked(checked);
}

void RelabelSwapButton(int entry) {
    if (gui::Button* button = g_PanelDialog.GetButton(IDC_SWAP0 + entry))
        button->SetText(FormatString("%d", g_nSamplerChannel[entry] + 1));
}

} // namespace

// The flag follows the mode the window is in after the toggle, so a toggle that failed changes
// nothing.
void ToggleFullScreenMode() {
    if (FAILED(framework::ToggleFullScreen()))
        return;
    g_bFullScreen = framework::IsFullScreen() ? 1 : 0;
    g_Database.ExecuteFormat("UPDATE tb_others SET fullscreen = %d", g_bFullScreen);
}

void OnLanguageSelected(gui::ComboBox* combo, unsigned event) {
    if (event != gui::EVENT_COMBOBOX_SELECTION_CHANGED)
        return;
    const int index = combo->GetSelectedIndex();
    if (!IsLanguage(index))
        return;
    g_nLanguage = index;
    const gui::ListItem* item = combo->GetItem(index);
    ShowFeedback(
        FormatString("The selected language is \"%s\"", item != nullptr ? item->text.c_str() : ""));
    g_Database.ExecuteFormat("UPDATE tb_language SET selection = %d", index);
    RefreshLocalizedButtons();
}

void ToggleClock() {
    g_bTimeVisible = !g_bTimeVisible;
    g_Database.ExecuteFormat("UPDATE tb_ticker SET time = %d", g_bTimeVisible ? 1 : 0);
    SetCheckBox(IDC_CLOCK, g_bTimeVisible);
}

void ToggleTicker() {
    g_bTickerVisible = !g_bTickerVisible;
    g_Database.ExecuteFormat("UPDATE tb_ticker SET visible = %d", g_bTickerVisible ? 1 : 0);
    SetCheckBox(IDC_TICKERSHOW, g_bTickerVisible);
}

// The text is cut to the ticker's limit on a character boundary; the feedback line shows all of
// what the ticker holds.
void OnTickerEdit(gui::EditBox* edit, unsigned event) {
    if (event != gui::EVENT_EDITBOX_CHANGE && event != gui::EVENT_EDITBOX_STRING)
        return;
    g_szTicker = TickerText(edit->GetText());
    ShowFeedback(g_szTicker);
    if (event == gui::EVENT_EDITBOX_STRING)
        return;
    g_nTickerX = g_PanelDialog.GetWidth(); // a new text starts again at the right edge
    g_Database.ExecuteWithText("UPDATE tb_ticker SET script = ?", g_szTicker);
}

// The sampler order has one page of four entries, whatever g_nCurPage says.
void OnSwapButton(int i) {
    if (i < 0 || i > 3)
        return;
    if (g_nSwapFirst < 0) {
        g_nSwapFirst = i;
        return;
    }
    g_nSwapSecond = i;
    std::swap(g_nSamplerChannel[g_nSwapFirst], g_nSamplerChannel[g_nSwapSecond]);
    RelabelSwapButton(g_nSwapFirst);
    RelabelSwapButton(g_nSwapSecond);
    g_nSwapFirst = -1;
    g_nSwapSecond = -1;
}
