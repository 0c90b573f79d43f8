// Text lands where the insertion point says: pixels lit inside the line's box and none outside,
// for a Latin line and for a Chinese, Japanese and Korean line drawn through fallback faces.
#include <gtest/gtest.h>

#include "platform/gfx/Font.h"
#include "platform/gfx/TextHelper.h"
#include "platform/gfx/TextSprite.h"
#include "support/GlTestContext.h"

namespace {

using namespace gfx;

constexpr int kWidth = 360;
constexpr int kHeight = 100;

struct LineCase {
    const char* name;
    const char* face;
    int height;
    const char* text;
    int x;
    int y;
    char32_t probe;        // a code point of the text
    const char* probeFace; // part of the family that must draw it
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const LineCase& value, std::ostream* out) {
    *out << value.name;
}

class TextTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextTest, LineIsDrawnInsideItsBoxOnly) {
    const LineCase& line = GetParam();
    GlTestContext gl(kWidth, kHeight);
    ASSERT_TRUE(gl.ok()) << gl.error();
    Device& device = gl.device();
    std::unique_ptr<Font> font;
    std::string error;
    ASSERT_EQ(Font::Create(device, line.face, line.height, FW_BOLD, false, &font, &error), S_OK)
        << error;
    // Asks which family supplies the probe character, which can differ from the requested face
    // when a fallback draws it. A part of the name is enough to match.
    EXPECT_NE(font->FamilyFor(line.probe).find(line.probeFace), std::string::npos)
        << font->FamilyFor(line.probe);
    std::unique_ptr<TextSprite> sprite;
    ASSERT_EQ(TextSprite::Create(device, &sprite), S_OK);

    ASSERT_EQ(device.BeginScene(), S_OK);
    ASSERT_EQ(device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0), S_OK);
    {
        // The helper gets raw pointers to the font and the sprite, so both have to outlive it. The
        // inner block ends its life before the scene is closed and read.
        TextHelper text(font.get(), sprite.get(), line.height);
        ASSERT_EQ(text.Begin(), S_OK);
        // Full yellow over black keeps red equal to green and blue at zero even on half-covered
        // glyph edges, which is what the pixel checks below rely on.
        text.SetForegroundColor(1.0f, 1.0f, 0.0f, 1.0f);
        text.SetInsertionPos(line.x, line.y);
        ASSERT_EQ(text.DrawTextLine(line.text), S_OK);
        ASSERT_EQ(text.End(), S_OK);
    }
    ASSERT_EQ(device.EndScene(), S_OK);
    Surface* backBuffer = nullptr;
    device.GetBackBuffer(&backBuffer);
    const auto pixels = gl.Read(backBuffer);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth * kHeight));

    const int width = font->MeasureWidth(line.text);
    // With a width of one cell or less, the checks on the last column and on the amount drawn
    // would prove almost nothing.
    ASSERT_GT(width, line.height);
    // The cell: from the insertion point, the line's advance wide (one pixel of overhang either
    // side) and the font's height high.
    const int left = line.x - 1, right = line.x + width + 1;
    // Unlike the sides, top and bottom get no extra pixel: the Latin line must stay within rows 15
    // to 29 and the other within rows 40 to 71.
    const int top = line.y, bottom = line.y + line.height;
    // Both columns start outside the picture, so if nothing is lit the checks on where the line
    // starts and ends fail as well.
    int inside = 0, firstColumn = kWidth, lastColumn = -1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * kWidth + x)];
            if ((p & 0xFFFFFFu) == 0) {
                continue;
            }
            const bool inBox = x >= left && x < right && y >= top && y < bottom;
            // Fatal, so text that lands in the wrong place stops at its first stray pixel and does
            // not report one failure for each.
            ASSERT_TRUE(inBox) << "lit at " << x << "," << y;
            EXPECT_EQ(p & 0xFFu, 0u) << "yellow has no blue";
            EXPECT_EQ((p >> 16 & 0xFFu), (p >> 8 & 0xFFu)) << "yellow: red equals green";
            ++inside;
            firstColumn = std::min(firstColumn, x);
            lastColumn = std::max(lastColumn, x);
        }
    }
    EXPECT_GT(inside, width * line.height / 20) << "too little of the line was drawn";
    EXPECT_LT(firstColumn, line.x + line.height / 2) << "the line starts at the insertion point";
    // A whole height of slack allows for a narrow last glyph, such as the full stop, and the blank
    // space after it.
    EXPECT_GT(lastColumn, line.x + width - line.height) << "the line runs its whole width";
}

