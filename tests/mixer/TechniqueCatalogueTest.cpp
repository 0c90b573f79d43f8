// The catalogue's order and spelling, which stored profiles and the effect file depend on.
#include "catalogue/TechniqueCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Text is compared byte for byte, so the two spaces in "[Duo  Channel]" count. The sampled numbers
// include group edges: 0 opens the solo entries, 21 and 41 are the first and last duo, 42 the
// first trio, 46 the first quad and 51 the last entry, so an entry inserted or removed among them
// shifts a later sample and fails.
TEST(TechniqueCatalogue, SampledEntriesAreSpelledExactly) {
    struct Case {
        int index;
        const char* technique;
        const char* display;
    } cases[] = {
        {0, "SoloChannel_1", "[Solo Channel] CH1 Show"},
        {6, "SoloChannelYX_270", "[Solo Channel] Turn right 90"},
        {7, "SoloChannelYX_Alpha", "[Solo Channel] Turn Colockwise Alpha"},
        {14, "SoloChannel_Gaussian_1", "[Solo Channel] Blur"},
        {21, "DuoChannel_Fade", "[Duo  Channel] Fade Default"},
        {41, "DuoChannel_PictureInPicture_3in1", "[Duo  Channel] Picture In Picture 3-in-1"},
        {42, "TrioChannel_Mask", "[Trio  Channel] Mask"},
        {46, "QuadChannel_OneOverThree_1234", "[Quad Channel] One Over Three"},
        {51, "QuadChannel_QuadScreen_4", "[Quad Channel] Quad Screen 4"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(kTechniqueCatalogue[c.index].techniqueName, c.technique) << c.index;
        EXPECT_STREQ(kTechniqueCatalogue[c.index].displayName, c.display) << c.index;
    }
    // The default is tied to a name, not a number: the table above expects the same name at 41.
    EXPECT_STREQ(kTechniqueCatalogue[kDefaultTechnique].techniqueName,
                 "DuoChannel_PictureInPicture_3in1");
}

// The channel count in the technique name matches the group of the display name.
TEST(TechniqueCatalogue, GroupsFollowTheNamesAndNamesAreUnique) {
    const std::pair<std::string, std::string> groups[] = {{"Solo", "[Solo Channel] "},
                                                          {"Duo", "[Duo  Channel] "},
                                                          {"Trio", "[Trio  Channel] "},
                                                          {"Quad", "[Quad Channel] "}};
    std::set<std::string> techniques, displays;
    int counts[4] = {};
    for (const auto& entry : kTechniqueCatalogue) {
        const std::string technique = entry.techniqueName, display = entry.displayName;
        techniques.insert(technique);
        displays.insert(display);
        int found = -1;
        // rfind with position 0 can match only at the start, so this is a prefix test:
        // "DuoChannel_Fade" gives group 1.
        for (int g = 0; g < 4; ++g)
            if (technique.rfind(groups[g].first + "Channel", 0) == 0)
                found = g;
        // Stops before -1 could index groups and counts.
        ASSERT_GE(found, 0) << technique;
        EXPECT_EQ(display.rfind(groups[found].second, 0), 0u) << display;
        ++counts[found];
    }
    // Sets drop duplicates. 52 distinct names against 21 + 21 + 4 + 6 = 52 counted entries means
    // that none repeats.
    EXPECT_EQ(techniques.size(), 52u);
    EXPECT_EQ(displays.size(), 52u);
    EXPECT_EQ(counts[0], 21);
    EXPECT_EQ(counts[1], 21);
    EXPECT_EQ(counts[2], 4);
    EXPECT_EQ(counts[3], 6);
}

// None of these starts with a group's prefix, so the test above would reject them as catalogue
// entries.
TEST(TechniqueCatalogue, FixedTechniquesAreNamed) {
    EXPECT_STREQ(kTechniqueSimple, "Simple");
    EXPECT_STREQ(kTechniqueSimpleYUY2, "SimpleYUY2");
    EXPECT_STREQ(kTechniqueSimpleUYVY, "SimpleUYVY");
    EXPECT_STREQ(kTechniqueSimpleYV12, "SimpleYV12");
    EXPECT_STREQ(kTechniqueColorControls, "ColorControls");
}

} // namespace
