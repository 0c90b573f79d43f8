// The layout techniques of the mixer effect: every zone of every split screen and picture in
// picture shows its sampler's channel, whole or its centre as the zone's shape asks, with dark
// lines between zones and white frames round insets; the mask mixes two channels by a third's luma.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "MixerFixtures.h"

namespace {

using namespace mixertest;

// The pixel numbers of the probes below hold for this size only. Halves and quarters fall on whole
// pixels (a quarter is 64 x 36), while a third of the width is 85.33.
constexpr int kWidth = 256, kHeight = 144;
// Alpha is 0xFF throughout because Distance counts any other alpha as 255. The colours lie far
// more than the tolerance of 2 apart, so one channel cannot pass for another.
constexpr std::uint32_t kSamplerColours[4] = {0xFFC03010u, 0xFF10C030u, 0xFF3010C0u, 0xFFE0E020u};
const char* const kSamplers[4] = {"SamplerTex0", "SamplerTex1", "SamplerTex2", "SamplerTex3"};

// What a probe must show besides a sampler's channel.
constexpr int kLine = -1;  // the dark line between two zones
// Both markers are negative because Probe::shows otherwise holds a sampler index from 0 to 3.
constexpr int kFrame = -2; // the white frame round an inset

// How a zone shows its picture: whole, or only the centre of its width or of its height. A
// picture in picture's base is covered in part by its insets, so only its centre is probed.
enum class Fit { Whole, CentreOfWidth, CentreOfHeight, Base };

// The corners are left, top, right and bottom, with row 0 at the top. The sampler indexes the
// colour arrays of the tests. The zones of one layout must name different samplers, since the
// first test counts distinct colours.
struct Zone {
    float x0, y0, x1, y1; // fractions of the composite
    int sampler;
    Fit fit;
};

// What it shows is either a sampler index or one of the two markers above.
struct Probe {
    int x, y; // pixels of the kWidth x kHeight composite
    int shows;
};

// The technique is both the name selected in the effect and the name of the test, so it must be
// unique in the table and hold only letters, digits and underscores.
struct Layout {
    const char* technique;
    std::vector<Zone> zones;
    std::vector<Probe> probes;
};

// Makes a failure name the technique instead of printing the bytes of the two vectors.
void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.technique;
}

// At 256 pixels the boundaries fall at 85.33 and 170.67, inside a pixel; the dark lines there are
// expected at 84 and 85, and at 170 and 171.
constexpr float kThird = 1.0f / 3.0f, kTwoThirds = 2.0f / 3.0f;

// Inset slots of the pictures in picture (x 176..239; rows 9..44, 54..89, 99..134), frames of two
// pixels round them.
const Zone kInsetTop{0.6875f, 0.0625f, 0.9375f, 0.3125f, 1, Fit::Whole};
// Its centre, pixel (128, 72), lies left of the insets, which start at x = 176, so it shows the
// first sampler in each picture in picture.
const Zone kBase{0.0f, 0.0f, 1.0f, 1.0f, 0, Fit::Base};
// Walks outwards from the top inset through its middle row 27: frame at 175 and 174, base again at
// 173, and the same on the right at 240, 241 and 242. Above it row 8 is frame and row 6 base. The
// last probe is base to the right of the insets, true with or without the middle one.
const std::vector<Probe> kInsetFrame = {{175, 27, kFrame}, {174, 27, kFrame}, {173, 27, 0},
                                        {240, 27, kFrame}, {241, 27, kFrame}, {242, 27, 0},
                                        {208, 8, kFrame},  {208, 6, 0},       {250, 72, 0}};

// The first list is taken by value, so the shared kInsetFrame stays as it is and each layout gets
// an extended copy.
std::vector<Probe> With(std::vector<Probe> probes, const std::vector<Probe>& more) {
    probes.insert(probes.end(), more.begin(), more.end());
    return probes;
}

