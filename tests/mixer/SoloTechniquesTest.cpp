// The turned and filtered solo techniques: each turn puts the first channel's quadrants where the
// turn takes them (fitted inside, black beside it), the turning blend follows alpha and Timer,
// and each colour filter, edge, blur, grain and box filter does to known input what its name says.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MixerFixtures.h"

namespace {

using namespace mixertest;

constexpr std::uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                        kYellow = 0xFFFFFF00u;
constexpr std::uint32_t kSamplerColours[4] = {0xFFC03010u, 0xFF10C030u, 0xFF3010C0u, 0xFFE0E020u};
const char* const kSamplers[4] = {"SamplerTex0", "SamplerTex1", "SamplerTex2", "SamplerTex3"};

// The first channel's test picture: red, green over blue, yellow.
std::uint32_t Quadrant(int x, int y, int width, int height) {
    const bool right = x >= width / 2;
    const bool bottom = y >= height / 2;
    return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
}

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, float t) {
    const auto channel = [&](int shift) {
        return static_cast<unsigned>(
            std::lround(Channel(a, shift) * (1 - t) + Channel(b, shift) * t));
    };
    return gfx::ColorArgb(0xFF, channel(16), channel(8), channel(0));
}

class SoloTechniques : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        effect_ = LoadMixerEffect(gl_.device());
        ASSERT_NE(effect_, nullptr);
        for (int j = 0; j < 4; ++j) {
            Bind(j, SolidTexture(gl_.device(), 8, 8, kSamplerColours[j]));
        }
        effect_->SetFloat("g_fAlpha", 1.0f);
        effect_->SetFloat("Timer", 0.0f);
    }
    void Bind(int sampler, std::unique_ptr<gfx::Texture> texture) {
        channels_[sampler] = std::move(texture);
        ASSERT_EQ(effect_->SetTexture(kSamplers[sampler], channels_[sampler].get()), S_OK);
    }
    // The first channel, width x height, from a pixel function; UvBase made for its size, as the
    // engine makes it for the last channel built.
    void BindFirst(int width, int height, const std::function<std::uint32_t(int, int)>& pixel) {
        auto texture = SolidTexture(gl_.device(), width, height, 0);
        gfxtest::FillTexture(*texture, pixel);
        Bind(0, std::move(texture));
        SetUvBase(*effect_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        quadWidth_ = width;
        quadHeight_ = height;
    }
    std::vector<std::uint32_t> Draw(const std::string& technique, int width, int height) {
        EXPECT_EQ(effect_->SetTechnique(technique), S_OK) << effect_->GetLastErrors();
        return DrawPass(gl_, *effect_, width, height, quadWidth_, quadHeight_);
    }

    GlTestContext gl_{8, 8};
    std::unique_ptr<gfx::Effect> effect_;
    std::unique_ptr<gfx::Texture> channels_[4];
    int quadWidth_ = 8;
    int quadHeight_ = 8;
};

std::uint32_t At(const std::vector<std::uint32_t>& pixels, int width, int x, int y) {
    return pixels[static_cast<std::size_t>(y * width + x)];
}

// A turn: the source's quadrant shown in each quadrant of the turned picture (top left, top
// right, bottom left, bottom right) and the columns the picture fills (black beside it).
struct Turn {
    const char* name;
    const char* technique;
    int sourceWidth, sourceHeight, width, height;
    int boxLeft, boxWidth;
    std::uint32_t shown[4];
};

void PrintTo(const Turn& t, std::ostream* out) {
    *out << t.name;
}

class SoloTurnTest : public SoloTechniques, public ::testing::WithParamInterface<Turn> {};

