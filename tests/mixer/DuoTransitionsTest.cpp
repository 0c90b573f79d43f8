// The duo transitions drawn from solid and patterned channels: the fade's blend, the wipes and
// curtains at chosen moments of their 12-second cycle, the chroma keys' cut and spill suppression,
// and the defocused, toned backgrounds of the depth-of-field keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "MixerFixtures.h"
#include "mixer/MixerParameters.h"

namespace {

using namespace mixertest;

constexpr int kWidth = 64;
constexpr int kHeight = 32;
constexpr float kWipeSoft = 0.07f;
constexpr std::uint32_t kFirst = 0xFFC03010u, kSecond = 0xFF3010C0u, kThird = 0xFF20A0A0u;
constexpr std::uint32_t kPureGreen = 0xFF00FF00u, kPureBlue = 0xFF0000FFu, kRed = 0xFFFF0000u,
                        kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

// Where a sweep stands at a Timer value: a 12 s triangle wave eased by smoothstep.
struct Moment {
    float timer;
    float phase;
};
constexpr Moment kMoments[] = {{0, 0}, {2, 7 / 27.0f}, {3, 0.5f},
                               {6, 1}, {9, 0.5f},      {10, 7 / 27.0f}};

std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, float t) {
    std::uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        const float v = static_cast<float>(Channel(a, shift)) * (1 - t) +
                        static_cast<float>(Channel(b, shift)) * t;
        out |= static_cast<std::uint32_t>(std::lround(v)) << shift;
    }
    return out;
}

class DuoTransitions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        effect_ = LoadMixerEffect(gl_.device());
        ASSERT_NE(effect_, nullptr);
        // The values the engine sets for every composition.
        effect_->SetFloat("Fade", 0.5f);
        effect_->SetFloat("Wipe", 0.5f);
        effect_->SetFloat("WipeSoft", kWipeSoft);
        effect_->SetFloat("Angle", 0.0f);
        effect_->SetFloat("Slant", 0.18f);
        effect_->SetFloat("g_fAlpha", 0.5f);
        SetUvBase(*effect_, kWidth, kHeight);
    }
    // Channel targets of the composite's size: first(x, y) and second(x, y) give their pixels.
    void Bind(const std::function<std::uint32_t(int, int)>& first,
              const std::function<std::uint32_t(int, int)>& second) {
        samplers_[0] = SolidTexture(gl_.device(), kWidth, kHeight, 0);
        samplers_[1] = SolidTexture(gl_.device(), kWidth, kHeight, 0);
        gfxtest::FillTexture(*samplers_[0], first);
        gfxtest::FillTexture(*samplers_[1], second);
        ASSERT_EQ(effect_->SetTexture("SamplerTex0", samplers_[0].get()), S_OK);
        ASSERT_EQ(effect_->SetTexture("SamplerTex1", samplers_[1].get()), S_OK);
    }
    void BindSolid(std::uint32_t first, std::uint32_t second) {
        Bind([first](int, int) { return first; }, [second](int, int) { return second; });
    }
    std::vector<std::uint32_t> Draw(const char* technique, float timer) {
        EXPECT_EQ(effect_->SetTechnique(technique), S_OK) << effect_->GetLastErrors();
        effect_->SetFloat("Timer", timer);
        return DrawPass(gl_, *effect_, kWidth, kHeight);
    }
    static std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(y * kWidth + x)];
    }

    GlTestContext gl_{8, 8};
    std::unique_ptr<gfx::Effect> effect_;
    std::unique_ptr<gfx::Texture> samplers_[2];
};

TEST_F(DuoTransitions, FadeBlendsTheTwoChannelsByAlpha) {
    BindSolid(kFirst, kSecond);
    for (float alpha : {0.0f, 0.25f, 0.5f, 1.0f}) {
        effect_->SetFloat("g_fAlpha", alpha);
        const std::uint32_t want = Lerp(kFirst, kSecond, alpha);
        for (std::uint32_t pixel : Draw("DuoChannel_Fade", 4.0f)) {
            ASSERT_LE(Distance(pixel, want), 2) << alpha << ": " << std::hex << pixel;
        }
    }
}

