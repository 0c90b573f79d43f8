// The engine's steady frame (channel passes for the channels with a new frame, the composition by
// the selected technique, the final pass, the playlist poll) allocates nothing on the heap.
#include "EngineFixtures.h"

#include "support/AllocationCounter.h"

namespace {

using namespace enginetest;

TEST_F(EngineTest, SteadyFramesAllocateNothing) {
    // A clip that keeps delivering frames and stills that do not; looping stills are polled.
    g_Database.ExecuteFormat("UPDATE tb_control SET path = %s, loop = 0 WHERE channel = 0",
                             SqlText(Media2().longClip()).c_str());
    VideoEngine& engine = Start();
    ASSERT_GT(engine.graph[0]->renderer->FramesWritten(), 0);
    // The default technique's name is longer than any string kept without the heap.
    ASSERT_GT(g_TechniqueNames[static_cast<std::size_t>(engine.shaderIndex)].size(), 15u);
    gfx::Device& device = gl_.device();
    auto frame = [&] {
        device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0, 1.0f, 0);
        device.BeginScene();
        engine.Render(device);
        device.EndScene();
    };
    // Until the clip's own frames have been drawn: the GL driver makes its programs for what a
    // channel pass draws at the first such draw, allocating as it goes.
    for (int n = 0; n < 2000 && engine.FramesShown(0) < 3; ++n)
        frame();
    ASSERT_GE(engine.FramesShown(0), 3);
    StartCountingAllocations();
    for (int n = 0; n < 5; ++n)
        frame();
    StopCountingAllocations();
    EXPECT_EQ(CountedAllocations(), 0);
    // The first inset of the picture in picture shows channel 2.
    EXPECT_TRUE(Near(Frame(engine, 0.8f, 0.2f), kGreen)) << "the frames were drawn";
}

} // namespace
