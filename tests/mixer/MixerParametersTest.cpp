// The effect parameter values: the sample offsets for known texture sizes (also as the effect
// holds them after SetUvBase), the source width, the quad's matrix and the alpha.
#include "mixer/MixerParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MixerFixtures.h"

namespace {

// Checks the functions that turn picture sizes, a stream's colorimetry and an alpha setting into
// shader parameters, using tables of inputs and expected results. Only the SetUvBase test needs a
// GL context, because it reads the array back from a loaded effect. The colour test is a round
// trip: Encoded turns an RGB colour into stream bytes, YuvDecodingOf supplies the parameters, and
// Decoded applies them to get the colour back.
struct Expected {
    int index;
    double x, y;
};

TEST(MixerParameters, UvBaseFor640x480) {
    const auto values = UvBaseValues(640, 480);
    // Offsets are in texture coordinates, so one texel is 1/640 across and 1/480 down; entry 4 is
    // half a texel, 0.5 / 640 = 1 / 1280. Entries 13 to 15 lie one texel from the centre, 120
    // degrees apart: sin(2.094395) is about 0.866, with 0.5 as the matching y. Entries 16 and 19
    // are two thirds of a texel out, 2 / 1920 = (2 / 3) / 640.
    const Expected cases[] = {
        {0, 0, 0},
        {3, 0, 0},
        {4, -1.0 / 1280, -1.0 / 960},
        {5, -1.0 / 1280, 1.0 / 960},
        {7, 1.0 / 1280, -1.0 / 960},
        {8, 0.001 - 1.0 / 640, 0.001 - 1.0 / 480},
        {10, 1.0 / 640 - 0.001, 1.0 / 480 - 0.001},
        {12, 0, 0},
        {13, 0, -1.0 / 480},
        {14, std::sin(2.094395) / 640, 0.5 / 480},
        {15, std::sin(4.188790) / 640, 0.5 / 480},
        {16, -2.0 / 1920, -2.0 / 1440},
        {19, 2.0 / 1920, -2.0 / 1440},
    };
    for (const auto& c : cases) {
        const glm::vec4& value = values[static_cast<std::size_t>(c.index)];
        EXPECT_FLOAT_EQ(value.x, static_cast<float>(c.x)) << c.index;
        // An absolute tolerance is enough here because the y values are zero or around 0.001,
        // where 1e-9 is only a few float steps.
        EXPECT_NEAR(value.y, static_cast<float>(c.y), 1e-9) << c.index;
        EXPECT_EQ(value.z, 0.0f) << c.index;
        EXPECT_EQ(value.w, 0.0f) << c.index;
    }
    // Halving the width doubles the offset, from -1/1280 to -1/640, so a fixed table would fail
    // here.
    EXPECT_NE(UvBaseValues(320, 480)[5].x, values[5].x) << "the offsets follow the width";
}

TEST(MixerParameters, SetUvBaseOverwritesAllTwentyInTheEffect) {
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.ok()) << gl.error();
    auto effect = mixertest::LoadMixerEffect(gl.device());
    ASSERT_NE(effect, nullptr);
    SetUvBase(*effect, 640, 480);
    // The second size must replace every value of the first; an entry left over from 640x480 would
    // differ from the 736x576 table below.
    SetUvBase(*effect, 736, 576);
    float held[4 * kUvBaseCount] = {};
    ASSERT_EQ(effect->GetFloatArray("UvBase", held, 4 * kUvBaseCount), S_OK);
    const auto want = UvBaseValues(736, 576);
    for (int i = 0; i < kUvBaseCount; ++i) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(held[4 * i + k], want[static_cast<std::size_t>(i)][k]) << i << "." << k;
        }
    }
    // Entry 5 begins at float 20 of the flat array. The literal ties the result to a known number,
    // since the loop above only compares two results of the same formula.
    EXPECT_EQ(held[4 * 5], static_cast<float>(-0.5 / 736));
}

TEST(MixerParameters, SourceTextureWidthRoundsUpTo32) {
    const struct {
        int width;
        float expected;
    } cases[] = {{720, 736.0f}, {640, 640.0f}, {352, 352.0f}, {1, 32.0f}, {0, 0.0f}, {33, 64.0f}};
    // 720 is 22.5 blocks of 32, so it becomes 23 * 32 = 736. Exact multiples stay as they are, and
    // 0 stays 0 instead of taking a whole block.
    for (const auto& c : cases) {
        EXPECT_EQ(SourceTextureWidth(c.width), c.expected) << c.width;
    }
}