// A dark line covers the two pixels whose centres lie less than one pixel from the boundary: 127
// and 128 for the boundary 128, 84 and 85 for 85.33. The probes check those two and one neighbour
// on either side. QuadScreen_1 expects no line, so its zones touch at 127 and 128. In 2in1 the
// probe at row 72 is base where 3in1 has its middle inset. The table uses kInsetFrame while it is
// being built, so it must stay below it.
const Layout kLayouts[] = {
    {"DuoChannel_MultiZones_12",
     {{0, 0, 0.5f, 1, 0, Fit::CentreOfWidth}, {0.5f, 0, 1, 1, 1, Fit::CentreOfWidth}},
     {{126, 72, 0}, {127, 72, kLine}, {128, 72, kLine}, {129, 72, 1}, {0, 0, 0}, {255, 143, 1}}},
    {"DuoChannel_DuoScreen_1",
     {{0, 0, 1, 0.5f, 0, Fit::CentreOfHeight}, {0, 0.5f, 1, 1, 1, Fit::CentreOfHeight}},
     {{128, 70, 0}, {128, 71, kLine}, {128, 72, kLine}, {128, 73, 1}, {255, 0, 0}, {0, 143, 1}}},
    {"DuoChannel_DuoScreen_2",
     {{0, 0, kTwoThirds, 1, 0, Fit::CentreOfWidth}, {kTwoThirds, 0, 1, 1, 1, Fit::CentreOfWidth}},
     {{169, 72, 0}, {170, 72, kLine}, {171, 72, kLine}, {172, 72, 1}}},
    {"DuoChannel_PictureInPicture_1in1",
     {kBase, kInsetTop},
     With(kInsetFrame, {{208, 72, 0}, {208, 117, 0}})},
    {"DuoChannel_PictureInPicture_2in1",
     {kBase, kInsetTop, {0.6875f, 0.6875f, 0.9375f, 0.9375f, 2, Fit::Whole}},
     With(kInsetFrame, {{208, 49, 0}, {208, 72, 0}, {208, 94, 0}})},
    {"DuoChannel_PictureInPicture_3in1",
     {kBase,
      kInsetTop,
      {0.6875f, 0.375f, 0.9375f, 0.625f, 2, Fit::Whole},
      {0.6875f, 0.6875f, 0.9375f, 0.9375f, 3, Fit::Whole}},
     With(kInsetFrame, {{208, 49, 0}, {208, 94, 0}, {208, 52, kFrame}, {208, 91, kFrame}})},
    {"TrioChannel_TrioScreen_1",
     {{0, 0, kThird, 1, 0, Fit::CentreOfWidth},
      {kThird, 0, kTwoThirds, 1, 1, Fit::CentreOfWidth},
      {kTwoThirds, 0, 1, 1, 2, Fit::CentreOfWidth}},
     {{83, 72, 0}, {84, 72, kLine}, {85, 72, kLine}, {86, 72, 1}}},
    {"TrioChannel_TrioScreen_2",
     {{0, 0, 0.5f, 1, 0, Fit::CentreOfWidth},
      {0.5f, 0, 1, 0.5f, 1, Fit::Whole},
      {0.5f, 0.5f, 1, 1, 2, Fit::Whole}},
     {{192, 70, 1}, {192, 71, kLine}, {192, 72, kLine}, {192, 73, 2}, {127, 100, kLine}}},
    {"TrioChannel_TrioScreen_3",
     {{0, 0, 1, 0.5f, 0, Fit::CentreOfHeight},
      {0, 0.5f, 0.5f, 1, 1, Fit::Whole},
      {0.5f, 0.5f, 1, 1, 2, Fit::Whole}},
     {{126, 100, 1}, {127, 100, kLine}, {128, 100, kLine}, {129, 100, 2}, {64, 72, kLine}}},
    {"QuadChannel_OneOverThree_1234",
     {{0, 0, 1, kTwoThirds, 0, Fit::CentreOfHeight},
      {0, kTwoThirds, kThird, 1, 1, Fit::Whole},
      {kThird, kTwoThirds, kTwoThirds, 1, 2, Fit::Whole},
      {kTwoThirds, kTwoThirds, 1, 1, 3, Fit::Whole}},
     {{40, 94, 0}, {40, 95, kLine}, {40, 96, kLine}, {40, 97, 1}, {170, 120, kLine}}},
    {"QuadChannel_MultiZones_1234",
     {{0, 0, 0.75f, 0.75f, 0, Fit::Whole},
      {0.75f, 0, 1, 0.75f, 1, Fit::CentreOfWidth},
      {0, 0.75f, 0.75f, 1, 2, Fit::CentreOfHeight},
      {0.75f, 0.75f, 1, 1, 3, Fit::Whole}},
     {{190, 50, 0}, {191, 50, kLine}, {192, 50, kLine}, {193, 50, 1}, {224, 107, kLine}}},
    {"QuadChannel_QuadScreen_1",
     {{0, 0, 0.5f, 0.5f, 0, Fit::Whole},
      {0.5f, 0, 1, 0.5f, 1, Fit::Whole},
      {0, 0.5f, 0.5f, 1, 2, Fit::Whole},
      {0.5f, 0.5f, 1, 1, 3, Fit::Whole}},
     {{127, 36, 0}, {128, 36, 1}, {64, 71, 0}, {64, 72, 2}}},
    {"QuadChannel_QuadScreen_2",
     {{0, 0, 0.25f, 1, 0, Fit::CentreOfWidth},
      {0.25f, 0, 0.5f, 1, 1, Fit::CentreOfWidth},
      {0.5f, 0, 0.75f, 1, 2, Fit::CentreOfWidth},
      {0.75f, 0, 1, 1, 3, Fit::CentreOfWidth}},
     {{190, 72, 2}, {191, 72, kLine}, {192, 72, kLine}, {193, 72, 3}}},
    {"QuadChannel_QuadScreen_3",
     {{0, 0, 1, 0.25f, 0, Fit::CentreOfHeight},
      {0, 0.25f, 1, 0.5f, 1, Fit::CentreOfHeight},
      {0, 0.5f, 1, 0.75f, 2, Fit::CentreOfHeight},
      {0, 0.75f, 1, 1, 3, Fit::CentreOfHeight}},
     {{100, 34, 0}, {100, 35, kLine}, {100, 36, kLine}, {100, 37, 1}}},
    {"QuadChannel_QuadScreen_4",
     {{0, 0, kTwoThirds, 1, 0, Fit::CentreOfWidth},
      {kTwoThirds, 0, 1, kThird, 1, Fit::Whole},
      {kTwoThirds, kThird, 1, kTwoThirds, 2, Fit::Whole},
      {kTwoThirds, kTwoThirds, 1, 1, 3, Fit::Whole}},
     {{169, 24, 0}, {170, 24, kLine}, {171, 24, kLine}, {172, 24, 1}, {220, 95, kLine}}},
};

