// The push button's press, release and key handling, and its face.
#include "platform/gui/Button.h"

#include <SDL2/SDL_mouse.h>

#include "platform/gui/DefaultElements.h"
#include "platform/gui/Dialog.h"

namespace gui {

using framework::MessageType;
namespace vk = framework::vk;

// Turns mouse, Space and hotkey input into EVENT_BUTTON_CLICKED and draws the face. A press sets
// pressed_, and the click is sent by the release that finds it set, so a release whose press went
// elsewhere is reported as unhandled. The hotkey has no press phase and sends the click at once.
Button::Button(Dialog* dialog, int id, std::string_view text, ControlType type)
    : Static(dialog, id, text, type) {}

bool Button::HandleKeyboard(const Message& m) {
    if (m.key != vk::Space) {
        return false;
    }
    if (m.type == MessageType::KeyDown) {
        // Key repeat only sets the flag again, so holding Space still gives one click, on release.
        pressed_ = true;
        return true;
    }
    if (m.type == MessageType::KeyUp && pressed_) {
        pressed_ = false;
        dialog_->SendEvent(EVENT_BUTTON_CLICKED, true, this);
        return true;
    }
    return false;
}

bool Button::HandleMouse(const Message& m, int x, int y) {
    switch (m.type) {
    case MessageType::LButtonDown:
    case MessageType::LButtonDblClk:
        if (!ContainsPoint(x, y)) {
            return false;
        }
        pressed_ = true;
        // With the mouse captured, the release arrives even if the pointer has left the window by
        // then; otherwise pressed_ could stay set.
        SDL_CaptureMouse(SDL_TRUE);
        dialog_->RequestFocus(this);
        return true;
    case MessageType::LButtonUp:
        if (!pressed_) {
            return false;
        }
        pressed_ = false;
        // The focus served the press: keys go back to the hotkeys.
        dialog_->ClearFocus();
        if (ContainsPoint(x, y)) {
            dialog_->SendEvent(EVENT_BUTTON_CLICKED, true, this);
        }
        return true;
    default:
        return false;
    }
}

void Button::OnHotkey() {
    if (enabled_) {
        dialog_->SendEvent(EVENT_BUTTON_CLICKED, true, this);
    }
}

void Button::RenderFace(const Rect& rect, const Element& face, const Element& frame) {
    const ControlState state = State();
    dialog_->DrawRect(rect, face.textureColor[state]);
    const bool ring = ShowsFocus() || state == STATE_PRESSED;
    // A press wins over the focus for the colour: a button both focused and pressed keeps the wide
    // ring but draws it in the pressed colour.
    const ControlState frameState = ShowsFocus() && state != STATE_PRESSED ? STATE_FOCUS : state;
    dialog_->DrawFrame(rect, ring ? look::kFocusFrameWidth : look::kFrameWidth,
                       frame.textureColor[frameState]);
}

void Button::Render(float) {
    if (!visible_) {
        return;
    }
    RenderFace(boundingBox_, elements_[0], elements_[1]);
    dialog_->DrawText(text_, elements_[0], State(), boundingBox_);
}

} // namespace gui
