// The engine's frame on the real GL device with real channels: which channel each sampler shows,
// what an empty technique list or a short sampler table draws, the render-target sizes, the
// filters' texel sizes, and that a channel without a new frame is not drawn again.
#include "EngineFixtures.h"

#include <thread>

#include "mixer/MixerParameters.h"
#include "platform/framework/Framework.h"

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

// The last pass of the frame: the colour pass after the three stages; the composition itself when
// it draws straight into the back buffer.
TEST_F(EngineTest, DefaultShowTechniqueDrawsThePictureInPicture) {
    VideoEngine& engine = Start();
    EXPECT_EQ(g_TechniqueNames[static_cast<std::size_t>(engine.shaderIndex)],
              "DuoChannel_PictureInPicture_3in1");
    for (bool reference : {true, false}) {
        engine.referenceMixer = reference;
        // Channel 0 fills the screen behind the inset windows.
        EXPECT_TRUE(Near(Frame(engine, 0.5f, 0.5f), kRed)) << Hex(Frame(engine));
        EXPECT_EQ(engine.effect->GetCurrentTechnique(),
                  reference ? "ColorControls" : "DuoChannel_PictureInPicture_3in1");
    }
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
// green, half a second apart; all key frames, so that no frame is decoded against a picture of the
// other size): the frame that remakes the channel shows the old picture or the new one, never the
// new texture before anything was written into it, and every frame before it the old picture; then
// the new size fills the screen. On a loaded machine the new size may reach the renderer before
// the first frame is drawn, which makes that frame the one that remakes the channel: the second
// case makes it so.
class FrameSizeChangeTest : public EngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FrameSizeChangeTest, AFrameSizeChangeShowsNoEmptyPictureAndThenTheNewSize) {
    const bool newSizeBeforeFirstFrame = GetParam();
    const std::string clip = dir_ / "sizes.mp4";
    MakeOrAbort("concat name=c ! x264enc speed-preset=ultrafast tune=zerolatency key-int-max=1 ! "
                "h264parse ! mp4mux ! filesink location=" +
                clip +
                " videotestsrc num-buffers=2 pattern=solid-color foreground-color=" + Hex(kRed) +
                " ! video/x-raw,format=I420,width=720,height=576,framerate=2/1 ! c. "
                "videotestsrc num-buffers=6 pattern=solid-color foreground-color=" +
                Hex(kGreen) + " ! video/x-raw,format=I420,width=352,height=288,framerate=2/1 ! c.");
    g_Database.ExecuteFormat("UPDATE tb_control SET path = %s WHERE channel = 0",
                             SqlText(clip).c_str());
    SelectTechnique("SoloChannel_1");
    VideoEngine& engine = Start();
    const gint64 deadline = g_get_monotonic_time() + 20 * G_TIME_SPAN_SECOND;
    if (newSizeBeforeFirstFrame)
        while (engine.graph[0]->renderer->videoWidth != 352 && g_get_monotonic_time() < deadline)
            std::this_thread::yield();
    std::uint32_t atRemake = 0;
    do {
        atRemake = Frame(engine);
        if (engine.sourceWidth[0] != 352) {
            ASSERT_TRUE(Near(atRemake, kRed)) << Hex(atRemake);
        }
    } while (engine.sourceWidth[0] != 352 && g_get_monotonic_time() < deadline);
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

INSTANTIATE_TEST_SUITE_P(, FrameSizeChangeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "NewSizeBeforeTheFirstFrame"
                                               : "FramesFromTheStart";
                         });

// A playlist that moves to a larger file makes the composite as large, so the new picture is not
// drawn through the smaller one's target; a smaller file after it keeps the composite.
TEST_F(EngineTest, CompositeGrowsWhenAPlaylistMovesToALargerFile) {
    SetPlaylist(0, {Media2().rgb640(), Media2().rgb1280(), Media2().solid(0)});
    VideoEngine& engine = Start();
    EXPECT_EQ(engine.compositeSurface->Width(), 640);
    EXPECT_EQ(engine.compositeSurface->Height(), 480);
    for (int step = 0; step < 2; ++step) {
        EndStills(engine);
        EXPECT_EQ(engine.compositeSurface->Width(), 1280) << step;
        EXPECT_EQ(engine.compositeSurface->Height(), 720) << step;
    }
    EXPECT_TRUE(Near(Frame(engine, 0.3f, 0.5f), kRed)) << Hex(Frame(engine, 0.3f, 0.5f));
}