// SetUp selects the technique once. A test then calls BindChannels, Draw and the pixel readers in
// that order; the readers see the picture of the last Draw.
class LayoutTechniques : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        effect_ = LoadMixerEffect(gl_.device());
        ASSERT_NE(effect_, nullptr);
        ASSERT_EQ(effect_->SetTechnique(GetParam().technique), S_OK) << effect_->GetLastErrors();
    }
    // Sampler j shows colours[j] with a border of edges[j] an eighth of its size wide.
    void BindChannels(const std::uint32_t (&colours)[4], const std::uint32_t (&edges)[4]) {
        // All four samplers are bound, also for techniques whose zones use only two or three.
        // SetTexture gets a plain pointer, so channels_ keeps the textures alive through Draw.
        for (int j = 0; j < 4; ++j) {
            channels_[j] = SolidTexture(gl_.device(), 64, 64, colours[j]);
            const std::uint32_t inner = colours[j], edge = edges[j];
            gfxtest::FillTexture(*channels_[j], [inner, edge](int x, int y) {
                // The smallest distance to a side decides: x = 7 is border and x = 8 is not, and
                // on the far side 55 is not and 56 is, so the border is 8 pixels wide all round.
                return std::min({x, y, 63 - x, 63 - y}) < 8 ? edge : inner;
            });
            ASSERT_EQ(effect_->SetTexture(kSamplers[j], channels_[j].get()), S_OK);
        }
    }
    // There is no range check, and pixels_ is empty before the first Draw.
    std::uint32_t At(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y * kWidth + x)];
    }
    // The pixel at a zone's local fractions fx, fy.
    std::uint32_t InZone(const Zone& z, float fx, float fy) const {
        // The cast cuts to the pixel that holds the point. The centre of the top inset is (0.6875
        // + 0.5 * 0.25) * 256 = 208 across and 27 down. Fractions must stay below 1, or a zone
        // that ends at the composite's edge would give pixel 256, outside its row.
        const float x = (z.x0 + fx * (z.x1 - z.x0)) * kWidth;
        const float y = (z.y0 + fy * (z.y1 - z.y0)) * kHeight;
        return At(static_cast<int>(x), static_cast<int>(y));
    }
    void Draw() { pixels_ = DrawPass(gl_, *effect_, kWidth, kHeight); }

    // The back buffer can be this small because DrawPass draws into a target of its own. The
    // context stands before the effect and textures, so it is destroyed after them.
    GlTestContext gl_{8, 8};
    std::unique_ptr<gfx::Effect> effect_;
    std::unique_ptr<gfx::Texture> channels_[4];
    std::vector<std::uint32_t> pixels_;
};

