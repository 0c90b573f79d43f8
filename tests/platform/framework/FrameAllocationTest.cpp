// A frame of the framework allocates nothing on the heap: events, tasks, statistics, present.
#include <gtest/gtest.h>

#include "platform/framework/Framework.h"
#include "support/AllocationCounter.h"

TEST(FrameAllocation, SteadyFramesAllocateNothing) {
    namespace fw = framework;
    fw::Options options;
    options.headless = true;
    options.frames = 60;
    double now = 0;
    fw::SetClock([&] { return now; });
    long frame = 0, allocationsAtStart = 0, allocationsAtEnd = 0;
    fw::SetCallbackFrameMove([&](gfx::Device&, double, float) {
        now += 0.3; // the statistics line is rebuilt every frame: the worst case
        ++frame;
        if (frame == 10) {
            allocationsAtStart = CountedAllocations();
            StartCountingAllocations();
        } else if (frame == 59) {
            StopCountingAllocations();
            allocationsAtEnd = CountedAllocations();
        }
    });
    ASSERT_EQ(fw::Init(options), S_OK);
    ASSERT_EQ(fw::CreateWindow("allocations", 0, 0), S_OK);
    ASSERT_EQ(fw::CreateDevice(0, true, 64, 48, nullptr, nullptr), S_OK);
    EXPECT_EQ(fw::MainLoop(), 0);
    fw::SetClock(nullptr);
    EXPECT_EQ(frame, 60);
    EXPECT_EQ(allocationsAtEnd - allocationsAtStart, 0);
}
