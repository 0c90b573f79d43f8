// Every catalogue technique, one row each: it is in the effect file under a two-line comment,
// compiles and can be selected; drawn through the composition pass from four patterned channels
// it is opaque and not black, and it shows exactly the samplers its family reads.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "MixerFixtures.h"
#include "catalogue/TechniqueCatalogue.h"

namespace {

using namespace mixertest;

constexpr int kSize = 64;
constexpr std::uint32_t kBlack = 0xFF000000u;
// Keyed by the chroma-key compositions: they must find both in the first channel.
constexpr std::uint32_t kPureGreen = 0xFF00FF00u, kPureBlue = 0xFF0000FFu;
// Four quadrant colours a sampler, light and dark among them so luma masks and thresholds see
// both sides.
constexpr std::uint32_t kQuadrants[4][4] = {{0xFFC03010u, 0xFFF0E0D0u, 0xFF301008u, 0xFFE08020u},
                                            {0xFF20B040u, 0xFFC0F0C0u, 0xFF083010u, 0xFF20A0A0u},
                                            {0xFF3040D0u, 0xFFFFFFFFu, 0xFF000000u, 0xFF8040C0u},
                                            {0xFFE0E020u, 0xFFF8F0A0u, 0xFF303008u, 0xFFC020A0u}};
// The Timer values a composition is drawn at: motion may hide a sampler at any one of them.
constexpr float kTimers[] = {2.0f, 3.3f, 5.1f};

std::uint32_t Scaled(std::uint32_t argb, float gain) {
    std::uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        out |= static_cast<std::uint32_t>(static_cast<float>(Channel(argb, shift)) * gain) << shift;
    }
    return out;
}

// Sampler j's picture: its quadrant colours darkening to the left, the first sampler with a band
// of pure green (left) and pure blue (right) across the middle. The other variant is the same
// picture turned half round with its colours inverted.
std::uint32_t Pattern(int sampler, bool other, int x, int y) {
    if (other) {
        return 0xFF000000u | (~Pattern(sampler, false, kSize - 1 - x, kSize - 1 - y) & 0x00FFFFFFu);
    }
    const bool right = x >= kSize / 2, bottom = y >= kSize / 2;
    if (sampler == 0 && y >= kSize * 3 / 8 && y < kSize * 5 / 8) {
        return right ? kPureBlue : kPureGreen;
    }
    const float gain = 0.6f + 0.4f * static_cast<float>(x % (kSize / 2)) / (kSize / 2 - 1);
    return Scaled(kQuadrants[sampler][(bottom ? 2 : 0) + (right ? 1 : 0)], gain);
}

// Bit j: the technique reads sampler j.
unsigned SamplersRead(const std::string& name) {
    if (name == "SoloChannel_2" || name == "SoloChannel_3" || name == "SoloChannel_4") {
        return 1u << (name.back() - '1');
    }
    if (name == "SoloChannelYX_Alpha") {
        return 0x3u;
    }
    if (name == "DuoChannel_PictureInPicture_2in1") {
        return 0x7u;
    }
    if (name == "DuoChannel_PictureInPicture_3in1") {
        return 0xFu;
    }
    const struct {
        const char* prefix;
        unsigned samplers;
    } families[] = {
        {"SoloChannel", 0x1u}, {"DuoChannel", 0x3u}, {"TrioChannel", 0x7u}, {"QuadChannel", 0xFu}};
    for (const auto& family : families) {
        if (name.rfind(family.prefix, 0) == 0) {
            return family.samplers;
        }
    }
    return 0;
}

std::string EffectText() {
    std::ifstream file(kEffectFile);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The comment lines that open the technique's block; empty when it is not in the file.
std::vector<std::string> OpeningComment(const std::string& text, const std::string& name) {
    // The samplers its one-pass variant leaves to their channel passes may follow the name.
    const std::regex opening("(?:^|\n)technique\\s+" + name +
                             "(?:\\s+unfused(?:\\s+\\w+)+)?\\s*\\{[ \t]*\n");
    std::smatch match;
    std::vector<std::string> lines;
    if (!std::regex_search(text, match, opening)) {
        return lines;
    }
    std::istringstream rest(
        text.substr(static_cast<std::size_t>(match.position(0) + match.length(0))));
    static const std::regex comment(R"(^\s*//(.*)$)");
    std::string line;
    std::smatch part;
    while (std::getline(rest, line) && std::regex_match(line, part, comment)) {
        lines.push_back(part[1].str());
    }
    return lines;
}

// Pixels of the two pictures more than a few levels apart.
int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        count += Distance(a[i], b[i]) > 8 ? 1 : 0;
    }
    return count;
}

struct Row {
    int index;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << kTechniqueCatalogue[static_cast<std::size_t>(row.index)].techniqueName;
}