struct FilterCase {
    const char* technique;
    int samplerChannel[4];
};

void PrintTo(const FilterCase& row, std::ostream* out) {
    *out << row.technique;
}

class ChannelFilterTest : public EngineTest, public ::testing::WithParamInterface<FilterCase> {
protected:
    // The composite the technique draws from red and green squares on channel 1 and pure green
    // on channel 3, with `lastChannel` on channel 4, whose quad is made last.
    std::vector<std::uint32_t> Composite(const std::string& lastChannel) {
        const FilterCase& row = GetParam();
        const std::string files[4] = {Media2().checkers640(), Media2().solid(3), Media2().solid(1),
                                      lastChannel};
        for (int c = 0; c < 4; ++c)
            g_Database.ExecuteFormat("UPDATE tb_control SET path = %s WHERE channel = %d",
                                     SqlText(files[c]).c_str(), c);
        SelectTechnique(row.technique);
        VideoEngine& engine = Start();
        for (int j = 0; j < 4; ++j)
            g_nSamplerChannel[j] = row.samplerChannel[j];
        Frame(engine);
        auto composite = gl_.Read(engine.compositeSurface);
        delete g_pVideoEngine;
        g_pVideoEngine = nullptr;
        g_TechniqueNames.clear();
        return composite;
    }
};

// Blur, edges, softening and a keyed background's defocus step by the texels of the channel they
// filter, and every composition samples the channels at the composite's pixel centres: a small
// picture on channel 4, whose quad is made last, changes nothing of them.
TEST_P(ChannelFilterTest, TakesTheTexelSizeOfTheChannelItFilters) {
    const auto sameSize = Composite(Media2().checkers640());
    const auto small = Composite(Media2().small160());
    ASSERT_EQ(sameSize.size(), 640u * 480u);
    ASSERT_EQ(small.size(), sameSize.size());
    int differing = 0;
    for (std::size_t i = 0; i < small.size(); ++i)
        differing += Near(small[i], sameSize[i], 2) ? 0 : 1;
    EXPECT_EQ(differing, 0) << GetParam().technique;
}

INSTANTIATE_TEST_SUITE_P(, ChannelFilterTest,
                         ::testing::Values(FilterCase{"SoloChannel_1", {0, 1, 2, 3}},
                                           FilterCase{"SoloChannel_Gaussian_1", {0, 1, 2, 3}},
                                           FilterCase{"SoloChannel_Bilinear_1", {0, 1, 2, 3}},
                                           FilterCase{"SoloChannel_Edge_1", {0, 1, 2, 3}},
                                           FilterCase{"DuoChannel_ChromaKey_Green_DOF_Sepia",
                                                      {2, 0, 1, 3}}),
                         [](const auto& info) { return std::string(info.param.technique); });

class TimerTest : public EngineTest, public ::testing::WithParamInterface<double> {};

// After days of application time "Timer" still moves a sixtieth of a second a frame (a float of
// the time itself would move in steps of a quarter second after 30 days), wrapping where every
// animation of the effect joins up.
TEST_P(TimerTest, MovesSmoothlyAfterDaysOfApplicationTime) {
    namespace fw = framework;
    double now = 0.0;
    fw::SetClock([&] { return now; });
    ASSERT_TRUE(StartUp());
    VideoEngine& engine = *g_pVideoEngine;
    gfx::Device* built = nullptr;
    fw::SetCallbackDeviceReset([&](gfx::Device& device, const fw::BackBufferDesc&) {
        built = &device;
        return engine.BuildChannels(device);
    });
    fw::SetCallbackDeviceLost([&] { engine.SaveAndRelease(*built); });
    std::vector<float> timers;
    fw::SetCallbackFrameMove([&](gfx::Device&, double, float) { now += 1.0 / 60; });
    fw::SetCallbackFrameRender([&](gfx::Device& device, double, float) {
        ASSERT_EQ(device.BeginScene(), S_OK);
        engine.Render(device);
        device.EndScene();
        float timer = -1.0f;
        engine.effect->GetFloatArray("Timer", &timer, 1);
        timers.push_back(timer);
    });
    fw::Options options;
    options.headless = true;
    options.frames = 12;
    options.width = 64;
    options.height = 48;
    ASSERT_EQ(fw::Init(options), S_OK);
    ASSERT_EQ(fw::CreateWindow("timer", 0, 0), S_OK);
    ASSERT_EQ(fw::CreateDevice(0, true, 64, 48, nullptr, nullptr), S_OK);
    now = GetParam();
    EXPECT_EQ(fw::MainLoop(), 0);
    fw::SetClock(nullptr);
    ASSERT_EQ(timers.size(), 12u);
    int wraps = 0;
    for (std::size_t i = 1; i < timers.size(); ++i) {
        const float step = timers[i] - timers[i - 1];
        if (step < 0.0f) {
            ++wraps;
            EXPECT_LT(timers[i], 0.1f) << i;
        } else {
            EXPECT_NEAR(step, 1.0f / 60, 1e-4) << i;
        }
        EXPECT_GE(timers[i], 0.0f);
        EXPECT_LT(timers[i], kTimerPeriodSeconds);
    }
    EXPECT_EQ(wraps, 1);
}

