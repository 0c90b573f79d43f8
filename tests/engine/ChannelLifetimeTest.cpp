// What a channel rebuild gives back: a looping channel stepped through its playlist many times
// ends with the descriptors and threads it started with, and every old pipeline and renderer gone.
#include "EngineFixtures.h"

#include <filesystem>

#include "database/Database.h"

namespace {

using namespace enginetest;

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

TEST_F(EngineTest, PlaylistAdvancesGiveBackTheirPipelinesDescriptorsAndThreads) {
    EngineMedia& m = Media2();
    // Two stills and a clip; every entry is skipped as soon as the channel runs it.
    const std::string entries[3] = {m.solid(0), m.clip(1), m.solid(2)};
    g_Database.ExecuteFormat("UPDATE tb_control SET path = %s WHERE channel = 0",
                             SqlText(entries[0]).c_str());
    for (int i = 1; i < 3; ++i)
        g_Database.ExecuteFormat(
            "INSERT INTO tb_control VALUES (NULL, 0, 1, 0, 1, 50, 0, 0, 0, 0.0, 'e', %s, 0)",
            SqlText(entries[i]).c_str());
    SelectTechnique("SoloChannel_1");
    VideoEngine& engine = Start();
    LiveObjects pipelines, renderers;
    const auto advance = [&](int count) {
        for (int step = 0; step < count; ++step) {
            const std::string before = g_szChannelFile[0];
            engine.graph[0]->RequestNext();
            engine.graph[0]->Pause();
            for (int frame = 0; frame < 2000 && g_szChannelFile[0] == before; ++frame)
                Frame(engine);
            ASSERT_NE(g_szChannelFile[0], before) << "step " << step;
            ASSERT_NE(engine.graph[0], nullptr) << "step " << step;
            GstElement* renderer = engine.graph[0]->renderer->Element();
            renderers.Watch(renderer);
            pipelines.Watch(GST_OBJECT_PARENT(renderer));
        }
    };
    // The first rounds make what GStreamer keeps for the process (plugins, thread pools).
    advance(12);
    const long descriptors = EntriesIn("/proc/self/fd");
    const long threads = EntriesIn("/proc/self/task");
    advance(201);
    EXPECT_EQ(g_szChannelFile[0], entries[0]);
    EXPECT_EQ(pipelines.alive, 1);
    EXPECT_EQ(renderers.alive, 1);
    EXPECT_LE(EntriesIn("/proc/self/fd"), descriptors);
    // Idle pool threads come and go; a leak would add some at every step.
    EXPECT_LE(EntriesIn("/proc/self/task"), threads + 4);
    engine.ReleaseAll();
    EXPECT_EQ(pipelines.alive, 0);
    EXPECT_EQ(renderers.alive, 0);
}

} // namespace
