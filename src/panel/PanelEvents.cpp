// The dialogs' one event callback: it dispatches on the control alone and calls the control's
// action, a channel command for the current channel or one of the panel's own handlers
// (PanelHandlers.cpp). Saving the profile under a new name comes with a later version: its button
// says so on the feedback line.
#include "database/Database.h"
#include "engine/Feedback.h"
#include "engine/VideoEngine.h"
#include "media/ChannelCommands.h"
#include "panel/Panel.h"
#include "panel/WebLaunch.h"
#include "platform/StringFormat.h"

void OnGUIEvent(unsigned event, int controlId, gui::Control* control, void* /*userContext*/) {
    const int current = g_nCurrentChannel;
    switch (controlId) {
    case IDC_TOGGLEFULLSCREEN:
        ToggleFullScreenMode();
        break;
    case IDC_SHADERLIST:
        OnShaderSelected(static_cast<gui::ListBox*>(control), event);
        break;
    case IDC_SAVEPROFILE:
        media::ShowComesLater("Saving the profile under a new name");
        break;
    case IDC_HELP:
        OpenHomePage(); // a failure opens nothing and is not shown
        break;
    case IDC_LANGUAGE:
        OnLanguageSelected(static_cast<gui::ComboBox*>(control), event);
        break;
    case IDC_CHANNEL:
        media::SwitchChannel();
        break;
    case IDC_PLAYPAUSE:
        media::TogglePlayPause(current);
        break;
    case IDC_STOP:
        media::StopChannel(current);
        break;
    case IDC_NEXT:
        media::NextFile(current);
        break;
    case IDC_LOOP:
        media::ApplyLoopCheckbox(current);
        break;
    case IDC_VOLUME:
        media::ApplyVolumeSlider(current);
        break;
    case IDC_SOURCE:
        media::OnSourceSelected(static_cast<gui::ComboBox*>(control), current, event);
        break;
    case IDC_MUTE:
        media::ApplyMuteCheckbox(current);
        break;
    case IDC_POSITION:
        media::SeekCurrentChannelFromSlider(current);
        break;
    case IDC_ALPHA:
        media::ApplyAlphaSlider(current);
        break;
    case IDC_PAUSEALL:
        media::TogglePlayPauseAll();
        break;
    case IDC_STOPALL:
        media::StopAll();
        break;
    case IDC_CLOCK:
        ToggleClock();
        break;
    case IDC_TICKERSHOW:
        ToggleTicker();
        break;
    case IDC_TICKERTEXT:
        OnTickerEdit(static_cast<gui::EditBox*>(control), event);
        break;
    case IDC_SWAP0:
    case IDC_SWAP0 + 1:
    case IDC_SWAP0 + 2:
    case IDC_SWAP0 + 3:
        OnSwapButton(controlId - IDC_SWAP0);
        break;
    default:
        break;
    }
}

void OnShaderSelected(gui::ListBox* list, unsigned event) {
    if (event != gui::EVENT_LISTBOX_SELECTION)
        return;
    const int index = list->GetSelectedIndex(-1);
    const gui::ListItem* item = list->GetItem(index);
    ShowFeedback(
        FormatString("The selected shader is \"%s\"", item != nullptr ? item->text.c_str() : ""));
    if (g_pVideoEngine != nullptr)
        g_pVideoEngine->shaderIndex = index;
    g_Database.ExecuteFormat("UPDATE tb_shader SET selection = %d", index);
}
