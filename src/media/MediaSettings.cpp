// The process-wide media settings and the one-time GStreamer initialisation.
#include "media/MediaSettings.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include <gst/gst.h>

namespace media {

namespace {

std::string g_audioSinkElement;
double g_stillDisplaySeconds = 10.0;
SecondsClock g_stillClock;
int g_prerollTimeoutMs = 10000;

} // namespace

void SetAudioSinkElement(const std::string& name) {
    g_audioSinkElement = name;
}

std::string AudioSinkElement() {
    return g_audioSinkElement;
}

void SetStillDisplaySeconds(double seconds) {
    g_stillDisplaySeconds = std::max(0.0, seconds);
}

double StillDisplaySeconds() {
    return g_stillDisplaySeconds;
}

void SetStillClock(SecondsClock clock) {
    g_stillClock = std::move(clock);
}

double StillClockNow() {
    if (g_stillClock)
        return g_stillClock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SetPrerollTimeoutMs(int milliseconds) {
    g_prerollTimeoutMs = std::max(1, milliseconds);
}

int PrerollTimeoutMs() {
    return g_prerollTimeoutMs;
}

// Each frame thread of a decoder holds frames of its own, about 12 MB more for a 1080p channel:
// two keep a channel's decoding well ahead of real time without its memory growing with the cores.
int DecoderThreads() {
    constexpr int kChannels = 4;
    constexpr int kMostThreads = 2;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(cores / kChannels, 1, kMostThreads);
}

void InitializeMedia() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

} // namespace media