// A row or column of the composite, walked from (x, y) in steps of (dx, dy).
struct Line {
    int x, y, dx, dy, length;
};

// Along a line: how many leading pixels are nearer the second channel than the first, and how
// many are a blend of both; revealed is -1 when the second comes back after the first.
struct Split {
    int revealed = 0;
    int blended = 0;
};

Split SplitAlong(const std::vector<std::uint32_t>& pixels, const Line& line) {
    Split split;
    bool reachedFirst = false;
    for (int i = 0; i < line.length; ++i) {
        const std::uint32_t pixel = pixels[static_cast<std::size_t>(
            (line.y + i * line.dy) * kWidth + line.x + i * line.dx)];
        const int toFirst = Distance(pixel, kFirst), toSecond = Distance(pixel, kSecond);
        split.blended += toFirst > 4 && toSecond > 4 ? 1 : 0;
        if (toSecond >= toFirst) {
            reachedFirst = true;
        } else if (reachedFirst) {
            split.revealed = -1;
            return split;
        } else {
            ++split.revealed;
        }
    }
    return split;
}

struct WipeCase {
    const char* technique;
    Line along;  // the direction the wipe travels, from where it starts
    Line across; // where parallel lines start, to tell the edge's shape
    int shape;   // how the edge lies: 0 straight, 1 slanted, 2 waving
};

void PrintTo(const WipeCase& c, std::ostream* out) {
    *out << c.technique;
}

class WipeTest : public DuoTransitions, public ::testing::WithParamInterface<WipeCase> {};