// The texts are UTF-8 bytes. The second case asks for a face whose Latin letters come from DejaVu
// Sans in the table further down, yet its Chinese probe must come from another family, which
// proves the fallback. The name becomes part of the test's name, where GoogleTest does not accept
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Lines, TextTest,
    ::testing::Values(LineCase{"Latin", "Arial", 15, "FPS = 60.00. Press ESC to quit.", 6, 15, U'P',
                               "Liberation Sans"},
                      LineCase{"ChineseJapaneseKorean", "Vertana", 32,
                               "\xe4\xb8\xad\xe6\x96\x87 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e "
                               "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4",
                               20, 40, U'\u4e2d', "WenQuanYi"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FaceCase {
    const char* requested;
    const char* expected; // part of the family fontconfig gives; empty: any installed face
};

void PrintTo(const FaceCase& value, std::ostream* out) {
    *out << value.requested;
}

class FontFaceTest : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FontFaceTest, NamesMapToInstalledFaces) {
    GlTestContext gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    std::unique_ptr<Font> font;
    std::string error;
    ASSERT_EQ(Font::Create(gl.device(), GetParam().requested, 20, FW_NORMAL, false, &font, &error),
              S_OK)
        << error;
    const std::string& family = font->FamilyFor(U'A');
    EXPECT_FALSE(family.empty());
    EXPECT_NE(family.find(GetParam().expected), std::string::npos) << family;
    // The height must be exactly what was asked for. The ascent has to lie strictly between half
    // and all of it, so rows remain below the baseline for descenders.
    EXPECT_EQ(font->GetHeight(), 20);
    EXPECT_GT(font->GetAscent(), 10);
    EXPECT_LT(font->GetAscent(), 20);
}

// The expected families are substitutes, so the machine that runs these tests needs those fonts
// installed.
INSTANTIATE_TEST_SUITE_P(Faces, FontFaceTest,
                         ::testing::Values(FaceCase{"Arial", "Liberation Sans"},
                                           FaceCase{"Courier New", "Liberation Mono"},
                                           FaceCase{"Comic Sans MS", "Comic Neue"},
                                           FaceCase{"Vertana", "DejaVu Sans"}),
                         [](const auto& info) {
                             std::string name = info.param.requested;
                             // GoogleTest does not accept spaces in a test name, so "Courier New"
                             // becomes "CourierNew".
                             std::erase(name, ' ');
                             return name;
                         });

// Walks the sprite through its states: End needs an open batch, and Begin needs a closed one and a
// device that is not lost. A refused second Begin leaves the first batch open, so the End after it
// succeeds. Losing the device twice in a row is allowed, and OnResetDevice makes Begin work again.
TEST(TextSpriteTest, CallsOutOfOrderFail) {
    GlTestContext gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    std::unique_ptr<TextSprite> sprite;
    ASSERT_EQ(TextSprite::Create(gl.device(), &sprite), S_OK);
    EXPECT_EQ(sprite->End(), D3DERR_INVALIDCALL);
    // With neither font nor sprite the helper has to report an invalid call from both methods and
    // not follow the null pointers.
    TextHelper noSprite(nullptr, nullptr, 15);
    EXPECT_EQ(noSprite.Begin(), D3DERR_INVALIDCALL);
    EXPECT_EQ(noSprite.DrawTextLine("x"), D3DERR_INVALIDCALL);
    ASSERT_EQ(sprite->Begin(0), S_OK);
    EXPECT_EQ(sprite->Begin(0), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->End(), S_OK);
    sprite->OnLostDevice();
    sprite->OnLostDevice();
    EXPECT_EQ(sprite->Begin(0), D3DERR_INVALIDCALL) << "lost";
    ASSERT_EQ(sprite->OnResetDevice(), S_OK);
    EXPECT_EQ(sprite->Begin(0), S_OK);
    EXPECT_EQ(sprite->End(), S_OK);
}

} // namespace
