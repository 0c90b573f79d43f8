// Frame rate and the two statistics lines: the device line (renderer, software or hardware) and
// the frame line (rate, frame time, back-buffer size, vsync). The frame line is rebuilt about once
// a second into fixed buffers, so counting frames allocates nothing.
#pragma once

#include <string>

namespace framework {

class FrameStats {
public:
    void Start(double now);
    void SetDevice(const std::string& renderer, const std::string& version, bool software);
    // Once a frame, after it was presented.
    void OnFrame(double now, int width, int height, bool vsync);
    // The size or vsync changed: the frame line says so at once.
    void Refresh(int width, int height, bool vsync) { FormatFrameLine(width, height, vsync); }

    float Fps() const { return fps_; }
    long Frames() const { return frames_; }
    const char* DeviceLine() const { return deviceLine_; }
    // Without the rate: from the frame time on.
    const char* FrameLine(bool includeFps = true) const {
        return includeFps ? frameLine_ : frameLine_ + rateLength_;
    }

private:
    void FormatFrameLine(int width, int height, bool vsync);

    double intervalStart_ = 0;
    long intervalFrames_ = 0;
    long frames_ = 0;
    float fps_ = 0;
    char deviceLine_[256] = "";
    char frameLine_[128] = "";
    int rateLength_ = 0; // the rate's part at the head of frameLine_, with its separator
};

} // namespace framework
