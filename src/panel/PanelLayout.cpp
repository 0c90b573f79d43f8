// The panel's place at every reset, and the relabelling of its localized buttons. The swap
// buttons, the two labels, the feedback line and the corner button keep their creation places.
#include "engine/VideoEngine.h"
#include "panel/Panel.h"
#include "panel/Texts.h"

namespace {

void Place(int id, int x, int y, int width, int height) {
    if (gui::Control* control = g_PanelDialog.GetControl(id)) {
        control->SetLocation(x, y);
        control->SetSize(width, height);
    }
}

// For controls whose width and height do not depend on the window: the size they already have is
// left alone.
void Move(int id, int x, int y) {
    if (gui::Control* control = g_PanelDialog.GetControl(id))
        control->SetLocation(x, y);
}

// Takes the dialog as a parameter because the full-screen button belongs to g_CornerDialog and the
// other relabelled buttons to g_PanelDialog.
void Relabel(gui::Dialog& dialog, int id, Term term) {
    if (gui::Button* button = dialog.GetButton(id))
        button->SetText(LocalText(term, g_nLanguage));
}

} // namespace

// Offsets from W and H keep controls at a fixed distance from the right and bottom edges. Constant
// coordinates tie the rest to the top left.
void LayoutPanel(int W, int H) {
    g_CornerDialog.SetLocation(W - 170, 0);
    g_CornerDialog.SetSize(170, 170);
    g_PanelDialog.SetLocation(0, 0);
    g_PanelDialog.SetSize(W, H);

    Place(IDC_SHADERLIST, 20, 110, 300, 136);
    Place(IDC_ALPHALABEL, 102, 248, 80, 24);
    Place(IDC_ALPHA, 130, 276, 190, 20);
    Move(IDC_SAVEPROFILE, W - 136, 100);
    Move(IDC_HELP, W - 136, 124);
    Move(IDC_LANGUAGE, W - 136, 148);
    // Only the width stretches with the window. At 800 by 480 the slider starts at (20, 350), is
    // 560 wide and ends at x 580, 14 short of the source list at 594; that gap is the same for
    // every W.
    Place(IDC_POSITION, 20, H - 130, W - 240, 22);
    Place(IDC_SOURCE, W - 206, H - 130, 180, 24);
    Place(IDC_CHANNEL, 20, H - 98, 36, 20);
    Place(IDC_PLAYPAUSE, 62, H - 106, 42, 36);
    Place(IDC_STOP, 108, H - 98, 36, 20);
    Place(IDC_NEXT, 154, H - 100, 38, 24);
    Place(IDC_LOOP, 204, H - 98, 54, 20);
    Place(IDC_VOLUME, 266, H - 96, 64, 16);
    Place(IDC_MUTE, 342, H - 98, 52, 20);
    Place(IDC_STOPALL, W - 78, H - 99, 48, 24);
    Place(IDC_PAUSEALL, W - 140, H - 104, 60, 36);
    Place(IDC_CLOCK, W - 274, H - 98, 54, 20);
    Place(IDC_TIMETEXT, W - 364, H - 100, 86, 24);
    Place(IDC_TICKERSHOW, 20, H - 58, 30, 24);
    Place(IDC_TICKERLABEL, 36, H - 58, 60, 24);
    Place(IDC_TICKERTEXT, 86, H - 64, W - 104, 38);

    // Without an engine the places are already set, and the two check boxes below keep what they
    // show.
    if (g_pVideoEngine == nullptr)
        return;
    const auto c = static_cast<std::size_t>(g_nCurrentChannel);
    if (gui::CheckBox* loop = g_PanelDialog.GetCheckBox(IDC_LOOP))
        loop->SetChecked(g_pVideoEngine->loop[c]);
    if (gui::CheckBox* mute = g_PanelDialog.GetCheckBox(IDC_MUTE))
        mute->SetChecked(g_pVideoEngine->mute[c]);
}

void RefreshPlayPauseButton() {
    if (g_pVideoEngine == nullptr)
        return;
    // The label offers the next action, not the present state: 0 shows Pause, 1 and 2 show Play.
    // Any other value leaves the label as it was.
    switch (g_pVideoEngine->playState[static_cast<std::size_t>(g_nCurrentChannel)]) {
    case 0:
        Relabel(g_PanelDialog, IDC_PLAYPAUSE, kTermPause);
        break;
    case 1:
    case 2:
        Relabel(g_PanelDialog, IDC_PLAYPAUSE, kTermPlay);
        break;
    default:
        break;
    }
}

// g_nLanguage must be set before the call, as OnLanguageSelected does, since the font language and
// the texts are both taken from it. The play and pause buttons are not relabelled here.
void RefreshLocalizedButtons() {
    g_DialogResourceManager.SetLanguage(FontLanguage(g_nLanguage));
    Relabel(g_CornerDialog, IDC_TOGGLEFULLSCREEN, kTermToggleFullScreen);
    Relabel(g_PanelDialog, IDC_SAVEPROFILE, kTermSaveProfile);
    Relabel(g_PanelDialog, IDC_HELP, kTermHelp);
}
