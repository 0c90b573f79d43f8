// The effect parameter values: the sample offsets for known texture sizes (also as the effect
// holds them after SetUvBase), the source width, the quad's matrix and the alpha.
#include "mixer/MixerParameters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "MixerFixtures.h"

namespace {

struct Expected {
    int index;
    double x, y;
};

TEST(MixerParameters, UvBaseFor640x480) {
    const auto values = UvBaseValues(640, 480);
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
        EXPECT_NEAR(value.y, static_cast<float>(c.y), 1e-9) << c.index;
        EXPECT_EQ(value.z, 0.0f) << c.index;
        EXPECT_EQ(value.w, 0.0f) << c.index;
    }
    EXPECT_NE(UvBaseValues(320, 480)[5].x, values[5].x) << "the offsets follow the width";
}

TEST(MixerParameters, SetUvBaseOverwritesAllTwentyInTheEffect) {
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.ok()) << gl.error();
    auto effect = mixertest::LoadMixerEffect(gl.device());
    ASSERT_NE(effect, nullptr);
    SetUvBase(*effect, 640, 480);
    SetUvBase(*effect, 736, 576);
    float held[4 * kUvBaseCount] = {};
    ASSERT_EQ(effect->GetFloatArray("UvBase", held, 4 * kUvBaseCount), S_OK);
    const auto want = UvBaseValues(736, 576);
    for (int i = 0; i < kUvBaseCount; ++i) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(held[4 * i + k], want[static_cast<std::size_t>(i)][k]) << i << "." << k;
        }
    }
    EXPECT_EQ(held[4 * 5], static_cast<float>(-0.5 / 736));
}

TEST(MixerParameters, SourceTextureWidthRoundsUpTo32) {
    const struct {
        int width;
        float expected;
    } cases[] = {{720, 736.0f}, {640, 640.0f}, {352, 352.0f}, {1, 32.0f}, {0, 0.0f}, {33, 64.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(SourceTextureWidth(c.width), c.expected) << c.width;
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
        EXPECT_GE(clip.z / clip.w, 0.0f);
        EXPECT_LE(clip.z / clip.w, 1.0f);
    }
}

TEST(MixerParameters, AlphaIsAFractionOfTenThousand) {
    EXPECT_EQ(MixerAlpha(7500), 0.75f);
    EXPECT_EQ(MixerAlpha(0), 0.0f);
    EXPECT_EQ(MixerAlpha(10000), 1.0f);
    EXPECT_EQ(MixerAlpha(5000), 0.5f);
}

} // namespace