TEST_P(SoloTurnTest, PutsEachQuadrantWhereTheTurnTakesIt) {
    const Turn& t = GetParam();
    BindFirst(t.sourceWidth, t.sourceHeight,
              [&](int x, int y) { return Quadrant(x, y, t.sourceWidth, t.sourceHeight); });
    const auto pixels = Draw(t.technique, t.width, t.height);
    const int boxRight = t.boxLeft + t.boxWidth;
    const int middle = t.boxLeft + t.boxWidth / 2;
    int checked = 0;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            // Pixels next to a border blend two sides.
            const auto near = [](int a, int line) { return a >= line - 1 && a <= line; };
            if (near(x, t.boxLeft) || near(x, boxRight) || near(x, middle) ||
                near(y, t.height / 2)) {
                continue;
            }
            std::uint32_t want = kBlack;
            if (x >= t.boxLeft && x < boxRight) {
                want = t.shown[(y < t.height / 2 ? 0 : 2) + (x < middle ? 0 : 1)];
            }
            ASSERT_LE(Distance(At(pixels, t.width, x, y), want), 3)
                << x << "," << y << ": " << std::hex << At(pixels, t.width, x, y);
            ++checked;
        }
    }
    EXPECT_GT(checked, t.width * t.height / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoloTurnTest,
    ::testing::Values(
        // Left is counter-clockwise: the top right corner comes to the top left.
        Turn{"Left90", "SoloChannelYX_90", 16, 16, 16, 16, 0, 16, {kGreen, kYellow, kRed, kBlue}},
        Turn{"Right90", "SoloChannelYX_270", 16, 16, 16, 16, 0, 16, {kBlue, kRed, kYellow, kGreen}},
        Turn{"Half", "SoloChannelYX_180", 16, 16, 16, 16, 0, 16, {kYellow, kBlue, kGreen, kRed}},
        // A square picture in a wide composite stays square, black left and right.
        Turn{"Left90Wide",
             "SoloChannelYX_90",
             16,
             16,
             32,
             16,
             8,
             16,
             {kGreen, kYellow, kRed, kBlue}},
        Turn{"Right90Wide",
             "SoloChannelYX_270",
             16,
             16,
             32,
             16,
             8,
             16,
             {kBlue, kRed, kYellow, kGreen}},
        // A wide picture turned stands upright: half as wide as high, a quarter of the width.
        Turn{"Left90WidePicture",
             "SoloChannelYX_90",
             32,
             16,
             32,
             16,
             12,
             8,
             {kGreen, kYellow, kRed, kBlue}},
        Turn{"Right90WidePicture",
             "SoloChannelYX_270",
             32,
             16,
             32,
             16,
             12,
             8,
             {kBlue, kRed, kYellow, kGreen}},
        // Half a turn keeps the shape: the whole composite, no black.
        Turn{"HalfWide",
             "SoloChannelYX_180",
             16,
             16,
             32,
             16,
             0,
             32,
             {kYellow, kBlue, kGreen, kRed}}),
    [](const auto& info) { return std::string(info.param.name); });

// The turning blend on a 64 x 64 composite: the first channel's picture (its diagonal the
// composite's side, 45 pixels square) over the second, solid, channel.
struct Turning {
    const char* name;
    float alpha, timer;
    int x, y;
    std::uint32_t expected;
};

void PrintTo(const Turning& t, std::ostream* out) {
    *out << t.name;
}

class SoloTurningTest : public SoloTechniques, public ::testing::WithParamInterface<Turning> {};

TEST_P(SoloTurningTest, BlendsTheTurnedPictureOverTheSecondChannel) {
    const Turning& t = GetParam();
    BindFirst(16, 16, [](int x, int y) { return Quadrant(x, y, 16, 16); });
    effect_->SetFloat("g_fAlpha", t.alpha);
    effect_->SetFloat("Timer", t.timer);
    const auto pixels = Draw("SoloChannelYX_Alpha", 64, 64);
    EXPECT_LE(Distance(At(pixels, 64, t.x, t.y), t.expected), 3)
        << std::hex << At(pixels, 64, t.x, t.y);
    // The composite's corners lie outside the picture at every angle.
    for (int corner : {0, 63}) {
        EXPECT_EQ(At(pixels, 64, corner, corner), kSamplerColours[1]);
        EXPECT_EQ(At(pixels, 64, corner, 63 - corner), kSamplerColours[1]);
    }
}

const std::uint32_t kSecond = kSamplerColours[1];

INSTANTIATE_TEST_SUITE_P(
    Cases, SoloTurningTest,
    ::testing::Values(Turning{"NoAlphaShowsTheSecond", 0.0f, 0.0f, 22, 22, kSecond},
                      Turning{"NoAlphaShowsTheSecondTurned", 0.0f, 3.0f, 41, 41, kSecond},
                      Turning{"UprightTopLeft", 1.0f, 0.0f, 22, 22, kRed},
                      Turning{"UprightTopRight", 1.0f, 0.0f, 41, 22, kGreen},
                      Turning{"UprightBottomLeft", 1.0f, 0.0f, 22, 41, kBlue},
                      Turning{"UprightBottomRight", 1.0f, 0.0f, 41, 41, kYellow},
                      Turning{"HalfAlpha", 0.5f, 0.0f, 22, 22, Mix(kSecond, kRed, 0.5f)},
                      // Two seconds: a quarter turn clockwise, the bottom left comes to the top.
                      Turning{"QuarterTurnTopLeft", 1.0f, 2.0f, 22, 22, kBlue},
                      Turning{"QuarterTurnTopRight", 1.0f, 2.0f, 41, 22, kRed},
                      Turning{"QuarterTurnBottomRight", 1.0f, 2.0f, 41, 41, kGreen},
                      Turning{"HalfTurnTopLeft", 1.0f, 4.0f, 22, 22, kYellow},
                      Turning{"WholeTurnTopLeft", 1.0f, 8.0f, 22, 22, kRed},
                      // Inside the upright square, outside the diamond of an eighth turn.
                      Turning{"UprightCorner", 1.0f, 0.0f, 12, 12, kRed},
                      Turning{"EighthTurnCorner", 1.0f, 1.0f, 12, 12, kSecond}),
    [](const auto& info) { return std::string(info.param.name); });

