// The check box: toggling on click, key or hotkey; the box, mark and label.
#include "platform/gui/CheckBox.h"

#include <algorithm>

#include <SDL2/SDL_mouse.h>

#include "platform/gui/DefaultElements.h"
#include "platform/gui/Dialog.h"

namespace gui {

using framework::MessageType;
namespace vk = framework::vk;

// A Button whose completed press flips checked_ instead of sending a click. Mouse, Space and
// hotkey all end in SetCheckedInternal, which stores the new state before it sends
// EVENT_CHECKBOX_CHANGED, so a handler reads the new value. UpdateRects derives the box and label
// rectangles that Render draws, while hits are tested with the inherited ContainsPoint over the
// whole bounding box.
CheckBox::CheckBox(Dialog* dialog, int id, std::string_view text, bool checked)
    : Button(dialog, id, text, ControlType::CheckBox), checked_(checked) {}

void CheckBox::UpdateRects() {
    Button::UpdateRects();
    box_ = {boundingBox_.left, boundingBox_.top, boundingBox_.left + height_, boundingBox_.bottom};
    // The box a little smaller than the line, so it reads as a box and not a button.
    const int inset = height_ / 6;
    // With height_ 24 the inset is 4, so the box shrinks from 24 to 16 pixels wide.
    box_ = {box_.left + inset, box_.top + inset, box_.right - inset, box_.bottom - inset};
    textRect_ = boundingBox_;
    // The label starts past the full square plus a quarter of its size: 24 + 6 = 30 pixels from
    // the left for height_ 24.
    textRect_.left += height_ + height_ / 4;
}

void CheckBox::SetCheckedInternal(bool checked, bool fromInput) {
    checked_ = checked;
    dialog_->SendEvent(EVENT_CHECKBOX_CHANGED, fromInput, this);
}

bool CheckBox::HandleKeyboard(const Message& m) {
    if (m.key != vk::Space) {
        return false;
    }
    if (m.type == MessageType::KeyDown) {
        pressed_ = true;
        return true;
    }
    if (m.type == MessageType::KeyUp && pressed_) {
        pressed_ = false;
        SetCheckedInternal(!checked_, true);
        return true;
    }
    return false;
}

bool CheckBox::HandleMouse(const Message& m, int x, int y) {
    switch (m.type) {
    case MessageType::LButtonDown:
    case MessageType::LButtonDblClk:
        if (!ContainsPoint(x, y)) {
            return false;
        }
        pressed_ = true;
        // Held until the button goes up, so a release outside the window still ends the press.
        SDL_CaptureMouse(SDL_TRUE);
        dialog_->RequestFocus(this);
        return true;
    case MessageType::LButtonUp:
        if (!pressed_) {
            return false;
        }
        pressed_ = false;
        SDL_CaptureMouse(SDL_FALSE);
        if (ContainsPoint(x, y)) {
            SetCheckedInternal(!checked_, true);
        }
        return true;
    default:
        return false;
    }
}

void CheckBox::OnHotkey() {
    if (enabled_) {
        SetCheckedInternal(!checked_, true);
    }
}

void CheckBox::Render(float) {
    if (!visible_) {
        return;
    }
    const ControlState state = State();
    RenderFace(box_, elements_[0], elements_[2]);
    if (checked_) {
        // The mark leaves a quarter of the box free on each side, but at least 3 pixels: a box 16
        // wide gets an inset of 4 and a mark 8 wide.
        const int inset = std::max(3, box_.Width() / 4);
        dialog_->DrawRect(
            {box_.left + inset, box_.top + inset, box_.right - inset, box_.bottom - inset},
            elements_[1].textureColor[state]);
    }
    // The label has no fill under it: it gets the shadow statics have.
    const ControlState textState = state == STATE_PRESSED ? STATE_MOUSEOVER : state;
    // While pressed, the label takes the mouse-over colour; the press shows in the box alone.
    dialog_->DrawText(text_, elements_[0], textState, textRect_, true);
}

} // namespace gui
