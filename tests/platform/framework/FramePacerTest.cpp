// The frame schedule on a clock the test moves: waits that keep frames an interval apart, late
// frames that move the schedule on instead of bursting, no cap, and which cap a run gets.
#include "platform/framework/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using framework::FramePacer;

struct PaceCase {
    const char* name;
    int maxFps;
    std::vector<double> arrivals; // when the loop asks for each frame
    std::vector<double> waits;    // what it is told to wait
};

TEST(FramePacer, WaitsOutEachFramesInterval) {
    const PaceCase cases[] = {
        {"uncapped", 0, {0.0, 0.001, 0.002}, {0.0, 0.0, 0.0}},
        // Frames that take 4 ms at 50 a second wait out the other 16.
        {"fast frames", 50, {10.0, 10.004, 10.024}, {0.0, 0.016, 0.016}},
        // A frame 50 ms late starts at once and the next is due an interval after it.
        {"late frame", 50, {1.0, 1.07, 1.071}, {0.0, 0.0, 0.019}},
        {"on the dot", 25, {0.0, 0.04, 0.08}, {0.0, 0.0, 0.0}},
    };
    for (const PaceCase& c : cases) {
        FramePacer pacer(c.maxFps);
        double now = 0.0;
        for (std::size_t i = 0; i < c.arrivals.size(); ++i) {
            // The loop arrives at its own time, or after the wait it was told, whichever is later.
            now = std::max(now, c.arrivals[i]);
            const double wait = pacer.Delay(now);
            EXPECT_NEAR(wait, c.waits[i], 1e-9) << c.name << " frame " << i;
            now += wait;
        }
    }
}

TEST(FramePacer, KeepsTheRateOverManyFrames) {
    FramePacer pacer(60);
    double now = 100.0;
    for (int frame = 0; frame < 600; ++frame) {
        now += pacer.Delay(now);
        now += 0.002; // the frame's own work
    }
    // 600 frames at 60 a second: ten seconds, the last frame's work after it.
    EXPECT_NEAR(now - 100.0, 10.0 - 1.0 / 60 + 0.002, 1e-6);
}

TEST(FramePacer, HeadlessRunsGetTheDisplayRateUnlessTold) {
    const int zero = 0, thirty = 30;
    EXPECT_EQ(framework::EffectiveMaxFps(true, nullptr), 60);
    EXPECT_EQ(framework::EffectiveMaxFps(false, nullptr), 0);
    EXPECT_EQ(framework::EffectiveMaxFps(true, &zero), 0);
    EXPECT_EQ(framework::EffectiveMaxFps(false, &thirty), 30);
}

} // namespace