// A filter applied to a solid first channel.
struct Filter {
    const char* name;
    const char* technique;
    std::uint32_t input;
    std::uint32_t expected;
};

void PrintTo(const Filter& f, std::ostream* out) {
    *out << f.name;
}

class SoloFilterTest : public SoloTechniques, public ::testing::WithParamInterface<Filter> {};

TEST_P(SoloFilterTest, TurnsAKnownColourIntoTheNamedOne) {
    const Filter& f = GetParam();
    BindFirst(16, 16, [&](int, int) { return f.input; });
    for (std::uint32_t pixel : Draw(f.technique, 24, 16)) {
        ASSERT_LE(Distance(pixel, f.expected), 2) << std::hex << pixel;
    }
}

constexpr std::uint32_t kMixed = 0xFFC03010u;         // 192, 48, 16: luma 87.4
constexpr std::uint32_t kJustUnderHalf = 0xFF967864u; // 150, 120, 100: luma 126.7
constexpr std::uint32_t kJustOverHalf = 0xFF967B64u;  // 150, 123, 100: luma 128.5

INSTANTIATE_TEST_SUITE_P(
    Cases, SoloFilterTest,
    ::testing::Values(
        Filter{"NegativeMixed", "SoloChannel_Negative_1", kMixed, 0xFF3FCFEFu},
        Filter{"NegativeBlack", "SoloChannel_Negative_1", kBlack, kWhite},
        Filter{"BlackWhiteMixed", "SoloChannel_BlackWhite_1", kMixed, 0xFF575757u},
        Filter{"BlackWhiteGreen", "SoloChannel_BlackWhite_1", kGreen, 0xFF969696u},
        Filter{"BinaryJustUnderHalf", "SoloChannel_BinaryThreshold_1", kJustUnderHalf, kBlack},
        Filter{"BinaryJustOverHalf", "SoloChannel_BinaryThreshold_1", kJustOverHalf, kWhite},
        Filter{"BinaryDark", "SoloChannel_BinaryThreshold_1", kMixed, kBlack},
        Filter{"ContinuousJustUnderHalf", "SoloChannel_ContinuousThreshold_1", kJustUnderHalf,
               0xFF7C7C7Cu},
        Filter{"ContinuousJustOverHalf", "SoloChannel_ContinuousThreshold_1", kJustOverHalf,
               0xFF838383u},
        Filter{"ContinuousLowRamp", "SoloChannel_ContinuousThreshold_1", 0xFF666666u, 0xFF282828u},
        Filter{"ContinuousHighRamp", "SoloChannel_ContinuousThreshold_1", 0xFF999999u, 0xFFD7D7D7u},
        Filter{"ContinuousDark", "SoloChannel_ContinuousThreshold_1", 0xFF4C4C4Cu, kBlack},
        Filter{"ContinuousBright", "SoloChannel_ContinuousThreshold_1", 0xFFB4B4B4u, kWhite},
        Filter{"SepiaMixed", "SoloChannel_SepiaTone_1", kMixed, 0xFF736750u},
        Filter{"SepiaWhite", "SoloChannel_SepiaTone_1", kWhite, 0xFFFFFFEFu},
        Filter{"GbrMixed", "SoloChannel_RGB2GBR_1", kMixed, 0xFF3010C0u},
        Filter{"GrbMixed", "SoloChannel_RGB2GRB_1", kMixed, 0xFF30C010u},
        Filter{"RbgMixed", "SoloChannel_RGB2RBG_1", kMixed, 0xFFC01030u},
        Filter{"BgrMixed", "SoloChannel_RGB2BGR_1", kMixed, 0xFF1030C0u},
        Filter{"GbrRed", "SoloChannel_RGB2GBR_1", kRed, kBlue},
        Filter{"BgrRed", "SoloChannel_RGB2BGR_1", kRed, kBlue},
        Filter{"GrbRed", "SoloChannel_RGB2GRB_1", kRed, kGreen},
        Filter{"RbgRed", "SoloChannel_RGB2RBG_1", kRed, kRed},
        Filter{"EdgeOfFlat", "SoloChannel_Edge_1", kMixed, kBlack},
        Filter{"BlurOfFlat", "SoloChannel_Gaussian_1", kMixed, kMixed},
        Filter{"BilinearOfFlat", "SoloChannel_Bilinear_1", kMixed, kMixed}),
    [](const auto& info) { return std::string(info.param.name); });

