// The ticker's motion: from the right edge two pixels a frame, one pixel a frame from 1 on, and a
// fresh start once the text's measured width has left the screen, where the estimate of 34 / 3
// pixels a character restarted a text still on screen; the line's top above the bottom edge; the
// text's limit; the line drawn in yellow where the motion put it.
#include "panel/Ticker.h"

#include <string>

#include "OverlayFixtures.h"
#include "database/Schema.h"
#include "panel/Panel.h"
#include "platform/gfx/TextSprite.h"

namespace {

using namespace overlaytest;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class TickerTest : public OverlayTest {
protected:
    void TearDown() override {
        g_szTicker.clear();
        g_nTickerX = 0;
        g_nTickerY = 0;
    }
    void Advance(int frames) {
        for (int i = 0; i < frames; ++i)
            AdvanceTicker(font2_.get(), kWidth, kHeight);
    }
    Picture Ticker() {
        return Draw([&] { DrawTicker(font2_.get(), sprite_.get()); });
    }
};

TEST_F(TickerTest, MovesTwoPixelsThenOneAndStartsAgainOnceItsMeasuredWidthHasLeft) {
    struct Case {
        const char* what;
        const char* text;
        int characters;
    };
    const Case cases[] = {
        {"ten Latin characters", "Shop open.", 10},
        {"four Chinese characters", "\xe6\xac\xa2\xe8\xbf\x8e\xe5\x85\x89\xe4\xb8\xb4", 4},
        {"the welcome text", kDefaultTickerText, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_szTicker = c.text;
        g_nTickerX = kWidth;
        const int width = font2_->MeasureWidth(c.text);
        // What the text was taken to be wide: 34 / 3 pixels a character (113 for ten).
        const int estimate = 34 * c.characters / 3;
        ASSERT_GT(width, estimate);
        Advance(399);
        EXPECT_EQ(g_nTickerX, 2);
        Advance(1);
        EXPECT_EQ(g_nTickerX, 0);
        Advance(1);
        EXPECT_EQ(g_nTickerX, -1);
        // Frame 401 + estimate (514 for ten characters), where the estimate started it again.
        Advance(estimate);
        EXPECT_EQ(g_nTickerX, -estimate - 1);
        EXPECT_GT(Count(Ticker(), Lit), 0) << "the end of the text is still on screen";
        // Frame 400 + width: all of it has just left.
        Advance(width - estimate - 1);
        EXPECT_EQ(g_nTickerX, -width);
        EXPECT_EQ(Count(Ticker(), Lit), 0);
        Advance(1);
        EXPECT_EQ(g_nTickerX, kWidth) << "starts again in frame 401 + width";
        Advance(1);
        EXPECT_EQ(g_nTickerX, kWidth - 2);
    }
}

TEST_F(TickerTest, AnEmptyTickerStartsAgainAsSoonAsItIsLeftOfTheEdge) {
    for (gfx::Font* font : {font2_.get(), static_cast<gfx::Font*>(nullptr)}) {
        g_szTicker = font != nullptr ? "" : "no font: nothing to measure";
        g_nTickerX = kWidth;
        for (int i = 0; i < 400; ++i)
            AdvanceTicker(font, kWidth, kHeight);
        EXPECT_EQ(g_nTickerX, 0);
        AdvanceTicker(font, kWidth, kHeight);
        EXPECT_EQ(g_nTickerX, kWidth);
    }
}

TEST_F(TickerTest, TopStandsFiftySixPixelsAboveTheBottomEdge) {
    g_szTicker = "Shop open.";
    g_nTickerX = kWidth;
    for (const int height : {600, 480, 1080, 40}) {
        AdvanceTicker(font2_.get(), kWidth, height);
        EXPECT_EQ(g_nTickerY, height - 56) << height;
    }
}

TEST_F(TickerTest, DrawsTheTextInYellowWhereTheMotionPutIt) {
    g_szTicker = "Shop open. \xe6\xac\xa2\xe8\xbf\x8e";
    g_nTickerX = kWidth;
    Advance(150);
    ASSERT_EQ(g_nTickerX, 500);
    ASSERT_EQ(g_nTickerY, 544);
    const Picture ticker = Ticker();
    const Picture expected = Draw([&] {
        sprite_->Begin(gfx::SPRITE_ALPHABLEND);
        font2_->DrawText(sprite_.get(), g_szTicker, 500, 544, 0xFFFFFF00u);
        sprite_->End();
    });
    EXPECT_TRUE(ticker.pixels == expected.pixels);
    EXPECT_GT(Count(ticker, [](std::uint32_t c) { return c == 0xFFFFFF00u; }), 100);
    EXPECT_EQ(Count(ticker, Lit, 0, 0, kWidth, 544), 0) << "nothing above the line";
    EXPECT_EQ(Count(ticker, Lit, 0, 0, 500, kHeight), 0) << "nothing left of it";
}

TEST_F(TickerTest, TheWidthFollowsTheTextAndTheFont) {
    for (const char* text : {"Shop", "Shop open.", "", "\xe6\xac\xa2\xe8\xbf\x8e"}) {
        g_szTicker = text;
        EXPECT_EQ(TickerWidth(*font2_), font2_->MeasureWidth(text)) << text;
        EXPECT_EQ(TickerWidth(*font_), font_->MeasureWidth(text)) << text;
    }
    EXPECT_NE(font2_->MeasureWidth("Shop"), font_->MeasureWidth("Shop"));
}

TEST(TickerText, KeepsAtMost4095Utf16UnitsWithoutSplittingACharacter) {
    const std::string smile = "\xf0\x9f\x98\x80"; // two UTF-16 units
    const std::string euro = "\xe2\x82\xac";      // one unit, three bytes
    struct Row {
        const char* what;
        std::string text;
        std::string kept;
    };
    const Row rows[] = {
        {"short", "Shop open.", "Shop open."},
        {"empty", "", ""},
        {"exactly the limit", std::string(4095, 'a'), std::string(4095, 'a')},
        {"one beyond", std::string(4096, 'a'), std::string(4095, 'a')},
        {"long", std::string(10000, 'a'), std::string(4095, 'a')},
        {"two units that fit", std::string(4093, 'a') + smile + "b",
         std::string(4093, 'a') + smile},
        {"two units across the limit", std::string(4094, 'a') + smile, std::string(4094, 'a')},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TickerText(row.text), row.kept) << row.what;
    std::string euros;
    for (int i = 0; i < 5000; ++i)
        euros += euro;
    EXPECT_EQ(TickerText(euros).size(), 4095u * 3u);
}

} // namespace
