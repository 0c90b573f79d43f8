// Text inside rectangles: line breaking (a table of texts and widths), filled rectangles and
// clipping in the sprite's one ordered batch, and centred, word-broken and cut text landing
// inside its rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/gfx/TextLayout.h"
#include "platform/gfx/TextSprite.h"
#include "support/GlTestContext.h"

namespace {

using namespace gfx;

// Collects the lines of a text by passing each line's next back to NextLine as the following
// start. The slice from begin to end is what a line shows, so characters between end and next,
// such as the spaces or the newline at a break, appear in no result. An empty text does not enter
// the loop and gives an empty list.
std::vector<std::string> Lines(Font& font, std::string_view text, int maxWidth, bool wordBreak) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const TextLine line = NextLine(font, text, at, maxWidth, wordBreak);
        EXPECT_GT(line.next, at) << "a line takes at least one character";
        // The expectation above records a failure but lets the loop go on, so a NextLine that
        // stands still has to be left here or the loop would not end.
        if (line.next <= at) {
            break;
        }
        lines.emplace_back(text.substr(line.begin, line.end - line.begin));
        // The reported width has to match a fresh measurement of the kept slice, so spaces dropped
        // at a break may not be counted in it.
        EXPECT_EQ(line.width, font.MeasureWidth(lines.back())) << lines.back();
        at = line.next;
    }
    return lines;
}

TEST(TextLayoutTest, LinesBreakBetweenWordsOrCharactersWhereNeeded) {
    GlTestContext gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    std::unique_ptr<Font> font;
    std::string error;
    ASSERT_EQ(Font::Create(gl.device(), "Courier New", 16, FW_NORMAL, false, &font, &error), S_OK)
        << error;
    // The table gives its widths as multiples of this advance and of the Chinese one, so it does
    // not depend on the pixel sizes of the installed face.
    const int w = font->Advance(U'a'); // a monospaced face: every Latin character is w wide
    ASSERT_GT(w, 0);
    const int han = font->Advance(U'\u4e2d');
    ASSERT_GT(han, 0);
    struct Case {
        const char* text;
        int maxWidth;
        bool wordBreak;
        std::vector<std::string> lines;
    };
    // "alpha beta" is 10 characters: at 10 * w it just fits, so the limit is inclusive, and at 9 *
    // w it splits. The three spaces in "alpha   beta" vanish at the break. A word longer than the
    // width is cut between characters, 4 + 4 + 2 for ten letters at 4 * w, and Chinese breaks
    // without spaces, 3 + 2. Without word breaking a newline still ends a line but width does not.
    // Width 0 still yields one character.
    const Case cases[] = {
        {"alpha beta gamma", 11 * w, true, {"alpha beta", "gamma"}},
        {"alpha beta gamma", 10 * w, true, {"alpha beta", "gamma"}},
        {"alpha beta gamma", 9 * w, true, {"alpha", "beta", "gamma"}},
        {"alpha   beta", 7 * w, true, {"alpha", "beta"}},
        {"abcdefghij", 4 * w, true, {"abcd", "efgh", "ij"}},
        {"one\ntwo", 100 * w, false, {"one", "two"}},
        {"one two three", 3 * w, false, {"one two three"}},
        {"a\r\nb", 100 * w, true, {"a", "b"}},
        {"", 10 * w, true, {}},
        {"\xe4\xb8\xad\xe6\x96\x87\xe6\xa0\x87\xe7\xad\xbe\xe6\xb5\x8b",
         3 * han,
         true,
         {"\xe4\xb8\xad\xe6\x96\x87\xe6\xa0\x87", "\xe7\xad\xbe\xe6\xb5\x8b"}},
        {"ab \xe4\xb8\xad\xe6\x96\x87", 3 * w + han, true, {"ab \xe4\xb8\xad", "\xe6\x96\x87"}},
        {"x", 0, true, {"x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(*font, c.text, c.maxWidth, c.wordBreak), c.lines)
            << c.text << " in " << c.maxWidth;
    }
}

constexpr int kWidth = 200;
constexpr int kHeight = 120;

// SetUp leaves a scene and a sprite batch open over a black target, so a test can add rectangles
// and text at once and then calls Finish to close both and get the pixels. The context is declared
// before the font and the sprite, so it is destroyed after them.
class SpriteDrawing : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        std::string error;
        ASSERT_EQ(Font::Create(gl.device(), "Arial", 16, FW_NORMAL, false, &font, &error), S_OK)
            << error;
        ASSERT_EQ(TextSprite::Create(gl.device(), &sprite), S_OK);
        ASSERT_EQ(gl.device().BeginScene(), S_OK);
        ASSERT_EQ(gl.device().Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
        ASSERT_EQ(sprite->Begin(SPRITE_ALPHABLEND), S_OK);
    }
    // Closes in the reverse order of SetUp, the batch inside its scene, before the back buffer is
    // read. The checks are non-fatal because a fatal one cannot be used in a function that returns
    // a value.
    std::vector<std::uint32_t> Finish() {
        EXPECT_EQ(sprite->End(), S_OK);
        EXPECT_EQ(gl.device().EndScene(), S_OK);
        Surface* backBuffer = nullptr;
        gl.device().GetBackBuffer(&backBuffer);
        return gl.Read(backBuffer);
    }
    // Drops the alpha byte, so expectations are written as 0xRRGGBB. Pixels are stored row by row
    // from the top, kWidth to a row.
    static std::uint32_t At(const std::vector<std::uint32_t>& p, int x, int y) {
        return p[static_cast<std::size_t>(y * kWidth + x)] & 0xFFFFFFu;
    }
    // The box around every pixel that is not black.
    static Rect LitBox(const std::vector<std::uint32_t>& p) {
        // Starts inside out, so the first lit pixel sets all four edges. A black picture returns
        // it unchanged with left greater than right, which callers can test for. Right and bottom
        // are exclusive: a single lit pixel at x 5 gives 5 and 6.
        Rect box{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (At(p, x, y) != 0) {
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
                }
            }
        }
        return box;
    }

    GlTestContext gl{kWidth, kHeight};
    std::unique_ptr<Font> font;
    std::unique_ptr<TextSprite> sprite;
};

