// The elements of each control kind, in the numbering the control headers give.
#include "platform/gui/DefaultElements.h"

namespace gui {

namespace {

using namespace look;
using gfx::DT_CENTER;
using gfx::DT_LEFT;
using gfx::DT_VCENTER;

// Builds the starting element list for each control type. Small helpers make the recurring parts
// (face, frame, fill, thumb) from the look palette, and DefaultElements puts them in the order the
// controls index them by, so moving an entry changes which part it colours. This helper takes its
// colours as normal, focus, over, pressed, disabled, and gives the hidden state 0, which is fully
// transparent.
StateColors Colors(Color normal, Color focus, Color over, Color pressed, Color disabled) {
    StateColors c;
    c.states[STATE_NORMAL] = normal;
    c.states[STATE_DISABLED] = disabled;
    c.states[STATE_HIDDEN] = 0;
    c.states[STATE_FOCUS] = focus;
    c.states[STATE_MOUSEOVER] = over;
    c.states[STATE_PRESSED] = pressed;
    return c;
}

// Pressed text turns dark because the pressed face is the bright accent, on which white would be
// hard to read.
Element Face(unsigned format) {
    Element e;
    e.SetFont(0, kText, format);
    e.fontColor = Colors(kText, kText, kText, kTextOnAccent, kTextDisabled);
    e.textureColor = Colors(kFace, kFaceFocus, kFaceOver, kFacePressed, kFaceDisabled);
    return e;
}

Element Frame() {
    Element e;
    e.textureColor = Colors(kFrame, kAccent, kFrameOver, kAccent, kFrameDisabled);
    return e;
}

Element Fill(Color color, unsigned format = DT_LEFT | DT_VCENTER) {
    Element e;
    e.SetFont(0, kText, format);
    e.fontColor.states[STATE_DISABLED] = kTextDisabled;
    e.textureColor.Init(color, kFaceDisabled);
    return e;
}

Element Thumb() {
    Element e;
    e.textureColor =
        Colors(gfx::ColorArgb(235, 214, 220, 228), gfx::ColorArgb(245, 236, 240, 246),
               gfx::ColorArgb(255, 255, 255, 255), kAccent, gfx::ColorArgb(170, 130, 130, 130));
    return e;
}

} // namespace

// The list is returned by value, so each control can change its elements without touching
// another's.
std::vector<Element> DefaultElements(ControlType type) {
    switch (type) {
    case ControlType::Static: {
        Element text;
        text.SetFont(0, kText, DT_CENTER | DT_VCENTER);
        text.fontColor.states[STATE_DISABLED] = gfx::ColorArgb(200, 200, 200, 200);
        return {text};
    }
    case ControlType::Button:
        return {Face(DT_CENTER | DT_VCENTER), Frame()};
    case ControlType::CheckBox: {
        Element mark;
        mark.textureColor.Init(kAccent, kTextDisabled);
        mark.textureColor.states[STATE_PRESSED] = kTextOnAccent; // on the pressed box's accent
        return {Face(DT_LEFT | DT_VCENTER), mark, Frame()};
    }
    case ControlType::Slider: {
        Element track = Fill(gfx::ColorArgb(170, 0, 0, 0));
        Element value;
        value.textureColor.Init(gfx::ColorArgb(230, 255, 184, 40), kFrameDisabled);
        Element focusFrame;
        // Transparent except when focused: Dialog::DrawRect skips a colour with zero alpha, so no
        // frame appears in the other states.
        focusFrame.textureColor = Colors(0, kAccent, 0, 0, 0);
        return {track, Thumb(), value, focusFrame};
    }
    case ControlType::ListBox:
        return {Fill(kWell), Fill(kSelection), Frame(), Fill(gfx::ColorArgb(80, 255, 255, 255)),
                Thumb()};
    case ControlType::ComboBox: {
        Element button = Face(DT_CENTER | DT_VCENTER);
        // Only the normal colour differs from a face, which sets the arrow button apart from the
        // selected text beside it until the state changes.
        button.textureColor.states[STATE_NORMAL] = gfx::ColorArgb(190, 36, 50, 68);
        return {Face(DT_LEFT | DT_VCENTER),
                button,
                Fill(kDropDown),
                Fill(kSelection),
                Frame(),
                Fill(gfx::ColorArgb(80, 255, 255, 255)),
                Thumb()};
    }
    case ControlType::EditBox:
    case ControlType::ImeEditBox: {
        std::vector<Element> elements{Fill(kWell)};
        Element border = Frame();
        border.textureColor.states[STATE_PRESSED] = kFrameOver;
        // Eight copies of the border follow the well, at indices 1 to 8, so the composition
        // element added for an IME box lands at index 9.
        elements.insert(elements.end(), 8, border);
        if (type == ControlType::ImeEditBox) {
            Element composition;
            composition.textureColor.Init(kAccent); // the line under the composition
            elements.push_back(composition);
        }
        return elements;
    }
    }
    // Reached only for a value outside the enumeration; such a control has no elements and
    // GetElement gives null for every index.
    return {};
}

} // namespace gui