// The bytes a stream of that colorimetry holds for an RGB colour, as fetched (bytes / 255).
glm::vec4 Encoded(double r, double g, double b, const media::YuvColorimetry& c) {
    // Green takes the weight that red and blue leave, so the three sum to 1 and a grey keeps its
    // own value as luma with no chroma.
    const double luma = c.kr * r + (1.0 - c.kr - c.kb) * g + c.kb * b;
    // The divisors bring both differences to -127.5..127.5: pure blue in BT.601 gives 255 * 0.886
    // / 1.772 = 127.5.
    const double cb = (b - luma) / (2.0 * (1.0 - c.kb)), cr = (r - luma) / (2.0 * (1.0 - c.kr));
    // Limited range squeezes luma into 16..235 and chroma into 16..240; full range uses the whole
    // byte.
    const double lumaScale = c.fullRange ? 1.0 : 219.0 / 255.0;
    const double chromaScale = c.fullRange ? 1.0 : 224.0 / 255.0;
    const auto byte = [](double v) { return static_cast<float>(std::round(v) / 255.0); };
    return {byte((c.fullRange ? 0.0 : 16.0) + luma * lumaScale), byte(128.0 + cb * chromaScale),
            byte(128.0 + cr * chromaScale), 0.0f};
}

// What the YUV passes compute from the two parameters (YuvToRgb), in 0..255.
glm::dvec3 Decoded(const YuvDecoding& d, const glm::vec4& yuv) {
    const double l = yuv.x * d.range.x + d.range.y;
    // Both chroma samples share one scale and offset. In the matrix, x is Cr's part in red, y and
    // z are Cb's and Cr's parts in green, and w is Cb's part in blue.
    const double cb = yuv.y * d.range.z + d.range.w, cr = yuv.z * d.range.z + d.range.w;
    return 255.0 * glm::dvec3(l + d.matrix.x * cr, l + d.matrix.y * cb + d.matrix.z * cr,
                              l + d.matrix.w * cb);
}

TEST(MixerParameters, YuvDecodingFollowsTheStreamsMatrixAndRange) {
    const media::YuvColorimetry bt601{0.299, 0.114, false}, bt709{0.2126, 0.0722, false};
    const media::YuvColorimetry bt601Full{0.299, 0.114, true}, bt709Full{0.2126, 0.0722, true};
    const struct {
        glm::dvec3 rgb;
        media::YuvColorimetry stream, decodedAs;
        bool right;
    } cases[] = {
        {{0, 192, 0}, bt709, bt709, true},
        {{0, 192, 0}, bt601, bt601, true},
        {{0, 192, 0}, bt709Full, bt709Full, true},
        {{255, 255, 0}, bt601Full, bt601Full, true},
        {{200, 40, 90}, bt709, bt709, true},
        {{16, 128, 250}, bt601Full, bt601Full, true},
        {{255, 255, 255}, bt709, bt709, true},
        {{0, 0, 0}, bt601Full, bt601Full, true},
        // What the player did before: every stream as BT.601 limited.
        {{0, 192, 0}, bt709, bt601, false},
        {{180, 180, 180}, bt601Full, bt601, false},
    };
    for (const auto& c : cases) {
        const glm::dvec3 decoded =
            Decoded(YuvDecodingOf(c.decodedAs), Encoded(c.rgb.r, c.rgb.g, c.rgb.b, c.stream));
        double worst = 0.0;
        for (int k = 0; k < 3; ++k)
            worst = std::max(worst, std::abs(decoded[k] - c.rgb[k]));
        // A matching decode may miss by one level because Encoded rounds to whole bytes. A wrong
        // one must be clearly off: full-range grey 180 read as limited gives (180 - 16) * 255 /
        // 219, about 191, which is 11 too bright.
        if (c.right)
            EXPECT_LE(worst, 1.0) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        else
            EXPECT_GT(worst, 7.0) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
    }
}

TEST(MixerParameters, TheQuadCoversTheWholeTarget) {
    const gfx::Matrix m = MixerWorldViewProj();
    const struct {
        glm::vec3 corner;
        float x, y;
    } cases[] = {{{-1, -1, 0}, -1, -1}, {{1, 1, 0}, 1, 1}, {{1, -1, 0}, 1, -1}, {{0, 0, 0}, 0, 0}};
    for (const auto& c : cases) {
        const glm::vec4 clip = gfx::TransformCoord(c.corner, m);
        EXPECT_NEAR(clip.x / clip.w, c.x, 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(clip.y / clip.w, c.y, 1e-6) << c.x << "," << c.y;
        // Depth has to stay within 0..1, the clip range of Direct3D conventions, or the quad could
        // be cut away.
        EXPECT_GE(clip.z / clip.w, 0.0f);
        EXPECT_LE(clip.z / clip.w, 1.0f);
    }
}

TEST(MixerParameters, AlphaIsAFractionOfTenThousand) {
    // These fractions are exact in binary floating point, so plain equality holds.
    EXPECT_EQ(MixerAlpha(7500), 0.75f);
    EXPECT_EQ(MixerAlpha(0), 0.0f);
    EXPECT_EQ(MixerAlpha(10000), 1.0f);
    EXPECT_EQ(MixerAlpha(5000), 0.5f);
}

} // namespace
