// The status block's refresh: every channel's duration and position from its graph, the current
// channel's position slider and time text on the panel (rounded to the hundredth before minutes
// and seconds are split; empty without a graph), and a duration of 0 that leaves the position as
// it was.
#include "panel/StatusBlock.h"

#include "engine/EngineFixtures.h"
#include "panel/Panel.h"
#include "panel/TimeText.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextSprite.h"

namespace {

std::string TimeText(double position, double duration) {
    char text[64];
    FormatTimeText(position, duration, text, sizeof text);
    return text;
}

TEST(TimeText, MinutesAndSecondsToTheHundredth) {
    struct Row {
        double position, duration;
        const char* text;
    };
    const Row rows[] = {
        {75.5, 130.25, " 1:15.50 - 2:10.25 "},
        {119.996, 120.0, " 2:00.00 - 2:00.00 "},
        {119.994, 59.999, " 1:59.99 - 1:00.00 "},
        {0.0, 0.0, " 0:00.00 - 0:00.00 "},
        {65.5, 3600.0, " 1:05.50 - 60:00.00 "},
        {0.004, 0.005, " 0:00.00 - 0:00.01 "},
        {-3.0, std::nan(""), " 0:00.00 - 0:00.00 "},
        {7200.5, 1e300, " 120:00.50 - 16666666666666:40.00 "},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TimeText(row.position, row.duration), row.text)
            << row.position << " of " << row.duration;
    char small[6];
    FormatTimeText(75.5, 130.25, small, sizeof small);
    EXPECT_STREQ(small, " 1:15") << "cut to the buffer";
}

using namespace enginetest;

class StatusRefresh : public EngineTest {
protected:
    void TearDown() override {
        media::SetStillDisplaySeconds(10.0);
        g_nCurrentChannel = 0;
        EngineTest::TearDown();
    }

    // What the panel shows for the current channel.
    static int PositionShown() { return g_PanelDialog.GetSlider(IDC_POSITION)->GetValue(); }
    static std::string TimeShown() { return g_PanelDialog.GetStatic(IDC_TIMETEXT)->GetText(); }
};

TEST_F(StatusRefresh, BringsTheChannelsAndTheCurrentChannelsTimeUpToDate) {
    // Still images last their display time: a graph whose position and duration the test sets.
    media::SetStillDisplaySeconds(130.25);
    VideoEngine& engine = Start();
    stillSeconds_ = 75.5;
    std::unique_ptr<gfx::Font> font;
    std::unique_ptr<gfx::TextSprite> sprite;
    std::string error;
    ASSERT_EQ(gfx::Font::Create(gl_.device(), "Arial", 15, gfx::FW_BOLD, false, &font, &error),
              S_OK)
        << error;
    ASSERT_EQ(gfx::TextSprite::Create(gl_.device(), &sprite), S_OK);
    g_nCurrentChannel = 1;
    gl_.device().BeginScene();
    DrawStatus(font.get(), sprite.get());
    gl_.device().EndScene();
    for (int c = 0; c < 4; ++c) {
        EXPECT_DOUBLE_EQ(engine.duration[c], 130.25) << c;
        EXPECT_NEAR(engine.position[c], 75.5 * 100.0 / 130.25, 1e-9) << c;
    }
    EXPECT_EQ(PositionShown(), 57);
    EXPECT_EQ(TimeShown(), " 1:15.50 - 2:10.25 ");

    // A channel without a graph keeps its values and shows no time.
    ASSERT_EQ(engine.ReleaseChannel(gl_.device(), 2), S_OK);
    engine.position[2] = 33.9;
    engine.duration[2] = 99.0;
    stillSeconds_ = 119.996;
    RefreshChannelTimes(engine, 2);
    EXPECT_DOUBLE_EQ(engine.position[2], 33.9);
    EXPECT_DOUBLE_EQ(engine.duration[2], 99.0);
    EXPECT_EQ(PositionShown(), 33);
    EXPECT_EQ(TimeShown(), "");
    RefreshChannelTimes(engine, 3);
    EXPECT_EQ(TimeShown(), " 2:00.00 - 2:10.25 ") << "not 1:60.00";

    // A duration of 0 leaves the percentage as it was: no division by zero.
    media::SetStillDisplaySeconds(0.0);
    const double before = engine.position[0];
    RefreshChannelTimes(engine, 0);
    EXPECT_DOUBLE_EQ(engine.duration[0], 0.0);
    EXPECT_DOUBLE_EQ(engine.position[0], before);
    EXPECT_EQ(PositionShown(), static_cast<int>(before));
}

} // namespace
