// A push button. A press and release inside it raises EVENT_BUTTON_CLICKED (releasing outside
// cancels), as do its hotkey and Space while it has the focus (on the key's release); a click
// takes the focus for the press and drops it after. Elements: 0 face (fill and text), 1 frame
// (the accent ring while focused or pressed).
#pragma once

#include "platform/gui/Static.h"

namespace gui {

class Button : public Static {
public:
    Button(Dialog* dialog, int id, std::string_view text, ControlType type = ControlType::Button);

    bool HandleKeyboard(const Message& m) override;
    bool HandleMouse(const Message& m, int x, int y) override;
    void OnHotkey() override;
    bool ContainsPoint(int x, int y) const override { return boundingBox_.Contains(x, y); }
    bool CanHaveFocus() const override { return visible_ && enabled_; }
    void Render(float elapsedTime) override;

protected:
    // Face and frame of rect in the control's current state.
    void RenderFace(const Rect& rect, const Element& face, const Element& frame);
};

} // namespace gui
