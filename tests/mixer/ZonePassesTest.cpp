// Layouts drawn a pass a zone leave no pixel of the composite undrawn: on composites of odd sizes,
// where zone edges fall on pixel centres, and with the quad of a channel smaller than the
// composite, every pixel shows a channel or a frame, never the target's clear colour.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MixerFixtures.h"

namespace {

using namespace mixertest;

constexpr std::uint32_t kColours[4] = {0xFFC03010u, 0xFF10C030u, 0xFF3010C0u, 0xFFE0E020u};
constexpr std::uint32_t kFrame = 0xFFFFFFFFu;
const char* const kSamplers[4] = {"SamplerTex0", "SamplerTex1", "SamplerTex2", "SamplerTex3"};

struct Case {
    const char* technique;
    int width, height;         // the composite
    int quadWidth, quadHeight; // the channel the bound quad was made for
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.technique << " " << c.width << "x" << c.height << " quad " << c.quadWidth << "x"
         << c.quadHeight;
}

class ZonePasses : public ::testing::TestWithParam<Case> {};

TEST_P(ZonePasses, WriteEveryPixel) {
    const Case& c = GetParam();
    GlTestContext gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    auto effect = LoadMixerEffect(gl.device());
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->SetTechnique(c.technique), S_OK) << effect->GetLastErrors();
    std::unique_ptr<gfx::Texture> channels[4];
    for (int j = 0; j < 4; ++j) {
        channels[j] = SolidTexture(gl.device(), 32, 32, kColours[j]);
        ASSERT_EQ(effect->SetTexture(kSamplers[j], channels[j].get()), S_OK);
    }
    const auto pixels = DrawPass(gl, *effect, c.width, c.height, c.quadWidth, c.quadHeight);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(c.width * c.height));
    int undrawn = 0;
    std::set<int> shown;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        bool known = Distance(pixels[i], kFrame) <= 2;
        for (int j = 0; j < 4; ++j) {
            if (Distance(pixels[i], kColours[j]) <= 2) {
                known = true;
                shown.insert(j);
            }
        }
        if (!known && undrawn++ == 0) {
            ADD_FAILURE() << "pixel " << i % c.width << "," << i / c.width << " is " << std::hex
                          << pixels[i];
        }
    }
    EXPECT_EQ(undrawn, 0);
    EXPECT_EQ(shown.size(), std::string(c.technique).find("1in1") != std::string::npos   ? 2u
                            : std::string(c.technique).find("2in1") != std::string::npos ? 3u
                                                                                         : 4u);
}

// The quad screen of four whole quadrants has no lines between its zones, and the pictures in
// picture have none at all, so a pixel of any other colour is one no pass drew.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ZonePasses,
    ::testing::Values(Case{"QuadChannel_QuadScreen_1", 257, 145, 257, 145},
                      Case{"QuadChannel_QuadScreen_1", 256, 144, 100, 60},
                      Case{"QuadChannel_QuadScreen_1", 255, 143, 200, 110},
                      Case{"DuoChannel_PictureInPicture_1in1", 257, 145, 257, 145},
                      Case{"DuoChannel_PictureInPicture_2in1", 256, 360, 256, 360},
                      Case{"DuoChannel_PictureInPicture_3in1", 256, 144, 100, 60},
                      Case{"DuoChannel_PictureInPicture_3in1", 255, 143, 255, 143}));

} // namespace