// 30 and 365 days, a tenth of a second before a whole number of periods.
INSTANTIATE_TEST_SUITE_P(, TimerTest, ::testing::Values(30 * 86400.0 - 0.1, 365 * 86400.0 - 0.1),
                         [](const auto& info) { return info.index == 0 ? "30days" : "365days"; });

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

// The one-pass frame against the three stages on the engine's own channels: RGB and YUV pictures
// of four sizes (the composite larger than the back buffer, so the colour pass still scales it),
// patterns that stand still so both frames see the same pictures, before and after a reset.
TEST_F(EngineTest, OnePassFrameDrawsTheThreeStagesPictureBeforeAndAfterAReset) {
    EngineMedia& m = Media2();
    const std::string files[4] = {
        m.checkers640(), Mp4(dir_ / "bars.mp4", "pattern=smpte", 3, 720, 576),
        Mp4(dir_ / "checkers.mp4", "pattern=checkers-4", 3, 352, 288), m.rgb1280()};
    for (int c = 0; c < 4; ++c)
        g_Database.ExecuteFormat("UPDATE tb_control SET path = %s WHERE channel = %d",
                                 SqlText(files[c]).c_str(), c);
    VideoEngine& engine = Start();
    const auto screen = [&](bool reference) {
        engine.referenceMixer = reference;
        Frame(engine);
        gfx::Surface* back = nullptr;
        gl_.device().GetBackBuffer(&back);
        return gl_.Read(back);
    };
    const char* techniques[] = {"DuoChannel_PictureInPicture_3in1",
                                "QuadChannel_QuadScreen_1",
                                "DuoChannel_Fade",
                                "SoloChannelYX_90",
                                "SoloChannel_Edge_1",
                                "TrioChannel_Mask"};
    for (int round = 0; round < 2; ++round) {
        for (int c = 0; c < 4; ++c)
            engine.playState[c] = 1;
        engine.ResumeChannels();
        for (const char* technique : techniques) {
            engine.shaderIndex = TechniqueIndex(technique);
            // Compared only when no channel wrote a frame between the two (the clips end at
            // their third frame, so the pictures soon stand still).
            std::vector<std::uint32_t> stages, fused;
            for (int attempt = 0; attempt < 50; ++attempt) {
                const auto written = [&] {
                    long sum = 0;
                    for (int c = 0; c < 4; ++c)
                        sum += engine.graph[c]->renderer->FramesWritten();
                    return sum;
                };
                const long before = written();
                stages = screen(true);
                fused = screen(false);
                if (written() == before)
                    break;
            }
            ASSERT_EQ(stages.size(), fused.size());
            int worst = 0;
            std::size_t at = 0;
            for (std::size_t i = 0; i < stages.size(); ++i) {
                const int distance = Distance(stages[i], fused[i]);
                if (distance > worst) {
                    worst = distance;
                    at = i;
                }
            }
            EXPECT_LE(worst, 1) << technique << " round " << round << " at " << at << ": "
                                << Hex(stages[at]) << " " << Hex(fused[at]);
        }
        engine.SaveAndRelease(gl_.device());
        ASSERT_EQ(engine.BuildChannels(gl_.device()), S_OK);
    }
}
