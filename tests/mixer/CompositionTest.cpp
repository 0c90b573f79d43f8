// The effect file's techniques: every one compiles and can be selected under the name the program
// asks for; the colour controls (neutral is the identity, each control changes what it should);
// the solo, quad-screen and picture-in-picture compositions put each sampler where it belongs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "MixerFixtures.h"
#include "catalogue/TechniqueCatalogue.h"

namespace {

using namespace mixertest;

// Tests the effect file from two sides. Its text is searched for technique names, which are
// compared with those the program uses, and the loaded effect is drawn with known inputs whose
// output pixels can be worked out by hand. The MixerEffect fixture gives every test a fresh
// context and effect, so parameters set in one test cannot leak into another. A drawing test binds
// its textures, selects a technique, sets the values it depends on, and then checks the pixels
// that DrawPass returns.
constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                        kYellow = 0xFFFFFF00u, kWhite = 0xFFFFFFFFu;
// The four must differ from each other and from the white of the inset frames: tests tell by
// colour alone which sampler a pixel came from, and one counts the pixels of the first.
constexpr std::uint32_t kSamplerColours[4] = {0xFFC03010u, 0xFF10C030u, 0xFF3010C0u, 0xFFE0E020u};
const char* const kSamplers[4] = {"SamplerTex0", "SamplerTex1", "SamplerTex2", "SamplerTex3"};

// Gives the names in file order and keeps duplicates, which the caller counts. Only a declaration
// at the very start of a line matches, so one that is indented or commented out is not listed. A
// file that cannot be opened gives an empty list.
std::vector<std::string> TechniquesInFile() {
    std::ifstream file(kEffectFile);
    std::stringstream text;
    text << file.rdbuf();
    const std::string content = text.str();
    static const std::regex declaration(R"((?:^|\n)technique\s+(\w+))");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), declaration);
         it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1].str());
    }
    return names;
}

class MixerEffect : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        effect_ = LoadMixerEffect(gl_.device());
        ASSERT_NE(effect_, nullptr);
    }
    // Four solid channel targets of that size on the four samplers.
    void BindSolidChannels(int size) {
        // The textures are kept in channels_ so that they outlive the call and are still there
        // when the test draws.
        for (int j = 0; j < 4; ++j) {
            channels_[j] = SolidTexture(gl_.device(), size, size, kSamplerColours[j]);
            ASSERT_EQ(effect_->SetTexture(kSamplers[j], channels_[j].get()), S_OK);
        }
    }
    // Expects row-major pixels and the width they were drawn at, and does no range check.
    std::uint32_t At(const std::vector<std::uint32_t>& pixels, int width, int x, int y) {
        return pixels[static_cast<std::size_t>(y * width + x)];
    }

    // Declared first and therefore destroyed last, after the effect and the textures made on its
    // device.
    GlTestContext gl_{8, 8};
    std::unique_ptr<gfx::Effect> effect_;
    std::unique_ptr<gfx::Texture> channels_[4];
};

TEST_F(MixerEffect, EveryTechniqueCompilesAndIsSelectable) {
    const auto names = TechniquesInFile();
    // Without a minimum, an unreadable file would give no names and the loop below would pass
    // without checking anything.
    ASSERT_GE(names.size(), 11u);
    const char* const fixed[] = {kTechniqueSimple, kTechniqueSimpleYUY2, kTechniqueSimpleUYVY,
                                 kTechniqueSimpleYV12, kTechniqueColorControls};
    for (const auto& name : names) {
        // Goes from the file to the program: a misspelt technique compiles well enough, but
        // matches neither the fixed names nor the catalogue.
        const bool known =
            std::any_of(std::begin(fixed), std::end(fixed), [&](auto n) { return name == n; }) ||
            std::any_of(kTechniqueCatalogue.begin(), kTechniqueCatalogue.end(),
                        [&](const TechniqueEntry& e) { return name == e.techniqueName; });
        EXPECT_TRUE(known) << name << " is a name the program never asks for";
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name << " is defined twice";
        // EXPECT lets the loop go on, so one run reports every technique that does not compile,
        // each with its errors.
        EXPECT_EQ(effect_->SetTechnique(name), S_OK) << name << ": " << effect_->GetLastErrors();
        EXPECT_EQ(effect_->GetCurrentTechnique(), name);
    }
}

