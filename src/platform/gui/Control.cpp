// The control base: geometry, elements and the state a control is drawn in.
#include "platform/gui/Control.h"

#include "platform/gui/DefaultElements.h"

namespace gui {

// Keeps the geometry, the elements and the drawn state that derived controls build on. A control
// starts with a copy of the default elements for its type, and moving or resizing it ends in the
// virtual UpdateRects, so a derived class can recompute its own rectangles there.
Control::Control(Dialog* dialog, ControlType type, int id)
    : dialog_(dialog), type_(type), id_(id), elements_(DefaultElements(type)) {}

void Control::SetLocation(int x, int y) {
    x_ = x;
    y_ = y;
    UpdateRects();
}

void Control::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    UpdateRects();
}

Element* Control::GetElement(int index) {
    return index >= 0 && static_cast<std::size_t>(index) < elements_.size() ? &elements_[index]
                                                                            : nullptr;
}

void Control::SetElement(int index, const Element& element) {
    if (Element* e = GetElement(index)) {
        *e = element;
    }
}

// Only the normal state changes; focused, hovered, pressed and disabled text keep their own
// colours.
void Control::SetTextColor(Color color) {
    if (Element* e = GetElement(0)) {
        e->fontColor.states[STATE_NORMAL] = color;
    }
}

// The first match wins, so a focused control under the pointer reports STATE_MOUSEOVER, and a
// disabled one never looks pressed.
ControlState Control::State() const {
    if (!visible_) {
        return STATE_HIDDEN;
    }
    if (!enabled_) {
        return STATE_DISABLED;
    }
    if (pressed_) {
        return STATE_PRESSED;
    }
    if (mouseOver_) {
        return STATE_MOUSEOVER;
    }
    return hasFocus_ ? STATE_FOCUS : STATE_NORMAL;
}

void Control::UpdateRects() {
    boundingBox_ = {x_, y_, x_ + width_, y_ + height_};
}

} // namespace gui
