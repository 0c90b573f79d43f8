// Frame pacing: at most a given number of frames a second, timed on the framework's clock (the
// steady, monotonic clock unless a test sets another). Each frame is due one interval after the
// one before; a frame that came late moves the schedule on instead of letting frames run in a
// burst to catch up. Window thread only.
#pragma once

namespace framework {

class FramePacer {
public:
    FramePacer() = default;
    // 0: no cap.
    explicit FramePacer(int maxFps) { SetMaxFps(maxFps); }
    void SetMaxFps(int maxFps);
    int MaxFps() const { return maxFps_; }

    // Seconds to wait at `now` before the next frame starts (0: start it now); the frame is then
    // taken as started at the end of that wait.
    double Delay(double now);

private:
    int maxFps_ = 0;
    double interval_ = 0.0;
    double due_ = 0.0;
    bool started_ = false;
};

// The cap a run gets: --max-fps when given, else 60 (a real display's rate) for a headless run,
// which has no display to wait for, else none (vsync paces a window).
int EffectiveMaxFps(bool headless, const int* maxFpsOption);

} // namespace framework
