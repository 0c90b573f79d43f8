// The window's message callback: every message goes to the GUI first (the resource manager, the
// settings dialog, the two panel dialogs, which take input also while they are not drawn); F4
// switches the ticker before any dialog sees it; then the window's moves and sizes are stored,
// (while windowed), the title command is taken and the right button shows or hides the panel.
// Alt+Enter goes through the full-screen button's handler, so the stored mode follows the window's.
#include "database/Database.h"
#include "panel/CopyData.h"
#include "panel/Panel.h"
#include "platform/framework/Framework.h"

namespace {

using framework::Message;
using framework::MessageType;
namespace vk = framework::vk;

void StoreWindowPosition() {
    int left = 0, top = 0, width = 0, height = 0;
    framework::GetWindowRect(left, top, width, height);
    g_Database.ExecuteFormat("UPDATE tb_others SET orgx = %d, orgy = %d", left, top);
}

bool IsKeyDown(const Message& m, std::uint32_t key) {
    return m.type == MessageType::KeyDown && m.key == key;
}

} // namespace

void MsgProc(const Message& m, bool& noFurtherProcessing) {
    if (g_DialogResourceManager.MsgProc(m)) {
        noFurtherProcessing = true;
        return;
    }
    // Held down it would flicker; Alt+F4 is the desktop's.
    if (IsKeyDown(m, vk::F4) && !m.altDown) {
        if (!m.repeat)
            ToggleTicker();
        return;
    }
    if (g_SettingsDialog.IsActive()) {
        g_SettingsDialog.MsgProc(m);
        return;
    }
    if (g_CornerDialog.MsgProc(m) || g_PanelDialog.MsgProc(m)) {
        noFurtherProcessing = true;
        return;
    }
    switch (m.type) {
    case MessageType::Move:
    case MessageType::Size:
        // The corner a full screen puts the window at is not its place.
        if (!framework::IsFullScreen())
            StoreWindowPosition();
        break;
    case MessageType::CopyData:
        // The control socket hands its texts over with their reply; a message has nobody to
        // answer.
        OnCopyData(m.text);
        break;
    case MessageType::Command:
        // Only the player itself posts it (framework::PostSetTitle).
        if (m.key == 0)
            framework::SetWindowTitle(std::string(m.text));
        break;
    case MessageType::RButtonUp:
        g_bPanelVisible = !g_bPanelVisible;
        g_Database.ExecuteFormat("UPDATE tb_others SET visible = %d", g_bPanelVisible ? 1 : 0);
        break;
    case MessageType::KeyDown:
        if (m.key == vk::Return && m.altDown && !m.repeat) {
            ToggleFullScreenMode();
            noFurtherProcessing = true;
        }
        break;
    default:
        break;
    }
}
