// Counts frames over intervals of about a second and formats the two statistics lines.
#include "platform/framework/FrameStats.h"

#include <algorithm>
#include <cstdio>

namespace framework {
namespace {
// Counts presented frames and turns them into a rate about once a second. OnFrame decides when the
// rate is due, and FormatFrameLine writes the line from the last rate, so a refresh between
// intervals shows the new size with the old rate.
constexpr double kIntervalSeconds = 1.0;
}

void FrameStats::Start(double now) {
    intervalStart_ = now;
    intervalFrames_ = 0;
    frames_ = 0;
    fps_ = 0;
    frameLine_[0] = '\0';
    rateLength_ = 0;
}

void FrameStats::SetDevice(const std::string& renderer, const std::string& version, bool software) {
    std::snprintf(deviceLine_, sizeof deviceLine_, "%s, OpenGL %s%s", renderer.c_str(),
                  version.c_str(), software ? ", software renderer" : "");
}

void FrameStats::OnFrame(double now, int width, int height, bool vsync) {
    ++frames_;
    ++intervalFrames_;
    const double span = now - intervalStart_;
    // The first frame after Start passes here because the line is still empty; it fills the line
    // without ending the interval.
    if (span < kIntervalSeconds && frameLine_[0] != '\0')
        return;
    if (span > 0)
        fps_ = static_cast<float>(intervalFrames_ / span);
    FormatFrameLine(width, height, vsync);
    if (span >= kIntervalSeconds) {
        intervalStart_ = now;
        intervalFrames_ = 0;
    }
}

void FrameStats::FormatFrameLine(int width, int height, bool vsync) {
    const double frameMs = fps_ > 0 ? 1000.0 / fps_ : 0.0;
    const int rate = std::snprintf(frameLine_, sizeof frameLine_, "%.2f fps, ", fps_);
    // snprintf returns the length it wanted, or a negative value on failure; the clamp keeps the
    // second write inside the buffer.
    rateLength_ = std::clamp(rate, 0, static_cast<int>(sizeof frameLine_) - 1);
    std::snprintf(
        frameLine_ + rateLength_, sizeof frameLine_ - static_cast<std::size_t>(rateLength_),
        "%.1f ms a frame (%dx%d), vsync %s", frameMs, width, height, vsync ? "on" : "off");
}

} // namespace framework