TEST_P(LayoutTechniques, EveryZoneShowsItsSamplersChannel) {
    // The colours go round the samplers once, so no layout can pass by drawing fixed colours.
    for (int turn : {0, 1}) {
        std::uint32_t colours[4];
        for (int j = 0; j < 4; ++j) {
            // In the second turn sampler 0 gets the second colour and sampler 3 wraps round to the
            // first.
            colours[j] = kSamplerColours[(j + turn) % 4];
        }
        // The border has the colour of the inside, so this test does not depend on how a zone
        // crops its picture; the next test covers that.
        BindChannels(colours, colours);
        Draw();
        std::set<std::uint32_t> shown;
        for (const Zone& zone : GetParam().zones) {
            const std::uint32_t centre = InZone(zone, 0.5f, 0.5f);
            EXPECT_LE(Distance(centre, colours[zone.sampler]), 2)
                << "zone of sampler " << zone.sampler << ": " << std::hex << centre;
            shown.insert(centre);
        }
        // Solid channels give one colour a zone, so two zones showing the same channel would leave
        // the set smaller than the list of zones.
        EXPECT_EQ(shown.size(), GetParam().zones.size()) << "each zone shows a channel of its own";
        for (const Probe& p : GetParam().probes) {
            // The markers are sorted out first, since as negative numbers they must not index the
            // colours.
            const std::uint32_t want = p.shows == kLine
                                           ? 0xFF000000u
                                           : (p.shows == kFrame ? 0xFFFFFFFFu : colours[p.shows]);
            EXPECT_LE(Distance(At(p.x, p.y), want), 2)
                << p.x << "," << p.y << " shows " << std::hex << At(p.x, p.y);
        }
    }
}