TEST_F(SpriteDrawing, RectanglesAndTextDrawInTheOrderGivenAndClipCutsThem) {
    ASSERT_EQ(sprite->AddRect({10, 10, 110, 60}, 0xFFFF0000u), S_OK);
    ASSERT_EQ(font->DrawText(sprite.get(), "HHHH", 20, 20, 0xFF00FF00u), S_OK);
    // Half-transparent blue over the red and the text's left half.
    ASSERT_EQ(sprite->AddRect({10, 10, 40, 60}, 0x800000FFu), S_OK);
    // The clip applies to what is added from here until it is reset, to the white rectangle and
    // the text alike. Both start to the left of it, at x 100.
    sprite->SetClip(Rect{120, 70, 150, 90});
    ASSERT_EQ(sprite->AddRect({100, 60, 190, 110}, 0xFFFFFFFFu), S_OK);
    ASSERT_EQ(font->DrawText(sprite.get(), "HHHHHHHH", 100, 72, 0xFF00FF00u), S_OK);
    sprite->SetClip(std::nullopt);
    const auto p = Finish();
    EXPECT_EQ(At(p, 100, 50), 0xFF0000u) << "red";
    // Alpha 0x80 is 128/255, so blue becomes 128 (0x80) and the red beneath keeps 255 * 127/255 =
    // 127 (0x7F). Drawn the other way round, the pixel would be plain red. Row 50 lies below the
    // text, which starts at 20 and is 16 high.
    EXPECT_EQ(At(p, 15, 50), 0x7F0080u) << "blue blended over red, drawn after it";
    EXPECT_EQ(At(p, 5, 5), 0u);
    // The clipped white rectangle covers exactly the clip.
    EXPECT_EQ(LitBox(p).right, 150);
    // The red rectangle ends at 110 and 60, so the outermost lit pixels can come from the clipped
    // white one alone.
    EXPECT_EQ(LitBox(p).bottom, 90);
    EXPECT_NE(At(p, 120, 70), 0u);
    EXPECT_EQ(At(p, 119, 75) & 0xFFFFu, 0u) << "left of the clip: only the red's column";
    EXPECT_EQ(At(p, 151, 80), 0u);
    int green = 0, whiteLeft = 0;
    for (int y = 70; y < 90; ++y) {
        for (int x = 120; x < 150; ++x) {
            const std::uint32_t c = At(p, x, y);
            // White has equal red and green and so does not count; a pixel counts when its green
            // exceeds its red by more than 64, which leaves out the faintest glyph edges.
            green += (c >> 8 & 0xFFu) > (c >> 16 & 0xFFu) + 64;
            whiteLeft += At(p, x, y) == 0xFFFFFFu;
        }
    }
    EXPECT_GT(green, 20) << "the clipped text is drawn over the white rectangle";
    // White must remain between the strokes, so a solid green block over the clip would fail here.
    EXPECT_GT(whiteLeft, 100);
}

