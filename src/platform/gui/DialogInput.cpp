// The dialog's message handling: the focused control first, then hotkeys or the control under the
// pointer, and mouse-over tracking (Dialog.h gives the rules).
#include "platform/gui/Dialog.h"

namespace gui {

using framework::Message;
using framework::MessageType;

namespace {

// A letter hotkey also answers to the key at that letter's place when the layout gives the key no
// Latin letter (Cyrillic, Greek): there the virtual key is 0.
bool MatchesHotkey(std::uint32_t hotkey, const Message& m) {
    return hotkey != 0 && (m.key == hotkey || (m.key == 0 && m.scanKey == hotkey));
}

} // namespace

bool Dialog::MsgProc(const Message& m) {
    if (manager_ == nullptr) {
        return false;
    }
    Control* focus = GetFocus();
    if (focus != nullptr && (focus->GetDialog() != this || !focus->GetEnabled())) {
        focus = nullptr;
    }
    switch (m.type) {
    case MessageType::KeyDown:
    case MessageType::KeyUp:
        return HandleKey(m, focus);
    case MessageType::Char:
    case MessageType::ImeComposition:
        return focus != nullptr && focus->HandleText(m);
    case MessageType::MouseMove:
    case MessageType::LButtonDown:
    case MessageType::LButtonUp:
    case MessageType::LButtonDblClk:
    case MessageType::MButtonDown:
    case MessageType::MButtonUp:
    case MessageType::MouseWheel:
        return HandleMouse(m, focus);
    default:
        // Right-button messages among them: the program's (the panel's show and hide).
        return false;
    }
}

bool Dialog::HandleKey(const Message& m, Control* focus) {
    if (focus != nullptr && focus->HandleKeyboard(m)) {
        return true;
    }
    if (m.type != MessageType::KeyDown || m.repeat || m.altDown) {
        return false;
    }
    const Control* anyFocus = GetFocus();
    if (anyFocus != nullptr && anyFocus->IsEditBox()) {
        return false;
    }
    for (const auto& c : controls_) {
        if (MatchesHotkey(c->GetHotkey(), m)) {
            c->OnHotkey();
            return true;
        }
    }
    return false;
}

bool Dialog::HandleMouse(const Message& m, Control* focus) {
    const int x = m.x - x_;
    const int y = m.y - y_;
    if (focus != nullptr && focus->HandleMouse(m, x, y)) {
        return true;
    }
    if (Control* c = ControlAtPoint(x, y)) {
        if (c->HandleMouse(m, x, y)) {
            return true;
        }
    } else if (m.type == MessageType::LButtonDown || m.type == MessageType::LButtonDblClk) {
        Control* current = GetFocus();
        if (current != nullptr && current->GetDialog() == this) {
            ClearFocus();
        }
    }
    if (m.type == MessageType::MouseMove) {
        OnMouseMove(x, y);
    }
    return false;
}

Control* Dialog::ControlAtPoint(int x, int y) const {
    for (const auto& c : controls_) {
        if (c->GetEnabled() && c->GetVisible() && c->ContainsPoint(x, y)) {
            return c.get();
        }
    }
    return nullptr;
}

void Dialog::OnMouseMove(int x, int y) {
    Control* over = ControlAtPoint(x, y);
    if (over == mouseOver_) {
        return;
    }
    if (mouseOver_ != nullptr) {
        mouseOver_->OnMouseLeave();
    }
    mouseOver_ = over;
    if (over != nullptr) {
        over->OnMouseEnter();
    }
}

} // namespace gui