TEST_F(MixerEffect, HoldsTheFixedTechniquesAndTheDefaultShowUnderTheCatalogueNames) {
    for (const char* name : {kTechniqueSimple, kTechniqueSimpleYUY2, kTechniqueSimpleUYVY,
                             kTechniqueSimpleYV12, kTechniqueColorControls}) {
        EXPECT_TRUE(effect_->HasTechnique(name)) << name;
    }
    for (int index : {0, 1, 2, 3, 48, kDefaultTechnique}) {
        EXPECT_TRUE(effect_->HasTechnique(kTechniqueCatalogue[index].techniqueName)) << index;
    }
    // A name that must be absent, so that a HasTechnique which always said yes would fail.
    EXPECT_FALSE(effect_->HasTechnique("SoloChannel_5"));
}

TEST_F(MixerEffect, EveryParameterIsDeclared) {
    const float zero = 0.0f;
    for (const char* name :
         {"UvOffsetToUse", "SrcTexWidth", "SrcTexHeight", "g_fAlpha", "Timer", "Fade", "Wipe",
          "WipeSoft", "Angle", "Slant", "Brightness", "Contrast", "Saturation", "Hue"}) {
        // What counts is that the name is found and takes a value of a float's size; the zero
        // itself is not looked at.
        EXPECT_EQ(effect_->SetValue(name, &zero, sizeof zero), S_OK) << name;
    }
    // The array has exactly 20 elements: index 19 is the last one accepted and 20 is refused.
    EXPECT_EQ(effect_->SetVector("UvBase[19]", {1, 1, 0, 0}), S_OK);
    EXPECT_EQ(effect_->SetVector("UvBase[20]", {1, 1, 0, 0}), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->SetMatrix("WorldViewProj", gfxtest::MixerWorldViewProj()), S_OK);
    for (const char* sampler : kSamplers) {
        // A null texture is enough to show that the sampler's name is known, since nothing is
        // drawn.
        EXPECT_EQ(effect_->SetTexture(sampler, nullptr), S_OK) << sampler;
    }
}

struct Controls {
    const char* name;
    float brightness, contrast, saturation, hue;
    std::uint32_t input;
    std::uint32_t expected;
};

void PrintTo(const Controls& c, std::ostream* out) {
    *out << c.name;
}

// Takes WithParamInterface instead of TestWithParam because MixerEffect already derives from
// testing::Test, and TestWithParam would bring in that base a second time.
class ColorControlsTest : public MixerEffect, public ::testing::WithParamInterface<Controls> {};

TEST_P(ColorControlsTest, AppliesTheFourControls) {
    const Controls& c = GetParam();
    const auto composite = SolidTexture(gl_.device(), 4, 4, c.input);
    ASSERT_EQ(effect_->SetTechnique(kTechniqueColorControls), S_OK) << effect_->GetLastErrors();
    effect_->SetFloat("Brightness", c.brightness);
    effect_->SetFloat("Contrast", c.contrast);
    effect_->SetFloat("Saturation", c.saturation);
    effect_->SetFloat("Hue", c.hue);
    effect_->SetTexture("SamplerTex0", composite.get());
    // Stretched from the 4 x 4 composite over an 8 x 8 back buffer.
    for (std::uint32_t pixel : DrawPass(gl_, *effect_, 8, 8, 4, 4)) {
        ASSERT_LE(Distance(pixel, c.expected), 2) << std::hex << pixel;
    }
}

