// A horizontal slider over an integer range. Every change of its value by the user raises
// EVENT_SLIDER_VALUE_CHANGED (none when the value stays): dragging the thumb (the mouse is
// captured, so the drag goes on outside the window), a click on the track beside the thumb (one
// step towards the click), and while focused Home/End, the arrows, Page Up/Down (a tenth of the
// range, at least 10) and the wheel (away from the user: up). Releasing raises nothing. SetValue
// raises nothing. Elements: 0 track, 1 thumb, 2 the track's part below the value,
// 3 focus frame around the thumb.
#pragma once

#include "platform/gui/Control.h"

namespace gui {

class Slider : public Control {
public:
    Slider(Dialog* dialog, int id, int min, int max, int value);

    bool HandleKeyboard(const Message& m) override;
    bool HandleMouse(const Message& m, int x, int y) override;
    bool ContainsPoint(int x, int y) const override;
    bool CanHaveFocus() const override { return visible_ && enabled_; }
    void Render(float elapsedTime) override;

    int GetValue() const { return value_; }
    void SetValue(int value) { SetValueInternal(value, false); }

protected:
    void UpdateRects() override;

private:
    void SetValueInternal(int value, bool fromInput);
    int ValueFromPosition(int x) const;

    int min_, max_, value_;
    Rect thumb_;
    int thumbCentre_ = 0; // dialog x of the thumb's centre
    int dragOffset_ = 0;  // thumb centre minus pointer at the press
};

} // namespace gui
