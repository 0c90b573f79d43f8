// The dialogs' one event callback. It dispatches on the control alone; for now the shader list is
// the one control it acts on (the panel's start-up selection goes through it).
#include "database/Database.h"
#include "engine/Feedback.h"
#include "engine/VideoEngine.h"
#include "panel/Panel.h"
#include "platform/StringFormat.h"

void OnGUIEvent(unsigned event, int controlId, gui::Control* control, void* /*userContext*/) {
    switch (controlId) {
    case IDC_SHADERLIST:
        OnShaderSelected(static_cast<gui::ListBox*>(control), event);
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
