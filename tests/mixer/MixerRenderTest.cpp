// The mixer's frame on the real GL device with real channels: which channel each sampler shows,
// what an empty technique list or a short sampler table draws, the render-target sizes, and that a
// channel without a new frame is not drawn again.
#include "engine/EngineFixtures.h"

namespace {

using namespace enginetest;

struct SamplerCase {
    const char* name;
    int nindex[4]; // -1: no such row
    std::uint32_t sampler0;
    std::uint32_t sampler1;
};

void PrintTo(const SamplerCase& row, std::ostream* out) {
    *out << row.name;
}

class SamplerOrderTest : public EngineTest, public ::testing::WithParamInterface<SamplerCase> {};

TEST_P(SamplerOrderTest, SamplerShowsItsChannel) {
    const SamplerCase& row = GetParam();
    for (int k = 0; k < 4; ++k) {
        if (row.nindex[k] < 0)
            g_Database.ExecuteFormat("DELETE FROM tb_switch WHERE key = %d", k);
        else
            g_Database.ExecuteFormat("UPDATE tb_switch SET nindex = %d WHERE key = %d",
                                     row.nindex[k], k);
    }
    SelectTechnique("SoloChannel_1");
    VideoEngine& engine = Start();
    EXPECT_TRUE(Near(Frame(engine), row.sampler0)) << Hex(Frame(engine));
    engine.shaderIndex = TechniqueIndex("SoloChannel_2");
    EXPECT_TRUE(Near(Frame(engine), row.sampler1)) << Hex(Frame(engine));
}

INSTANTIATE_TEST_SUITE_P(, SamplerOrderTest,
                         ::testing::Values(SamplerCase{"identity", {0, 1, 2, 3}, kRed, kGreen},
                                           SamplerCase{"reversed", {3, 2, 1, 0}, kWhite, kBlue},
                                           SamplerCase{"allFirst", {0, 0, 0, 0}, kRed, kRed},
                                           SamplerCase{
                                               "shortTable", {2, -1, -1, -1}, kBlue, kGreen},
                                           SamplerCase{"noChannel", {9, -3, 1, 0}, kRed, kGreen}),
                         [](const auto& info) { return std::string(info.param.name); });

// The composition binds the four channel targets; a reset releases and remakes them, and the
// frames after it must sample the new ones (a released target must not stay bound).
TEST_F(EngineTest, QuadScreenShowsEveryChannelAgainAfterAReset) {
    SelectTechnique("QuadChannel_QuadScreen_1");
    VideoEngine& engine = Start();
    const float quadrant[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (int round = 0; round < 2; ++round) {
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t pixel = Frame(engine, quadrant[c][0], quadrant[c][1]);
            EXPECT_TRUE(Near(pixel, kChannelColours[c])) << round << " " << c << " " << Hex(pixel);
        }
        engine.SaveAndRelease(gl_.device());
        ASSERT_EQ(engine.BuildChannels(gl_.device()), S_OK);
        engine.ResumeChannels();
    }
}

TEST_F(EngineTest, EmptyShaderTableDrawsSamplerZero) {
    g_Database.Execute("DELETE FROM tb_shader");
    g_Database.Execute("UPDATE tb_switch SET nindex = 3 - key");
    VideoEngine& engine = Start();
    EXPECT_TRUE(g_TechniqueNames.empty());
    EXPECT_TRUE(Near(Frame(engine), kWhite)) << Hex(Frame(engine));
}

TEST_F(EngineTest, DefaultShowTechniqueDrawsThePictureInPicture) {
    VideoEngine& engine = Start();
    EXPECT_EQ(g_TechniqueNames[static_cast<std::size_t>(engine.shaderIndex)],
              "DuoChannel_PictureInPicture_3in1");
    // Channel 0 fills the screen behind the inset windows.
    EXPECT_TRUE(Near(Frame(engine, 0.5f, 0.5f), kRed)) << Hex(Frame(engine));
    EXPECT_EQ(engine.effect->GetCurrentTechnique(), "ColorControls");
}

// The YUY2 channel's texture is 736 wide, its target only the picture's 720.
TEST_F(EngineTest, RenderTargetsTakeThePictureSizes) {
    EngineMedia& m = Media2();
    const std::string files[4] = {m.rgb640(), m.yuv720(), m.yuv352(), m.rgb1280()};
    for (int c = 0; c < 4; ++c)
        g_Database.ExecuteFormat("UPDATE tb_control SET path = %s WHERE channel = %d",
                                 SqlText(files[c]).c_str(), c);
    VideoEngine& engine = Start();
    const int widths[4] = {640, 720, 352, 1280};
    const int heights[4] = {480, 576, 288, 720};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(engine.channelSurface[c]->Width(), widths[c]) << c;
        EXPECT_EQ(engine.channelSurface[c]->Height(), heights[c]) << c;
    }
    EXPECT_EQ(engine.sourceWidth[1], 720);
    gfx::SurfaceDesc video{};
    engine.videoTexture[1]->GetLevelDesc(0, &video);
    EXPECT_EQ(video.width, 736);
    EXPECT_EQ(engine.compositeSurface->Width(), 1280);
    EXPECT_EQ(engine.compositeSurface->Height(), 720);
}

