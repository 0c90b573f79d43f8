// The scrolling ticker line near the bottom edge: its text, its motion from the right edge to the
// left and back, and its drawing in the ticker font. The panel sets the text and the switch; the
// frame callbacks move it every frame and draw it while the panel is hidden. Window thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gfx {
class Font;
class TextSprite;
} // namespace gfx

// The text is the panel's g_szTicker, its switch g_bTickerVisible (Panel.h).
extern int g_nTickerX; // left edge of the text, pixels
extern int g_nTickerY; // top of the text, pixels; 0 until the first frame
// Height of the ticker font and the basis of the ticker's step (the panel's build sets both
// before the device exists).
extern int g_nTickerFontHeight;
extern double g_dTickerDivisor;

// The most UTF-16 units the ticker text holds, as the profile and the panel keep it.
constexpr std::size_t kTickerTextUnits = 4095;
// utf8 cut to the ticker's limit, never inside a character.
std::string TickerText(std::string_view utf8);

// One frame of motion on a width x height screen: a step to the left, a fresh start at the right
// edge once the whole text has left the screen, and the line's top above the bottom edge.
// font: the ticker font whose advances measure the text (null: the text counts as empty).
void AdvanceTicker(gfx::Font* font, int width, int height);
// g_szTicker at (g_nTickerX, g_nTickerY) in opaque yellow.
void DrawTicker(gfx::Font* font, gfx::TextSprite* sprite);
// The width of g_szTicker drawn in font, pixels: the sum of its advances, measured again only when
// the text or the font changes.
int TickerWidth(gfx::Font& font);
