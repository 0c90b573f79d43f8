// Conversions between colour forms.
#include "platform/gfx/Types.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

unsigned Channel(float value) {
    return static_cast<unsigned>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

Color ColorFromFloats(float r, float g, float b, float a) {
    return ColorArgb(Channel(a), Channel(r), Channel(g), Channel(b));
}

} // namespace gfx