// A stream that changes its frame size while it plays (two frames of 720x576 red, then 352x288
// green, half a second apart): the frame that remakes the channel shows the old picture or the new
// one, never the new texture before anything was written into it; then the new size fills the
// screen.
TEST_F(EngineTest, AFrameSizeChangeShowsNoEmptyPictureAndThenTheNewSize) {
    const std::string clip = dir_ / "sizes.mp4";
    MakeOrAbort("concat name=c ! x264enc speed-preset=ultrafast tune=zerolatency ! h264parse ! "
                "mp4mux ! filesink location=" +
                clip +
                " videotestsrc num-buffers=2 pattern=solid-color foreground-color=" + Hex(kRed) +
                " ! video/x-raw,format=I420,width=720,height=576,framerate=2/1 ! c. "
                "videotestsrc num-buffers=6 pattern=solid-color foreground-color=" +
                Hex(kGreen) + " ! video/x-raw,format=I420,width=352,height=288,framerate=2/1 ! c.");
    g_Database.ExecuteFormat("UPDATE tb_control SET path = %s WHERE channel = 0",
                             SqlText(clip).c_str());
    SelectTechnique("SoloChannel_1");
    VideoEngine& engine = Start();
    EXPECT_TRUE(Near(Frame(engine), kRed)) << Hex(Frame(engine));
    const gint64 deadline = g_get_monotonic_time() + 20 * G_TIME_SPAN_SECOND;
    std::uint32_t atRemake = 0;
    while (engine.sourceWidth[0] != 352 && g_get_monotonic_time() < deadline)
        atRemake = Frame(engine);
    ASSERT_EQ(engine.sourceWidth[0], 352);
    EXPECT_TRUE(Near(atRemake, kRed) || Near(atRemake, kGreen)) << Hex(atRemake);
    std::uint32_t later = atRemake;
    while (!Near(later, kGreen) && g_get_monotonic_time() < deadline)
        later = Frame(engine, 0.9f, 0.9f);
    EXPECT_TRUE(Near(later, kGreen)) << Hex(later);
    gfx::SurfaceDesc video{};
    engine.videoTexture[0]->GetLevelDesc(0, &video);
    EXPECT_EQ(video.width, 352);
    EXPECT_EQ(engine.channelSurface[0]->Width(), 352);
    EXPECT_EQ(engine.channelSurface[0]->Height(), 288);
}

TEST_F(EngineTest, ChannelWithoutNewFrameIsNotDrawnAgain) {
    VideoEngine& engine = Start();
    Frame(engine);
    const long shown = engine.FramesShown(1);
    EXPECT_EQ(shown, 1); // a still image has one frame
    Frame(engine);
    Frame(engine);
    EXPECT_EQ(engine.FramesShown(1), shown);
    EXPECT_TRUE(Near(Frame(engine, 0.5f, 0.5f), kRed)); // its target still holds the picture
}

TEST_F(EngineTest, ChannelWithoutGraphIsBlackAndNotPolled) {
    SelectTechnique("SoloChannel_1");
    VideoEngine& engine = Start();
    EXPECT_TRUE(Near(Frame(engine), kRed));
    engine.graph[0].reset();
    EXPECT_TRUE(Near(Frame(engine), 0xFF000000u)) << Hex(Frame(engine));
    engine.effect.reset();
    EXPECT_TRUE(Near(Frame(engine), 0xFF000000u));
}

} // namespace