// No saturation leaves the BT.601 luma: red 0.299 * 255 = 76 (4C), green 150 (96), blue 29 (1D).
// Contrast scales the distance from mid-grey 128: doubled, 60 hex (96) becomes 128 - 64 = 64 (40
// hex), A0 becomes C0 and 80 stays; at zero everything is 80. Hue is in degrees, so 120 turns red
// into green and 360 changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorControlsTest,
    ::testing::Values(Controls{"NeutralRed", 1, 1, 1, 0, kRed, kRed},
                      Controls{"NeutralMixed", 1, 1, 1, 0, 0xFF3A7FC4u, 0xFF3A7FC4u},
                      Controls{"NoSaturationRed", 1, 1, 0, 0, kRed, 0xFF4C4C4Cu},
                      Controls{"NoSaturationGreen", 1, 1, 0, 0, kGreen, 0xFF969696u},
                      Controls{"NoSaturationBlue", 1, 1, 0, 0, kBlue, 0xFF1D1D1Du},
                      Controls{"HalfBrightness", 0.5f, 1, 1, 0, kWhite, 0xFF808080u},
                      Controls{"NoContrast", 1, 0, 1, 0, kYellow, 0xFF808080u},
                      Controls{"DoubleContrast", 1, 2, 1, 0, 0xFF60A080u, 0xFF40C080u},
                      Controls{"HueThirdTurnRedToGreen", 1, 1, 1, 120, kRed, kGreen},
                      Controls{"HueFullTurn", 1, 1, 1, 360, 0xFF3A7FC4u, 0xFF3A7FC4u}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixerEffect, NeutralColorControlsAreTheIdentity) {
    const auto pixel = [](int x, int y) {
        // Every value fits a byte: 15 * 17 = 255 at most, and blue goes no lower than 255 - 105 -
        // 120 = 30. Red gives the column and green the row, so a shifted picture fails as well.
        return gfx::ColorArgb(0xFF, static_cast<unsigned>(x * 17), static_cast<unsigned>(y * 17),
                              static_cast<unsigned>(255 - x * 7 - y * 8));
    };
    // The solid fill only creates the texture; the gradient replaces it on the next line.
    const auto composite = SolidTexture(gl_.device(), 16, 16, 0);
    gfxtest::FillTexture(*composite, pixel);
    ASSERT_EQ(effect_->SetTechnique(kTechniqueColorControls), S_OK) << effect_->GetLastErrors();
    effect_->SetFloat("Brightness", 1.0f);
    effect_->SetFloat("Contrast", 1.0f);
    effect_->SetFloat("Saturation", 1.0f);
    effect_->SetFloat("Hue", 0.0f);
    effect_->SetTexture("SamplerTex0", composite.get());
    const auto shown = DrawPass(gl_, *effect_, 16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // No tolerance, unlike the table above: neutral controls must give back the very same
            // bytes. Source and target are both 16 x 16, so no pixel is blended with its
            // neighbours.
            ASSERT_EQ(At(shown, 16, x, y), pixel(x, y)) << x << "," << y;
        }
    }
}

TEST_F(MixerEffect, SoloChannelShowsItsSamplerOverTheWholeComposite) {
    BindSolidChannels(8);
    for (int n = 0; n < 4; ++n) {
        const std::string name = "SoloChannel_" + std::to_string(n + 1);
        ASSERT_EQ(effect_->SetTechnique(name), S_OK) << effect_->GetLastErrors();
        // An 8 x 8 channel stretched to 16 x 12, by a different factor each way. A border or a gap
        // at any edge would show as a pixel of another colour.
        for (std::uint32_t pixel : DrawPass(gl_, *effect_, 16, 12, 8, 8)) {
            ASSERT_EQ(pixel, kSamplerColours[n]) << name;
        }
    }
}