TEST_F(SpriteDrawing, TextIsPlacedInsideItsRectangleAsTheFormatSays) {
    struct Case {
        const char* name;
        const char* text;
        Rect rect;
        unsigned format;
        bool centred; // horizontally and vertically around the rectangle's middle
        int minLines; // lines the lit rows span at least
    };
    const Case cases[] = {
        {"centred", "Centre", {20, 20, 180, 100}, DT_CENTER | DT_VCENTER, true, 1},
        {"centred Chinese",
         "\xe4\xb8\xad\xe6\x96\x87",
         {20, 20, 180, 100},
         DT_CENTER | DT_VCENTER,
         true,
         1},
        {"word break",
         "Feedback of action, broken into lines",
         {10, 10, 90, 110},
         DT_WORDBREAK,
         false,
         3},
        {"cut", "A line much longer than its rectangle is", {30, 40, 100, 60}, DT_LEFT, false, 1},
        {"bottom right", "Br", {10, 10, 190, 110}, DT_RIGHT | DT_BOTTOM, false, 1},
    };
    // The first case draws into the batch SetUp opened, and each pass opens a new one at its end
    // for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(font->DrawText(sprite.get(), c.text, c.rect, c.format, 0xFFFFFFFFu), S_OK);
        const auto p = Finish();
        const Rect lit = LitBox(p);
        ASSERT_LT(lit.left, lit.right) << "something was drawn";
        EXPECT_GE(lit.left, c.rect.left);
        EXPECT_GE(lit.top, c.rect.top);
        EXPECT_LE(lit.right, c.rect.right);
        EXPECT_LE(lit.bottom, c.rect.bottom);
        // Glyphs do not fill their line's full height, so the last line counts for just 8 rows.
        // With a height of 16, three lines must span at least 2 * 16 + 8 = 40 rows.
        EXPECT_GE(lit.Height(), (c.minLines - 1) * font->GetHeight() + 8);
        if (c.centred) {
            // Centring is judged by comparing opposite margins. The vertical tolerance is wider
            // because the line's cell is what gets centred, and the ink sits unevenly within it.
            EXPECT_NEAR(lit.left - c.rect.left, c.rect.right - lit.right, 3);
            EXPECT_NEAR(lit.top - c.rect.top, c.rect.bottom - lit.bottom, 6);
        }
        // The one right-aligned case is also bottom-aligned, so both edges are checked here. A
        // case with DT_RIGHT but without DT_BOTTOM would need its own check.
        if (c.format & DT_RIGHT) {
            EXPECT_GE(lit.right, c.rect.right - 3);
            EXPECT_GE(lit.bottom, c.rect.bottom - 6);
        }
        // Compared as a string_view because == on two char pointers would compare addresses.
        if (std::string_view(c.name) == "cut") {
            EXPECT_GE(lit.right, c.rect.right - 2) << "the text runs to the edge, cut there";
        }
        // Finish has closed the scene and the batch. Clearing removes this case's text, which
        // would otherwise widen the next case's lit box.
        ASSERT_EQ(gl.device().BeginScene(), S_OK);
        ASSERT_EQ(gl.device().Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
        ASSERT_EQ(sprite->Begin(SPRITE_ALPHABLEND), S_OK);
    }
}

} // namespace
