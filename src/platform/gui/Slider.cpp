// The slider's value, its thumb's place, and its mouse and key handling.
#include "platform/gui/Slider.h"

#include <algorithm>

#include <SDL2/SDL_mouse.h>

#include "platform/gui/DefaultElements.h"
#include "platform/gui/Dialog.h"

namespace gui {

using framework::MessageType;
namespace vk = framework::vk;

// Maps a whole number within a range to a thumb position along the control, and pointer positions
// back to values. Keys, wheel and mouse all go through SetValueInternal, which clamps, moves the
// thumb and raises the change event. A maximum below the minimum is raised to it, so the clamps
// have a valid range. A press sets pressed_ and captures the mouse, and moves then change the
// value until the release.
Slider::Slider(Dialog* dialog, int id, int min, int max, int value)
    : Control(dialog, ControlType::Slider, id), min_(min), max_(std::max(min, max)),
      value_(std::clamp(value, min_, max_)) {}

void Slider::UpdateRects() {
    Control::UpdateRects();
    const int span = max_ - min_;
    // Widened to long long because the product of value and width may not fit an int. A range of 0
    // to 100 over 200 pixels puts 25 at offset 50; an empty range stays at the left edge instead
    // of dividing by zero.
    const int offset =
        span > 0 ? static_cast<int>(static_cast<long long>(value_ - min_) * width_ / span) : 0;
    thumbCentre_ = boundingBox_.left + offset;
    // The thumb is as wide as the slider is high, centred on the value, and may overhang the ends.
    thumb_ = {thumbCentre_ - height_ / 2, boundingBox_.top, thumbCentre_ - height_ / 2 + height_,
              boundingBox_.bottom};
}

void Slider::SetValueInternal(int value, bool fromInput) {
    value = std::clamp(value, min_, max_);
    // Input that changes nothing, such as an arrow key at the end of the range, raises no event.
    if (value == value_) {
        return;
    }
    value_ = value;
    // Runs before the event, so a handler finds the thumb already at the new value.
    UpdateRects();
    dialog_->SendEvent(EVENT_SLIDER_VALUE_CHANGED, fromInput, this);
}

int Slider::ValueFromPosition(int x) const {
    if (width_ <= 0) {
        return min_;
    }
    const double perPixel = static_cast<double>(max_ - min_) / width_;
    // Adding 0.5 before the cast rounds to the nearest value: 51 pixels into a 200 pixel slider
    // from 0 to 100 gives 25.5 + 0.5 = 26. A pointer beyond the ends gives a value out of range,
    // which SetValueInternal clamps.
    return static_cast<int>(0.5 + min_ + perPixel * (x - boundingBox_.left));
}

// The thumb is tested as well because at either end half of it lies outside the bounding box.
bool Slider::ContainsPoint(int x, int y) const {
    return boundingBox_.Contains(x, y) || thumb_.Contains(x, y);
}

bool Slider::HandleKeyboard(const Message& m) {
    if (m.type != MessageType::KeyDown) {
        return false;
    }
    // A tenth of the range but at least 10: a range of 500 pages by 50, a range of 50 by 10.
    const int page = std::max(10, (max_ - min_) / 10);
    switch (m.key) {
    case vk::Home:
        SetValueInternal(min_, true);
        return true;
    case vk::End:
        SetValueInternal(max_, true);
        return true;
    case vk::Left:
    case vk::Down:
        SetValueInternal(value_ - 1, true);
        return true;
    case vk::Right:
    case vk::Up:
        SetValueInternal(value_ + 1, true);
        return true;
    case vk::Next:
        SetValueInternal(value_ - page, true);
        return true;
    case vk::Prior:
        SetValueInternal(value_ + page, true);
        return true;
    default:
        return false;
    }
}

bool Slider::HandleMouse(const Message& m, int x, int y) {
    switch (m.type) {
    case MessageType::LButtonDown:
    case MessageType::LButtonDblClk:
        if (thumb_.Contains(x, y)) {
            pressed_ = true;
            // Keeps the thumb from jumping to the pointer: with the centre at 60 and a press at 57
            // the offset is 3, so a move to 80 is read as 83.
            dragOffset_ = thumbCentre_ - x;
            SDL_CaptureMouse(SDL_TRUE);
            dialog_->RequestFocus(this);
            return true;
        }
        if (boundingBox_.Contains(x, y)) {
            // A step towards the click; holding on and moving drags the thumb to the pointer.
            pressed_ = true;
            dragOffset_ = 0;
            SDL_CaptureMouse(SDL_TRUE);
            dialog_->RequestFocus(this);
            SetValueInternal(value_ + (x > thumbCentre_ ? 1 : -1), true);
            return true;
        }
        return false;
    case MessageType::LButtonUp:
        if (!pressed_) {
            return false;
        }
        pressed_ = false;
        SDL_CaptureMouse(SDL_FALSE);
        return true;
    case MessageType::MouseMove:
        if (!pressed_) {
            return false;
        }
        SetValueInternal(ValueFromPosition(x + dragOffset_), true);
        return true;
    case MessageType::MouseWheel:
        // Whole steps only: a delta of 240 adds 2, and one of 60 adds nothing.
        SetValueInternal(value_ + m.wheelDelta / 120, true);
        return true;
    default:
        return false;
    }
}

void Slider::Render(float) {
    if (!visible_) {
        return;
    }
    const ControlState state = State();
    // The track: a third of the height, centred; the part up to the value in the accent.
    const int h = std::max(2, height_ / 3);
    const int top = boundingBox_.top + (height_ - h) / 2;
    dialog_->DrawRect({boundingBox_.left, top, boundingBox_.right, top + h},
                      elements_[0].textureColor[state]);
    dialog_->DrawRect({boundingBox_.left, top, thumbCentre_, top + h},
                      elements_[2].textureColor[state]);
    // The thumb narrower than high: a handle, not a square.
    const int half = std::max(3, height_ / 4);
    const Rect thumb{thumbCentre_ - half, boundingBox_.top, thumbCentre_ + half,
                     boundingBox_.bottom};
    dialog_->DrawRect(thumb, elements_[1].textureColor[state]);
    if (ShowsFocus()) {
        dialog_->DrawFrame({thumb.left - 2, thumb.top - 2, thumb.right + 2, thumb.bottom + 2},
                           look::kFocusFrameWidth, elements_[3].textureColor[STATE_FOCUS]);
    }
}

} // namespace gui