TEST_P(WipeTest, SweepsTheSecondChannelInAndBackBehindASoftEdge) {
    const WipeCase& c = GetParam();
    BindSolid(kFirst, kSecond);
    std::vector<int> reach;
    for (const Moment& m : kMoments) {
        const auto pixels = Draw(c.technique, m.timer);
        const Split split = SplitAlong(pixels, c.along);
        ASSERT_GE(split.revealed, 0) << m.timer << ": the second channel on both sides";
        reach.push_back(split.revealed);
        if (m.phase == 0.0f || m.phase == 1.0f) {
            const std::uint32_t whole = m.phase == 0.0f ? kFirst : kSecond;
            for (std::uint32_t pixel : pixels) {
                ASSERT_LE(Distance(pixel, whole), 1) << m.timer << ": " << std::hex << pixel;
            }
        } else {
            // A soft edge WipeSoft wide, a few pixels at this size.
            EXPECT_GE(split.blended, 1) << m.timer;
            EXPECT_LE(split.blended, kWipeSoft * static_cast<float>(c.along.length) + 2) << m.timer;
        }
    }
    // 0, 2, 3, 6, 9, 10 s: in, further in, all in, and back out the same way.
    EXPECT_EQ(reach[0], 0);
    EXPECT_GT(reach[1], 3);
    EXPECT_GE(reach[2], reach[1] + c.along.length / 6);
    EXPECT_EQ(reach[3], c.along.length);
    // The ripple of the waving edge runs on while the sweep turns back.
    const int slack = c.shape == 2 ? 4 : 1;
    EXPECT_NEAR(reach[4], reach[2], slack);
    EXPECT_NEAR(reach[5], reach[1], slack);

    const auto pixels = Draw(c.technique, 3.0f);
    std::vector<int> edge;
    for (int i = 0; i < c.across.length; ++i) {
        Line line = c.along;
        line.x = c.across.x + i * c.across.dx;
        line.y = c.across.y + i * c.across.dy;
        edge.push_back(SplitAlong(pixels, line).revealed);
        ASSERT_GE(edge.back(), 0) << i;
    }
    const auto [low, high] = std::minmax_element(edge.begin(), edge.end());
    switch (c.shape) {
    case 0:
        EXPECT_LE(*high - *low, 1) << "a straight edge";
        break;
    case 1:
        EXPECT_GE(edge.front() - edge.back(), 3) << "an edge leaning right at the top";
        break;
    default:
        EXPECT_GE(*high - *low, 3) << "a waving edge";
        EXPECT_NE(low, edge.begin()) << "waves, not a slant";
        EXPECT_NE(low, edge.end() - 1) << "waves, not a slant";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WipeTest,
    ::testing::Values(
        WipeCase{"DuoChannel_WipeXAxis", {0, 16, 1, 0, kWidth}, {0, 0, 0, 1, kHeight}, 0},
        WipeCase{"DuoChannel_WipeYAxis", {32, 0, 0, 1, kHeight}, {0, 0, 1, 0, kWidth}, 0},
        WipeCase{"DuoChannel_WipeDefault", {0, 16, 1, 0, kWidth}, {0, 0, 0, 1, kHeight}, 1},
        WipeCase{"DuoChannel_WipeFunctions", {0, 16, 1, 0, kWidth}, {0, 0, 0, 1, kHeight}, 2}),
    [](const auto& info) { return std::string(info.param.technique).substr(11); });

TEST_F(DuoTransitions, WipeXStandsWhereTheCycleSays) {
    BindSolid(kFirst, kSecond);
    for (const Moment& m : kMoments) {
        // The edge runs from half the soft edge before the left side to as far past the right.
        const float edge = -kWipeSoft / 2 + m.phase * (1 + kWipeSoft);
        const Split split = SplitAlong(Draw("DuoChannel_WipeXAxis", m.timer), {0, 5, 1, 0, kWidth});
        EXPECT_NEAR(split.revealed, std::clamp(edge, 0.0f, 1.0f) * kWidth, 1.0) << m.timer;
        if (m.phase > 0 && m.phase < 1) {
            EXPECT_GE(split.blended, 3) << m.timer << ": a soft edge, not a cut";
        }
    }
}

TEST_F(DuoTransitions, EngineValuesShapeTheWipes) {
    BindSolid(kFirst, kSecond);
    // Wipe is where the edge passes midway through a sweep.
    effect_->SetFloat("Wipe", 0.25f);
    EXPECT_NEAR(SplitAlong(Draw("DuoChannel_WipeXAxis", 3.0f), {0, 5, 1, 0, kWidth}).revealed,
                kWidth / 4, 1);
    EXPECT_NEAR(SplitAlong(Draw("DuoChannel_WipeYAxis", 9.0f), {5, 0, 0, 1, kHeight}).revealed,
                kHeight / 4, 1);
    effect_->SetFloat("Wipe", 0.5f);
    // No softness: a hard cut, in the same place.
    effect_->SetFloat("WipeSoft", 0.0f);
    const Split hard = SplitAlong(Draw("DuoChannel_WipeXAxis", 3.0f), {0, 5, 1, 0, kWidth});
    EXPECT_EQ(hard.blended, 0);
    EXPECT_NEAR(hard.revealed, kWidth / 2, 1);
    // No slant: the default wipe's edge stands upright.
    effect_->SetFloat("Slant", 0.0f);
    const auto pixels = Draw("DuoChannel_WipeDefault", 3.0f);
    EXPECT_EQ(SplitAlong(pixels, {0, 0, 1, 0, kWidth}).revealed,
              SplitAlong(pixels, {0, kHeight - 1, 1, 0, kWidth}).revealed);
}

TEST_F(DuoTransitions, WipeCircleGrowsRoundFromTheCentre) {
    BindSolid(kFirst, kSecond);
    const Line right{32, 16, 1, 0, 32}, down{32, 16, 0, 1, 16}, up{32, 15, 0, -1, 16};
    int last = 0;
    for (float timer : {1.0f, 2.0f, 2.5f}) {
        const auto pixels = Draw("DuoChannel_WipeCircle", timer);
        ASSERT_EQ(Distance(At(pixels, 0, 0), kFirst), 0) << timer << ": corners still the first";
        const int radius = SplitAlong(pixels, right).revealed;
        EXPECT_GT(radius, last) << timer;
        EXPECT_NEAR(SplitAlong(pixels, down).revealed, radius, 1) << timer << ": round";
        EXPECT_NEAR(SplitAlong(pixels, up).revealed, radius, 1) << timer << ": round";
        last = radius;
    }
    EXPECT_GE(last, 10);
}

// The first channel's pattern along the curtain's axis: its outer quarters one colour, its middle
// another, so a slid picture shows where it went.
std::uint32_t Stripes(float s) {
    return s < 0.25f || s >= 0.75f ? kFirst : kThird;
}

struct CurtainCase {
    const char* technique;
    bool vertical;
    bool fromCentre;
};

void PrintTo(const CurtainCase& c, std::ostream* out) {
    *out << c.technique;
}

// What a curtain shows at s (0..1 along its axis) when open by `open`: the second channel in the
// opening, elsewhere the first carried along with its curtain.
std::uint32_t CurtainAt(const CurtainCase& c, float s, float open) {
    if (c.fromCentre) {
        const float gap = open / 2;
        if (std::abs(s - 0.5f) < gap) {
            return kSecond;
        }
        return Stripes(s < 0.5f ? s + gap : s - gap);
    }
    return s < open ? kSecond : Stripes(s - open);
}

class CurtainTest : public DuoTransitions, public ::testing::WithParamInterface<CurtainCase> {};

TEST_P(CurtainTest, OpensAndClosesCarryingTheFirstChannel) {
    const CurtainCase& c = GetParam();
    const int length = c.vertical ? kHeight : kWidth;
    const auto along = [&](int x, int y) {
        return (static_cast<float>(c.vertical ? y : x) + 0.5f) / length;
    };
    Bind([&](int x, int y) { return Stripes(along(x, y)); }, [](int, int) { return kSecond; });
    for (const Moment& m : kMoments) {
        const auto pixels = Draw(c.technique, m.timer);
        int covered = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t pixel = At(pixels, x, y);
                covered += Distance(pixel, kSecond) > 2 ? 1 : 0;
                // Pixels a step from a boundary may go either way.
                const float step = 1.0f / length, s = along(x, y);
                const std::uint32_t want = CurtainAt(c, s, m.phase);
                if (CurtainAt(c, s - step, m.phase) == want &&
                    CurtainAt(c, s + step, m.phase) == want) {
                    ASSERT_LE(Distance(pixel, want), 1) << m.timer << ": " << x << "," << y;
                }
            }
        }
        EXPECT_NEAR(covered, (1 - m.phase) * kWidth * kHeight, kWidth * kHeight / length * 1.5)
            << m.timer;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurtainTest,
    ::testing::Values(CurtainCase{"DuoChannel_CurtainXMotion", false, false},
                      CurtainCase{"DuoChannel_CurtainYMotion", true, false},
                      CurtainCase{"DuoChannel_CurtainXCenterMotion", false, true},
                      CurtainCase{"DuoChannel_CurtainYCenterMotion", true, true}),
    [](const auto& info) { return std::string(info.param.technique).substr(11); });