// A step from black to white at the middle of a 32 x 32 first channel, across x or across y.
struct Step {
    const char* name;
    bool acrossY;
};

void PrintTo(const Step& s, std::ostream* out) {
    *out << s.name;
}

class SoloStepTest : public SoloTechniques, public ::testing::WithParamInterface<Step> {
protected:
    // The values along a line across the step (the red channel; the picture is grey).
    // With `line`, a white line one pixel wide at 16 on black instead of the step.
    std::vector<int> Profile(const std::string& technique, bool line = false) {
        const bool acrossY = GetParam().acrossY;
        BindFirst(32, 32, [&](int x, int y) {
            const int at = acrossY ? y : x;
            return (line ? at == 16 : at >= 16) ? kWhite : kBlack;
        });
        const auto pixels = Draw(technique, 32, 32);
        std::vector<int> profile;
        for (int i = 0; i < 32; ++i) {
            profile.push_back(Channel(acrossY ? At(pixels, 32, 10, i) : At(pixels, 32, i, 10), 16));
        }
        return profile;
    }
};

TEST_P(SoloStepTest, EdgeIsBrightOnTheStepAndDarkAwayFromIt) {
    const auto profile = Profile("SoloChannel_Edge_1");
    EXPECT_GE(profile[15], 200);
    EXPECT_GE(profile[16], 200);
    for (int i : {0, 5, 14, 17, 26, 31}) {
        EXPECT_LE(profile[i], 3) << i;
    }
}

TEST_P(SoloStepTest, BlurTurnsTheStepIntoARamp) {
    const auto profile = Profile("SoloChannel_Gaussian_1");
    for (int i = 1; i < 32; ++i) {
        EXPECT_GE(profile[i], profile[i - 1]) << i;
    }
    int between = 0;
    for (int value : profile) {
        between += value > 10 && value < 245 ? 1 : 0;
    }
    EXPECT_GE(between, 6) << "a ramp several pixels wide";
    EXPECT_LT(profile[14], 128);
    EXPECT_GT(profile[17], 128);
    for (int i : {0, 8}) {
        EXPECT_LE(profile[i], 2) << i;
        EXPECT_GE(profile[31 - i], 253) << 31 - i;
    }
    // Centred on the step: no shift of the picture.
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(profile[15 - i] + profile[16 + i], 255, 3) << i;
    }
}

TEST_P(SoloStepTest, BlurSmearsAThinLineWithoutGaps) {
    const auto profile = Profile("SoloChannel_Gaussian_1", true);
    for (int i = 1; i < 32; ++i) {
        if (i <= 16) {
            EXPECT_GE(profile[i], profile[i - 1]) << i;
        } else {
            EXPECT_LE(profile[i], profile[i - 1]) << i;
        }
    }
    for (int i = 13; i <= 19; ++i) {
        EXPECT_GE(profile[i], 10) << i;
    }
    EXPECT_LT(profile[16], 128) << "spread, not kept";
}

TEST_P(SoloStepTest, BilinearSoftensTheStepByAPixelEachSide) {
    const auto profile = Profile("SoloChannel_Bilinear_1");
    EXPECT_LE(profile[14], 2);
    EXPECT_NEAR(profile[15], 128, 3);
    EXPECT_NEAR(profile[16], 128, 3);
    EXPECT_GE(profile[17], 253);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoloStepTest,
                         ::testing::Values(Step{"AcrossX", false}, Step{"AcrossY", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoloTechniques, NoiseMovesWithTimerAndKeepsThePictureOnAverage) {
    constexpr std::uint32_t kGrey = 0xFF808080u;
    BindFirst(64, 64, [](int, int) { return kGrey; });
    std::vector<std::uint32_t> frames[2];
    const float timers[2] = {1.0f, 2.0f};
    for (int i = 0; i < 2; ++i) {
        effect_->SetFloat("Timer", timers[i]);
        frames[i] = Draw("SoloChannel_Noise_1", 64, 64);
        double sum = 0, spread = 0;
        for (std::uint32_t pixel : frames[i]) {
            ASSERT_LE(Distance(pixel, kGrey), 42) << std::hex << pixel;
            sum += Channel(pixel, 16);
            spread += std::abs(Channel(pixel, 16) - 128);
        }
        const double count = static_cast<double>(frames[i].size());
        EXPECT_NEAR(sum / count, 128.0, 2.0) << timers[i];
        EXPECT_GE(spread / count, 6.0) << "grain that shows";
    }
    int changed = 0;
    for (std::size_t p = 0; p < frames[0].size(); ++p) {
        changed += frames[0][p] != frames[1][p] ? 1 : 0;
    }
    EXPECT_GT(changed, static_cast<int>(frames[0].size()) / 2);
}

} // namespace
