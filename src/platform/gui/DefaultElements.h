// The toolkit's own flat look: the elements each kind of control starts with. Fills are
// translucent so the picture shows through, text is light on dark fills with a dark shadow where
// no fill lies under it, and focus and pressed states use one warm accent that reads on any
// picture.
#pragma once

#include <vector>

#include "platform/gui/Control.h"

namespace gui {

namespace look {
constexpr Color kFace = gfx::ColorArgb(170, 18, 26, 38);
constexpr Color kFaceFocus = gfx::ColorArgb(200, 26, 40, 58);
constexpr Color kFaceOver = gfx::ColorArgb(210, 44, 66, 92);
constexpr Color kFacePressed = gfx::ColorArgb(245, 255, 184, 40);
constexpr Color kFaceDisabled = gfx::ColorArgb(110, 48, 48, 48);
constexpr Color kWell = gfx::ColorArgb(180, 8, 12, 18); // lists, edit boxes
constexpr Color kDropDown = gfx::ColorArgb(235, 12, 18, 26);
constexpr Color kSelection = gfx::ColorArgb(235, 36, 104, 164);
constexpr Color kFrame = gfx::ColorArgb(130, 255, 255, 255);
constexpr Color kFrameOver = gfx::ColorArgb(210, 255, 255, 255);
constexpr Color kFrameDisabled = gfx::ColorArgb(60, 255, 255, 255);
constexpr Color kAccent = gfx::ColorArgb(255, 255, 184, 40); // focus rings, pressed faces
constexpr Color kText = gfx::ColorArgb(255, 255, 255, 255);
constexpr Color kTextOnAccent = gfx::ColorArgb(255, 20, 20, 20);
constexpr Color kTextDisabled = gfx::ColorArgb(200, 160, 160, 160);
constexpr Color kShadow = gfx::ColorArgb(200, 0, 0, 0);
constexpr int kFrameWidth = 1;
constexpr int kFocusFrameWidth = 2;
} // namespace look

std::vector<Element> DefaultElements(ControlType type);

} // namespace gui