TEST_P(LayoutTechniques, ZonesShowThePictureWholeOrItsCentre) {
    std::uint32_t edges[4];
    for (int j = 0; j < 4; ++j) {
        // Flips the colour bits and leaves alpha alone: 0xFFC03010 becomes 0xFF3FCFEF. For each of
        // the four colours at least one channel moves by more than 190, so border and inside
        // cannot be confused.
        edges[j] = kSamplerColours[j] ^ 0x00FFFFFFu;
    }
    BindChannels(kSamplerColours, edges);
    Draw();
    for (const Zone& zone : GetParam().zones) {
        if (zone.fit == Fit::Base) {
            continue;
        }
        const std::uint32_t inner = kSamplerColours[zone.sampler], edge = edges[zone.sampler];
        // A whole picture shows its border near every side of its zone; a centre leaves it out
        // at the two sides it is cut along.
        const std::uint32_t acrossWidth = zone.fit == Fit::CentreOfWidth ? inner : edge;
        const std::uint32_t acrossHeight = zone.fit == Fit::CentreOfHeight ? inner : edge;
        // The border takes 8 / 64 = 0.125 of the picture, so 0.08 and 0.92 fall inside it when the
        // picture is whole. A picture cut to its centre two thirds starts at 0.167, already past
        // it. In the lowest zones, 36 rows high, 0.08 is still the third row, clear of the dark
        // line.
        const struct {
            float fx, fy;
            std::uint32_t want;
        } points[] = {{0.5f, 0.5f, inner},
                      {0.08f, 0.5f, acrossWidth},
                      {0.92f, 0.5f, acrossWidth},
                      {0.5f, 0.08f, acrossHeight},
                      {0.5f, 0.92f, acrossHeight}};
        for (const auto& point : points) {
            const std::uint32_t got = InZone(zone, point.fx, point.fy);
            EXPECT_LE(Distance(got, point.want), 2)
                << "sampler " << zone.sampler << " at " << point.fx << "," << point.fy << ": "
                << std::hex << got << " instead of " << point.want;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Techniques, LayoutTechniques, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.technique); });

// The weight is the expected luma of the mask colour, from 0 to 1.
struct MaskCase {
    const char* name;
    std::uint32_t mask;
    double weight; // of the second channel
};

void PrintTo(const MaskCase& c, std::ostream* out) {
    *out << c.name;
}

class MaskTechnique : public ::testing::TestWithParam<MaskCase> {
protected:
    GlTestContext gl_{8, 8};
};

TEST_P(MaskTechnique, MixesTheFirstTwoChannelsByTheThirdsLuma) {
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    const auto effect = LoadMixerEffect(gl_.device());
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->SetTechnique("TrioChannel_Mask"), S_OK) << effect->GetLastErrors();
    const std::uint32_t first = kSamplerColours[0], second = kSamplerColours[1];
    // The fourth sampler is bound as well, though the expected colour does not depend on it.
    const std::uint32_t colours[4] = {first, second, GetParam().mask, kSamplerColours[3]};
    std::unique_ptr<gfx::Texture> channels[4];
    for (int j = 0; j < 4; ++j) {
        channels[j] = SolidTexture(gl_.device(), 16, 16, colours[j]);
        ASSERT_EQ(effect->SetTexture(kSamplers[j], channels[j].get()), S_OK);
    }
    // Works out one colour channel. For the green mask the red one goes from 192 to 16 with weight
    // 0.587: 192 - 176 * 0.587 = 88.7, so 89 is expected.
    const auto mixed = [&](int shift) {
        const double a = Channel(first, shift), b = Channel(second, shift);
        return static_cast<unsigned>(std::lround(a + (b - a) * GetParam().weight));
    };
    const std::uint32_t want = gfx::ColorArgb(0xFF, mixed(16), mixed(8), mixed(0));
    // All inputs are solid, so each of the 32 x 18 pixels must have the same colour. ASSERT stops
    // at the first wrong one instead of reporting up to 576.
    for (std::uint32_t pixel : DrawPass(gl_, *effect, 32, 18)) {
        ASSERT_LE(Distance(pixel, want), 2) << std::hex << pixel << " instead of " << want;
    }
}

// Green and blue fix their own weights and white fixes the sum, which leaves 1 - 0.587 - 0.114 =
// 0.299 for red. The grey 0x80 is really 0.502; over the largest span, 176 levels, that is about a
// third of a level, within the tolerance.
INSTANTIATE_TEST_SUITE_P(Cases, MaskTechnique,
                         ::testing::Values(MaskCase{"BlackShowsTheFirst", 0xFF000000u, 0.0},
                                           MaskCase{"WhiteShowsTheSecond", 0xFFFFFFFFu, 1.0},
                                           MaskCase{"MidGreyShowsTheMean", 0xFF808080u, 0.5},
                                           MaskCase{"GreenWeighsAsLuma", 0xFF00FF00u, 0.587},
                                           MaskCase{"BlueWeighsAsLuma", 0xFF0000FFu, 0.114}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