class CatalogueTechnique : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        effect_ = LoadMixerEffect(gl_.device());
        ASSERT_NE(effect_, nullptr);
        for (int j = 0; j < kCompositionSamplers; ++j) {
            for (int v = 0; v < 2; ++v) {
                channels_[v][j] = PatternTexture(gl_.device(), kSize, kSize, [=](int x, int y) {
                    return Pattern(j, v == 1, x, y);
                });
            }
        }
    }
    std::string name() const {
        return kTechniqueCatalogue[static_cast<std::size_t>(GetParam().index)].techniqueName;
    }
    // The pictures at every Timer, one after the other; sampler j from the other variant where
    // bit j of `others` is set.
    std::vector<std::uint32_t> Draw(unsigned others, const std::vector<float>& timers = {
                                                         std::begin(kTimers), std::end(kTimers)}) {
        CompositionPictures pictures{};
        for (int j = 0; j < kCompositionSamplers; ++j) {
            pictures[static_cast<std::size_t>(j)] = channels_[(others >> j) & 1u][j].get();
        }
        std::vector<std::uint32_t> all;
        for (float timer : timers) {
            CompositionValues values;
            values.alpha = 0.5f;
            values.timer = timer;
            const auto picture = DrawComposite(gl_, *effect_, kSize, pictures, values);
            all.insert(all.end(), picture.begin(), picture.end());
        }
        return all;
    }

    GlTestContext gl_{8, 8};
    std::unique_ptr<gfx::Effect> effect_;
    std::unique_ptr<gfx::Texture> channels_[2][kCompositionSamplers];
};

TEST_P(CatalogueTechnique, OpensWithWhatItDrawsAndWhichSamplersItReads) {
    const auto comment = OpeningComment(EffectText(), name());
    ASSERT_EQ(comment.size(), 2u) << name() << ": two comment lines open the technique";
    EXPECT_NE(comment[0].find_first_not_of(' '), std::string::npos) << name();
    EXPECT_TRUE(std::regex_search(comment[0] + comment[1], std::regex("[Rr]eads")))
        << name() << ": the comment says which samplers it reads";
}

TEST_P(CatalogueTechnique, CompilesAndIsSelectable) {
    ASSERT_TRUE(effect_->HasTechnique(name())) << name() << " is not in the effect file";
    ASSERT_EQ(effect_->SetTechnique(name()), S_OK) << name() << ": " << effect_->GetLastErrors();
    EXPECT_EQ(effect_->GetCurrentTechnique(), name());
}

TEST_P(CatalogueTechnique, DrawsAnOpaquePictureThatIsNotBlack) {
    ASSERT_EQ(effect_->SetTechnique(name()), S_OK) << name() << ": " << effect_->GetLastErrors();
    const auto pictures = Draw(0);
    ASSERT_EQ(pictures.size(), std::size(kTimers) * kSize * kSize);
    for (std::uint32_t pixel : pictures) {
        ASSERT_EQ(pixel >> 24, 0xFFu) << name() << " writes alpha below 1";
    }
    const std::vector<std::uint32_t> black(pictures.size(), kBlack);
    EXPECT_GE(Differing(pictures, black), static_cast<int>(pictures.size() / 100)) << name();
}

TEST_P(CatalogueTechnique, ShowsTheSamplersItsFamilyReadsAndNoOthers) {
    const unsigned read = SamplersRead(name());
    ASSERT_NE(read, 0u) << name() << " belongs to no family";
    ASSERT_EQ(effect_->SetTechnique(name()), S_OK) << name() << ": " << effect_->GetLastErrors();
    const auto base = Draw(0);
    EXPECT_GT(Differing(base, Draw(0xFu)), 0) << name() << " ignores all four samplers";
    for (int j = 0; j < kCompositionSamplers; ++j) {
        const auto changed = Draw(1u << j);
        if ((read >> j) & 1u) {
            EXPECT_GT(Differing(base, changed), 0) << name() << " ignores sampler " << j;
        } else {
            EXPECT_EQ(Differing(base, changed), 0) << name() << " shows sampler " << j;
        }
    }
}

// "Timer" starts again at kTimerPeriodSeconds: every technique draws at the wrap what it drew at
// the start, so no animation jumps there. Grain is a new picture every grain frame (24 a second)
// anyway: the wrap only has to fall between two of them.
TEST_P(CatalogueTechnique, JoinsUpWhereTheTimerWraps) {
    ASSERT_EQ(effect_->SetTechnique(name()), S_OK) << name() << ": " << effect_->GetLastErrors();
    if (name() == "SoloChannel_Noise_1") {
        EXPECT_EQ(std::fmod(kTimerPeriodSeconds * 24.0, 1.0), 0.0);
        return;
    }
    const auto period = static_cast<float>(kTimerPeriodSeconds);
    for (float timer : {0.0f, 3.3f, 7.9f}) {
        EXPECT_EQ(Differing(Draw(0, {timer}), Draw(0, {timer + period})), 0)
            << name() << " at Timer " << timer;
    }
}

std::vector<Row> AllRows() {
    std::vector<Row> rows;
    for (int i = 0; i < kTechniqueCount; ++i) {
        rows.push_back({i});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, CatalogueTechnique, ::testing::ValuesIn(AllRows()), [](const auto& info) {
        return std::string(
            kTechniqueCatalogue[static_cast<std::size_t>(info.param.index)].techniqueName);
    });

// The family table itself: rows that must fail belong to no family.
TEST(CatalogueFamilies, EveryCatalogueNameHasAFamilyAndOthersNone) {
    for (const auto& entry : kTechniqueCatalogue) {
        EXPECT_NE(SamplersRead(entry.techniqueName), 0u) << entry.techniqueName;
    }
    EXPECT_EQ(SamplersRead("Simple"), 0u);
    EXPECT_EQ(SamplersRead("ColorControls"), 0u);
    EXPECT_EQ(SamplersRead("SoloChannel_3"), 0x4u);
    EXPECT_EQ(SamplersRead("TrioChannel_Mask"), 0x7u);
}

} // namespace
