// Conversions between colour forms; rectangle arithmetic.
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

Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that lie apart would get a negative width: 0..10 against 20..30 gives left 20,
    // right 10, so right becomes 20.
    if (r.right < r.left) {
        r.right = r.left;
    }
    if (r.bottom < r.top) {
        r.bottom = r.top;
    }
    return r;
}

} // namespace gfx
