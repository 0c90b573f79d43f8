// The gapless step between entries on the real GL device, in both frame paths: in the last second
// of an entry the next one is opened beside it, the step takes that graph, and the frame after the
// step shows the next entry's first frame, across video and stills and across an entry that fails
// to open (found and replaced during the pre-roll); a pre-roll let go gives back its pipeline,
// renderer, descriptors and threads.
#include "EngineFixtures.h"

#include <filesystem>

namespace {

using namespace enginetest;

struct PrerollCase {
    const char* name;
    bool firstIsStill;
    int first;  // the still or clip of that colour index
    int second; // -1: a file that does not exist
    bool secondIsStill;
    bool reference;
};

void PrintTo(const PrerollCase& row, std::ostream* out) {
    *out << row.name << (row.reference ? " reference" : " fused");
}

class EntryPreroll : public EngineTest, public ::testing::WithParamInterface<PrerollCase> {};

TEST_P(EntryPreroll, NextEntrysFirstFrameIsShownOnTheFrameAfterTheStep) {
    const PrerollCase& row = GetParam();
    EngineMedia& m = Media2();
    const std::string first = row.firstIsStill ? m.solid(row.first) : m.clip(row.first);
    const std::string second = row.second < 0      ? std::string(dir_ / "missing.png")
                               : row.secondIsStill ? m.solid(row.second)
                                                   : m.clip(row.second);
    SetPlaylist(0, {first, second});
    SelectTechnique("SoloChannel_1");
    VideoEngine& engine = Start();
    engine.referenceMixer = row.reference;
    if (row.firstIsStill)
        stillSeconds_ += media::StillDisplaySeconds() - 0.5;
    const media::GraphBuilder* prerolled = nullptr;
    bool toldBeforeTheStep = false;
    for (int frame = 0; frame < 4000 && g_szChannelFile[0] == first; ++frame) {
        Frame(engine);
        if (g_szChannelFile[0] != first)
            break;
        if (prerolled == nullptr && (prerolled = engine.PrerolledGraph(0)) != nullptr)
            for (const std::string& notice : os::RecordedNotices())
                toldBeforeTheStep = toldBeforeTheStep || notice.find(second) != std::string::npos;
        if (row.firstIsStill && prerolled != nullptr)
            stillSeconds_ += 1.0;
        else
            g_usleep(2000);
    }
    ASSERT_NE(prerolled, nullptr) << "nothing opened ahead";
    ASSERT_EQ(engine.graph[0].get(), prerolled) << "the step built its own graph";
    EXPECT_EQ(g_szChannelFile[0], row.second < 0 ? g_szDefaultFile[3] : second);
    EXPECT_EQ(toldBeforeTheStep, row.second < 0);
    // A still's display time counts from the step, not from its pre-roll.
    if (row.secondIsStill) {
        EXPECT_NEAR(engine.graph[0]->GetPosition(), 0.0, 1e-6);
    }
    const long shown = engine.FramesShown(0);
    const std::uint32_t pixel = Frame(engine);
    EXPECT_EQ(engine.FramesShown(0), shown + 1) << "no new picture on the frame after the step";
    EXPECT_TRUE(Near(pixel, kChannelColours[row.second < 0 ? 3 : row.second])) << Hex(pixel);
}

std::vector<PrerollCase> PrerollCases() {
    const PrerollCase rows[] = {{"videoToVideo", false, 0, 1, false, true},
                                {"videoToStill", false, 0, 2, true, true},
                                {"stillToVideo", true, 0, 1, false, true},
                                {"stillToStill", true, 0, 2, true, true},
                                {"failingEntry", true, 0, -1, true, true}};
    std::vector<PrerollCase> cases;
    for (const bool reference : {true, false})
        for (PrerollCase row : rows) {
            row.reference = reference;
            cases.push_back(row);
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(, EntryPreroll, ::testing::ValuesIn(PrerollCases()), [](const auto& info) {
    return std::string(info.param.name) + (info.param.reference ? "Reference" : "Fused");
});

long EntriesIn(const char* folder) {
    std::error_code ec;
    long count = 0;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}

// Counts the objects it watches that are still alive.
struct LiveObjects {
    static void Finalized(gpointer data, GObject*) { --static_cast<LiveObjects*>(data)->alive; }
    void Watch(gpointer object) {
        ++alive;
        g_object_weak_ref(G_OBJECT(object), Finalized, this);
    }
    long alive = 0;
};

// The loop flag switched off in the last second: the entry opened ahead is not needed any more.
TEST_F(EngineTest, APrerollLetGoGivesBackItsPipelineDescriptorsAndThreads) {
    SetPlaylist(0, {Media2().solid(0), Media2().clip(1)});
    VideoEngine& engine = Start();
    stillSeconds_ += media::StillDisplaySeconds() - 0.5;
    LiveObjects pipelines, renderers;
    long descriptors = 0, threads = 0;
    for (int round = 0; round < 20; ++round) {
        engine.loop[0] = true;
        // The position is looked at a few times a second.
        for (int frame = 0; frame < 2000 && engine.PrerolledGraph(0) == nullptr; ++frame) {
            Frame(engine);
            g_usleep(2000);
        }
        const media::GraphBuilder* prerolled = engine.PrerolledGraph(0);
        ASSERT_NE(prerolled, nullptr) << round;
        ASSERT_NE(prerolled->renderer, nullptr);
        GstElement* renderer = prerolled->renderer->Element();
        renderers.Watch(renderer);
        pipelines.Watch(GST_OBJECT_PARENT(renderer));
        engine.loop[0] = false;
        Frame(engine);
        EXPECT_EQ(engine.PrerolledGraph(0), nullptr) << round;
        EXPECT_EQ(pipelines.alive, 0) << round;
        EXPECT_EQ(renderers.alive, 0) << round;
        // The first rounds make what GStreamer keeps for the process (plugins, thread pools).
        if (round == 4) {
            descriptors = EntriesIn("/proc/self/fd");
            threads = EntriesIn("/proc/self/task");
        }
    }
    EXPECT_LE(EntriesIn("/proc/self/fd"), descriptors);
    // Idle pool threads come and go; a leak would add some at every round.
    EXPECT_LE(EntriesIn("/proc/self/task"), threads + 4);
    EXPECT_EQ(g_szChannelFile[0], Media2().solid(0));
}

} // namespace