// A colour no key result should be near: neither the foreground nor the background.
constexpr std::uint32_t kBlend = 0;

struct KeyCase {
    const char* name;
    const char* technique;
    std::uint32_t left, right; // the first channel's halves
    std::uint32_t background;  // the second channel
    std::uint32_t wantLeft, wantRight;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyTest : public DuoTransitions, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, ReplacesTheKeyColourAndKeepsTheRest) {
    const KeyCase& c = GetParam();
    Bind([&](int x, int) { return x < kWidth / 2 ? c.left : c.right; },
         [&](int, int) { return c.background; });
    const auto pixels = Draw(c.technique, 5.0f);
    for (int y = 0; y < kHeight; ++y) {
        // Up to the cut on both sides.
        for (int x : {0, 10, 31, 32, 50, 63}) {
            const std::uint32_t pixel = At(pixels, x, y);
            const std::uint32_t want = x < kWidth / 2 ? c.wantLeft : c.wantRight;
            if (want == kBlend) {
                EXPECT_GT(Distance(pixel, c.left), 24) << x << "," << y << std::hex << " " << pixel;
                EXPECT_GT(Distance(pixel, c.background), 24)
                    << x << "," << y << std::hex << " " << pixel;
            } else {
                ASSERT_LE(Distance(pixel, want), 2) << x << "," << y << std::hex << " " << pixel;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyTest,
    ::testing::Values(KeyCase{"GreenReplacesPureGreen", "DuoChannel_ChromaKey_Green", kPureGreen,
                              kRed, kSecond, kSecond, kRed},
                      KeyCase{"GreenKeepsOrdinaryColours", "DuoChannel_ChromaKey_Green", kFirst,
                              kWhite, kSecond, kFirst, kWhite},
                      KeyCase{"GreenKeepsBlue", "DuoChannel_ChromaKey_Green", kPureBlue, kThird,
                              kSecond, kPureBlue, kThird},
                      KeyCase{"GreenSuppressesSpill", "DuoChannel_ChromaKey_Green", 0xFF5A8A5Au,
                              0xFF306040u, kSecond, 0xFF5A5A5Au, 0xFF304040u},
                      KeyCase{"GreenBlendsAHalfKey", "DuoChannel_ChromaKey_Green", 0xFF409340u,
                              kRed, kSecond, kBlend, kRed},
                      KeyCase{"BlueReplacesPureBlue", "DuoChannel_ChromaKey_Blue", kPureBlue, kRed,
                              kThird, kThird, kRed},
                      KeyCase{"BlueKeepsGreen", "DuoChannel_ChromaKey_Blue", kPureGreen, kFirst,
                              kThird, kPureGreen, kFirst},
                      KeyCase{"BlueSuppressesSpill", "DuoChannel_ChromaKey_Blue", 0xFF5A5A8Au,
                              kWhite, kThird, 0xFF5A5A5Au, kWhite}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Tone { Sharp, Sepia, Red, Blue };

struct DepthCase {
    const char* technique;
    Tone tone;
};

void PrintTo(const DepthCase& c, std::ostream* out) {
    *out << c.technique;
}

// Whether a pixel has the named tone's colour balance.
bool HasTone(std::uint32_t pixel, Tone tone) {
    const int r = Channel(pixel, 16), g = Channel(pixel, 8), b = Channel(pixel, 0);
    switch (tone) {
    case Tone::Sepia:
        return r >= g + 15 && g >= b + 15;
    case Tone::Red:
        return r >= g + 60 && r >= b + 60;
    case Tone::Blue:
        return b >= r + 60 && b >= g + 40;
    case Tone::Sharp:
        break;
    }
    return false;
}

class DepthTest : public DuoTransitions, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthTest, ShowsTheBackgroundDefocusedAndTonedWhereKeyed) {
    const DepthCase& c = GetParam();
    // Keyed on the left; behind it a background black left of column 16, white from there.
    Bind([](int x, int) { return x < kWidth / 2 ? kPureGreen : kFirst; },
         [](int x, int) { return x < 16 ? kBlack : kWhite; });
    const auto pixels = Draw(c.technique, 5.0f);
    for (int y = 0; y < kHeight; ++y) {
        // A sharp background steps from black to white at once; out of focus it ramps.
        int between = 0;
        for (int x = 4; x < 28; ++x) {
            const std::uint32_t pixel = At(pixels, x, y);
            between +=
                Distance(pixel, At(pixels, 4, y)) > 20 && Distance(pixel, At(pixels, 27, y)) > 20;
        }
        if (c.tone == Tone::Sharp) {
            EXPECT_EQ(between, 0) << y;
            ASSERT_EQ(At(pixels, 27, y), kWhite) << y;
        } else {
            EXPECT_GE(between, 3) << y << ": defocused";
            ASSERT_TRUE(HasTone(At(pixels, 27, y), c.tone))
                << y << std::hex << " " << At(pixels, 27, y);
        }
        ASSERT_LE(Distance(At(pixels, 4, y), kBlack), 2) << y << ": black stays black";
        for (int x = 32; x < kWidth; ++x) {
            ASSERT_EQ(Distance(At(pixels, x, y), kFirst), 0) << x << "," << y << ": foreground";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DepthTest,
    ::testing::Values(DepthCase{"DuoChannel_ChromaKey_Green", Tone::Sharp},
                      DepthCase{"DuoChannel_ChromaKey_Green_DOF_Sepia", Tone::Sepia},
                      DepthCase{"DuoChannel_ChromaKey_Green_DOF_Red", Tone::Red},
                      DepthCase{"DuoChannel_ChromaKey_Green_DOF_Blue", Tone::Blue}),
    [](const auto& info) { return std::string(info.param.technique).substr(21); });

} // namespace