TEST_F(MixerEffect, QuadScreenShowsEachChannelWholeInItsQuadrant) {
    BindSolidChannels(16);
    // The first channel left red, right blue: its quadrant must show both halves.
    channels_[0] = SolidTexture(gl_.device(), 16, 16, 0);
    gfxtest::FillTexture(*channels_[0], [](int x, int) { return x < 8 ? kRed : kBlue; });
    // Needed because the sampler was last given the solid texture, which was destroyed when
    // channels_[0] was replaced.
    effect_->SetTexture("SamplerTex0", channels_[0].get());
    ASSERT_EQ(effect_->SetTechnique("QuadChannel_QuadScreen_1"), S_OK) << effect_->GetLastErrors();
    const auto pixels = DrawPass(gl_, *effect_, 16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Samplers 0 and 1 are on top, 2 and 3 below, left before right.
            const int quadrant = (y < 8 ? 0 : 2) + (x < 8 ? 0 : 1);
            std::uint32_t want = kSamplerColours[quadrant];
            if (quadrant == 0) {
                // The quadrant shows the 16-pixel channel at half size, so its colour edge moves
                // from x = 8 to x = 4. A quadrant that cropped the channel instead would be red
                // throughout.
                want = x < 4 ? kRed : kBlue;
            }
            ASSERT_EQ(At(pixels, 16, x, y), want) << x << "," << y;
        }
    }
}

TEST_F(MixerEffect, PictureInPictureShowsTheBaseAndThreeFramedInsets) {
    BindSolidChannels(64);
    ASSERT_EQ(effect_->SetTechnique(kTechniqueCatalogue[kDefaultTechnique].techniqueName), S_OK)
        << effect_->GetLastErrors();
    const auto pixels = DrawPass(gl_, *effect_, 64, 64);
    // Insets a quarter of the composite, x 44..59, from the top at rows 4, 24 and 44; frames of
    // two pixels round them.
    const int tops[3] = {4, 24, 44};
    for (int i = 0; i < 3; ++i) {
        for (int y = tops[i]; y < tops[i] + 16; ++y) {
            for (int x = 44; x < 60; ++x) {
                // Inset i shows sampler i + 1, from top to bottom; sampler 0 is the base picture.
                ASSERT_EQ(At(pixels, 64, x, y), kSamplerColours[i + 1])
                    << i << ": " << x << "," << y;
            }
        }
        // Probes both pixels of the frame at the middle of each side: x 42 and 43 on the left, 60
        // and 61 on the right, and likewise above and below.
        for (int d : {1, 2}) {
            EXPECT_EQ(At(pixels, 64, 44 - d, tops[i] + 8), kWhite) << i;
            EXPECT_EQ(At(pixels, 64, 59 + d, tops[i] + 8), kWhite) << i;
            EXPECT_EQ(At(pixels, 64, 52, tops[i] - d), kWhite) << i;
            EXPECT_EQ(At(pixels, 64, 52, tops[i] + 15 + d), kWhite) << i;
        }
        // Columns 41 and 62 are the first ones outside the frame, so a frame three pixels wide
        // would fail here.
        EXPECT_EQ(At(pixels, 64, 41, tops[i] + 8), kSamplerColours[0]) << i;
        EXPECT_EQ(At(pixels, 64, 62, tops[i] + 8), kSamplerColours[0]) << i;
    }
    int base = 0;
    for (std::uint32_t pixel : pixels) {
        base += pixel == kSamplerColours[0] ? 1 : 0;
    }
    // With its frame an inset covers 16 + 2 * 2 = 20 pixels each way, which leaves 4096 - 1200 =
    // 2896 for the base. The exact count also covers what the probes miss, such as the corners of
    // the frames.
    EXPECT_EQ(base, 64 * 64 - 3 * 20 * 20) << "the rest is the first channel";
    EXPECT_EQ(At(pixels, 64, 0, 0), kSamplerColours[0]);
    EXPECT_EQ(At(pixels, 64, 63, 63), kSamplerColours[0]);
}

} // namespace
