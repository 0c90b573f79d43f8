// How a part of a control looks: the font it writes with (an index into its dialog's fonts), the
// text format, and per state the colour of its text and of its fill. Controls hold a few elements
// each (their numbering is in each control's header); the program may change them after creation.
#pragma once

#include <array>

#include "platform/gfx/Types.h"

namespace gui {

using gfx::Color;
using gfx::Rect;

enum ControlState {
    STATE_NORMAL = 0,
    STATE_DISABLED,
    STATE_HIDDEN,
    STATE_FOCUS,
    STATE_MOUSEOVER,
    STATE_PRESSED,
};
constexpr int kStateCount = 6;

struct StateColors {
    std::array<Color, kStateCount> states{};

    // Every state the given colour, but disabled and hidden.
    void Init(Color normal, Color disabled = gfx::ColorArgb(200, 128, 128, 128), Color hidden = 0) {
        states.fill(normal);
        states[STATE_DISABLED] = disabled;
        states[STATE_HIDDEN] = hidden;
    }
    Color operator[](ControlState state) const { return states[state]; }
};

struct Element {
    int fontIndex = 0;
    unsigned textFormat = gfx::DT_CENTER | gfx::DT_VCENTER;
    StateColors fontColor;
    StateColors textureColor; // the fill drawn under the text

    void SetFont(int font, Color color = 0xFFFFFFFFu,
                 unsigned format = gfx::DT_CENTER | gfx::DT_VCENTER) {
        fontIndex = font;
        textFormat = format;
        fontColor.Init(color);
    }
};

} // namespace gui
