// The frame schedule.
#include "platform/framework/FramePacer.h"

namespace framework {

namespace {
constexpr int kHeadlessFps = 60;
} // namespace

void FramePacer::SetMaxFps(int maxFps) {
    maxFps_ = maxFps > 0 ? maxFps : 0;
    interval_ = maxFps_ > 0 ? 1.0 / maxFps_ : 0.0;
    started_ = false;
}

double FramePacer::Delay(double now) {
    if (maxFps_ == 0)
        return 0.0;
    if (!started_ || now >= due_) {
        // On time, or late: this frame starts now and the next is due an interval on.
        started_ = true;
        due_ = now + interval_;
        return 0.0;
    }
    const double wait = due_ - now;
    due_ += interval_;
    return wait;
}

int EffectiveMaxFps(bool headless, const int* maxFpsOption) {
    if (maxFpsOption != nullptr)
        return *maxFpsOption;
    return headless ? kHeadlessFps : 0;
}

} // namespace framework
