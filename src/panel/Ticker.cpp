// The ticker's motion and drawing. The step depends on the frame rate, not on time: the ticker
// moves a fixed number of pixels each frame.
#include "panel/Ticker.h"

#include "panel/Panel.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextHelper.h"

int g_nTickerX = 0;
int g_nTickerY = 0;
int g_nTickerFontHeight = 32;
double g_dTickerDivisor = 30.0;

namespace {

constexpr int kTickerLineHeight = 36;

// The text the width was last measured for, and the font it was measured with: the text is
// measured once, not every frame.
struct MeasuredText {
    const gfx::Font* font = nullptr;
    int fontHeight = 0;
    std::string text;
    int width = 0;
};
MeasuredText g_measured;

} // namespace

int TickerWidth(gfx::Font& font) {
    if (g_measured.font != &font || g_measured.fontHeight != font.GetHeight() ||
        g_measured.text != g_szTicker) {
        g_measured.font = &font;
        g_measured.fontHeight = font.GetHeight();
        g_measured.text = g_szTicker;
        g_measured.width = font.MeasureWidth(g_szTicker);
    }
    return g_measured.width;
}

void AdvanceTicker(gfx::Font* font, int width, int height) {
    const double step = (g_nTickerFontHeight + 2) / g_dTickerDivisor;
    g_nTickerX = static_cast<int>(g_nTickerX - step);
    // The right edge as the text is drawn, so it starts again only once all of it has gone.
    const int end = g_nTickerX + (font != nullptr ? TickerWidth(*font) : 0);
    if (end < 0)
        g_nTickerX = width;
    g_nTickerY = height - g_nTickerFontHeight - 24;
}

void DrawTicker(gfx::Font* font, gfx::TextSprite* sprite) {
    gfx::TextHelper text(font, sprite, kTickerLineHeight);
    text.Begin();
    text.SetForegroundColor(1.0f, 1.0f, 0.0f, 1.0f);
    text.SetInsertionPos(g_nTickerX, g_nTickerY);
    text.DrawTextLine(g_szTicker);
    text.End();
}
