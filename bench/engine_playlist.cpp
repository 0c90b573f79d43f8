// The engine driven as the player's device and frame callbacks drive it, four 1920 x 1080 (or
// 1280 x 720) H.264 channels at 30 fps in the quad screen on a back buffer of that size; channel 1
// loops through two 3 s clips with a 1 s fade between them, the other three through two entries of
// one 10 s clip, so every channel opens its next entry ahead.
// Measures, against the mean frame time of the same run:
// - the time from the last frame of one playlist entry drawn to the first frame of the next drawn
//   (goal under 100 ms), the frames drawn after the switching one without the new picture (goal 0)
//   and all frames without a new picture between the two (an end noticed late counts there), how
//   long the frame that switches takes (goal under 1.5 x the mean frame), the frame that opens the
//   next entry ahead, the frames of a running transition (goal under 1.3 x), and any black frame
//   in channel 1's quadrant (probed every frame);
// - the cost of a device reset (lost, then reset) with the four channels playing, and the time
//   until every channel moves again;
// - the process's peak memory with the four channels' next entries opened ahead (goal under
//   600 MB for 1080p).
// Usage: bench_engine_playlist [CACHE_FOLDER] [SWITCHES] [RESETS] [1080|720]
// (SDL_VIDEODRIVER=offscreen without a display; the clips are made once into the folder)
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlayerBench.h"
#include "app/DeviceCallbacks.h"
#include "app/Paths.h"
#include "database/ChannelTransitions.h"
#include "engine/VideoEngine.h"
#include "panel/Panel.h"
#include "platform/os/MessageBox.h"
#include "support/GlTestContext.h"

namespace {

using Clock = std::chrono::steady_clock;
// The clips' and the back buffer's size: 1920 x 1080, or 1280 x 720 when asked.
int frameWidth = 1920, frameHeight = 1080; // set once by main

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The window pixel at the centre of channel 1's quadrant (top left), before the frame is shown.
bool ChannelOneBlack() {
    std::uint8_t bgra[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(frameWidth / 4, frameHeight - 1 - frameHeight / 4, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE,
                 bgra);
    return bgra[0] < 24 && bgra[1] < 24 && bgra[2] < 24;
}

struct Frame {
    Clock::time_point end;
    double ms = 0;
    bool black = false;
};

class Run {
public:
    explicit Run(GlTestContext& gl) : gl_(gl) {}

    // One frame as the framework draws it; its pixel read waits for the drawing to finish.
    Frame Draw() {
        const auto start = Clock::now();
        OnFrameRender(gl_.device(), 0.0, 0.0f);
        Frame f;
        f.black = ChannelOneBlack();
        gl_.Present();
        f.end = Clock::now();
        f.ms = Ms(start, f.end);
        return f;
    }
    void Steady(const Frame& f) { steadyMs_.push_back(f.ms); }
    double MeanFrameMs() const {
        double sum = 0;
        for (double ms : steadyMs_)
            sum += ms;
        return steadyMs_.empty() ? 0 : sum / static_cast<double>(steadyMs_.size());
    }

private:
    GlTestContext& gl_;
    std::vector<double> steadyMs_;
};

struct Switch {
    double gapMs = 0;         // last frame of the old entry drawn -> first of the new one drawn
    double switchFrameMs = 0; // the frame whose playlist step rebuilt the channel
    int gapFrames = 0;        // frames after the switching one drawn without the new picture
    int quietFrames = 0;      // frames between the old entry's last picture and the new one's first
};

// The process's peak resident memory (VmHWM) in megabytes.
double PeakMemoryMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

// The frames of channel 1's steps besides the steady ones.
struct SwitchFrames {
    std::vector<Switch> switches;
    std::vector<double> prerollMs;    // frames that opened channel 1's next entry ahead
    std::vector<double> transitionMs; // frames drawn while channel 1's transition ran
    long blackFrames = 0;
    double peakBeforePrerollMb = 0; // the four channels playing, before any entry was opened ahead
};

// Plays until `count` playlist steps of channel 1 are done (or two minutes passed).
SwitchFrames MeasureSwitches(Run& run, VideoEngine& engine, int count) {
    SwitchFrames result;
    Clock::time_point lastOld{};
    bool pending = false;
    Switch current;
    int framesSinceNew = 0;
    const auto deadline = Clock::now() + std::chrono::minutes(2);
    while (static_cast<int>(result.switches.size()) < count && Clock::now() < deadline) {
        const long shownBefore = engine.FramesShown(0);
        const std::string fileBefore = g_szChannelFile[0];
        const bool prerolledBefore = engine.PrerolledGraph(0) != nullptr;
        bool anyPrerolled = false;
        for (int c = 0; c < 4; ++c)
            anyPrerolled = anyPrerolled || engine.PrerolledGraph(c) != nullptr;
        if (!anyPrerolled && result.prerollMs.empty())
            result.peakBeforePrerollMb = PeakMemoryMb();
        const bool transitionBefore = engine.TransitionRunning(0);
        const Frame f = run.Draw();
        result.blackFrames += f.black ? 1 : 0;
        // Channel 1 is drawn before the frame's playlist step: a new picture belongs to the file
        // the frame started with.
        const bool newPicture = engine.FramesShown(0) > shownBefore;
        if (newPicture) {
            if (pending && lastOld != Clock::time_point{}) {
                current.gapMs = Ms(lastOld, f.end);
                current.quietFrames = framesSinceNew;
                result.switches.push_back(current);
            }
            pending = false;
            lastOld = f.end;
            framesSinceNew = 0;
        } else {
            ++framesSinceNew;
            current.gapFrames += pending ? 1 : 0;
        }
        if (g_szChannelFile[0] != fileBefore) {
            pending = true;
            current = {0, f.ms, 0, 0};
        } else if (!prerolledBefore && engine.PrerolledGraph(0) != nullptr) {
            result.prerollMs.push_back(f.ms);
        } else if (transitionBefore || engine.TransitionRunning(0)) {
            result.transitionMs.push_back(f.ms);
        } else if (!pending) {
            run.Steady(f);
        }
    }
    return result;
}

double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

struct Reset {
    double resetMs = 0;  // lost and reset, the window thread blocked
    double movingMs = 0; // from the loss until every channel has drawn two pictures again
};

Reset MeasureReset(Run& run, VideoEngine& engine, gfx::Device& device) {
    for (int i = 0; i < 20; ++i)
        run.Steady(run.Draw());
    Reset r;
    const auto start = Clock::now();
    OnLostDevice();
    const HRESULT hr = OnResetDevice(device, framework::BackBufferDesc{frameWidth, frameHeight});
    r.resetMs = Ms(start, Clock::now());
    if (FAILED(hr))
        return {}; // no time: the caller reports the failure
    std::array<long, 4> shown{};
    for (int c = 0; c < 4; ++c)
        shown[c] = engine.FramesShown(c);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    for (bool moving = false; !moving && Clock::now() < deadline;) {
        const Frame f = run.Draw();
        moving = true;
        for (int c = 0; c < 4; ++c)
            moving = moving && engine.FramesShown(c) >= shown[c] + 2;
        r.movingMs = Ms(start, f.end);
    }
    return r;
}

bool SetUp(const std::string& cache) {
    std::array<std::string, 4> quad;
    const std::string size = std::to_string(frameHeight);
    const std::string a = cache + "/entry_a_" + size + ".mp4",
                      b = cache + "/entry_b_" + size + ".mp4";
    if (!bench::EnsureChannelClips(cache, "quad" + size, {frameWidth, frameHeight, 30, 300, ""},
                                   &quad) ||
        !bench::EnsureClip(a,
                           {frameWidth, frameHeight, 30, 90, "pattern=smpte horizontal-speed=8"}) ||
        !bench::EnsureClip(b,
                           {frameWidth, frameHeight, 30, 90, "pattern=smpte75 horizontal-speed=8"}))
        return false;
    g_szEffectFile = LUMIVEX_EFFECT_FILE;
    const auto device = std::filesystem::path(LUMIVEX_EFFECT_FILE).parent_path().parent_path();
    g_szDefaultFile[3] = (device / "image/Default3.jpg").string();
    if (g_Database.Open(":memory:") != 0 || !CreateSchema())
        return false;
    g_Database.ExecuteFormat("UPDATE tb_shader SET selection = %d",
                             bench::ShaderSelection("QuadChannel_QuadScreen_1"));
    bench::SetPlaylists({{{a, b}, {quad[1], quad[1]}, {quad[2], quad[2]}, {quad[3], quad[3]}}});
    EnsureTransitionTable();
    g_Database.Execute("INSERT INTO tb_transition VALUES (0, 'DuoChannel_Fade', 1.0)");
    if (!CreateVideoEngine())
        return false;
    BuildPanel();
    BuildChannelControls();
    BuildTickerControls();
    return true;
}

int Measure(GlTestContext& gl, int switchCount, int resetCount) {
    VideoEngine& engine = *g_pVideoEngine;
    const framework::BackBufferDesc backBuffer{frameWidth, frameHeight};
    if (FAILED(OnCreateDevice(gl.device(), backBuffer)) ||
        FAILED(OnResetDevice(gl.device(), backBuffer)))
        return 1;
    std::printf("load average at the start: %.1f\n", bench::LoadAverage());
    Run run(gl);
    const SwitchFrames measured = MeasureSwitches(run, engine, switchCount);
    const std::vector<Switch>& switches = measured.switches;
    const double peakMb = PeakMemoryMb();
    std::vector<Reset> resets;
    for (int i = 0; i < resetCount; ++i) {
        resets.push_back(MeasureReset(run, engine, gl.device()));
        if (resets.back().resetMs <= 0) {
            std::fprintf(stderr, "the device reset failed\n");
            return 1;
        }
    }
    OnLostDevice();
    const double frameMs = run.MeanFrameMs();
    std::printf("load average at the end: %.1f\n", bench::LoadAverage());
    std::printf("%dx%d frame_ms=%.1f (mean of the frames without a step or a reset)\n", frameWidth,
                frameHeight, frameMs);
    double worstGap = 0, worstSwitchFrame = 0;
    int worstGapFrames = 0;
    for (const Switch& s : switches) {
        worstGap = std::max(worstGap, s.gapMs);
        worstGapFrames = std::max(worstGapFrames, s.gapFrames);
        worstSwitchFrame = std::max(worstSwitchFrame, s.switchFrameMs);
        std::printf("switch: gap_ms=%.1f (x%.2f frame) gap_frames=%d quiet_frames=%d "
                    "switch_frame_ms=%.1f (x%.2f frame)\n",
                    s.gapMs, s.gapMs / frameMs, s.gapFrames, s.quietFrames, s.switchFrameMs,
                    s.switchFrameMs / frameMs);
    }
    const bool measuredAll = !switches.empty();
    std::printf("switches=%zu worst_gap_ms=%.1f (target < 100: %s) worst_gap_frames=%d (target 0: "
                "%s) black_frames=%ld (target 0)\n",
                switches.size(), worstGap, measuredAll && worstGap < 100.0 ? "met" : "missed",
                worstGapFrames, measuredAll && worstGapFrames == 0 ? "met" : "missed",
                measured.blackFrames);
    std::printf("switch_frame_ms worst=%.1f (x%.2f frame, target < 1.5: %s)\n", worstSwitchFrame,
                worstSwitchFrame / frameMs,
                measuredAll && worstSwitchFrame < 1.5 * frameMs ? "met" : "missed");
    const double transitionMs = Mean(measured.transitionMs);
    std::printf("transition frames=%zu mean_ms=%.1f (x%.2f frame, target < 1.3: %s)\n",
                measured.transitionMs.size(), transitionMs, transitionMs / frameMs,
                !measured.transitionMs.empty() && transitionMs < 1.3 * frameMs ? "met" : "missed");
    std::printf("preroll frames=%zu mean_ms=%.1f (x%.2f frame: the next entry opened ahead)\n",
                measured.prerollMs.size(), Mean(measured.prerollMs),
                Mean(measured.prerollMs) / frameMs);
    std::printf("peak_memory_mb=%.0f with the next entries opened ahead, %.0f before (target < 600 "
                "at 1080: %s)\n",
                peakMb, measured.peakBeforePrerollMb, peakMb < 600.0 ? "met" : "missed");
    for (const Reset& r : resets)
        std::printf("reset: reset_ms=%.1f (x%.2f frame) moving_again_ms=%.1f (x%.2f frame)\n",
                    r.resetMs, r.resetMs / frameMs, r.movingMs, r.movingMs / frameMs);
    return switches.size() == static_cast<std::size_t>(switchCount) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string cache = bench::CacheFolder(argc, argv);
    const int switchCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
    const int resetCount = argc > 3 ? std::max(0, std::atoi(argv[3])) : 5;
    if (argc > 4 && std::string(argv[4]) == "720") {
        frameWidth = 1280;
        frameHeight = 720;
    }
    os::SetUnattendedBoxes(true);
    GlTestContext gl(frameWidth, frameHeight);
    if (!gl.ok()) {
        std::fprintf(stderr, "%s\n", gl.error().c_str());
        return 1;
    }
    int result = SetUp(cache) ? Measure(gl, switchCount, resetCount) : 1;
    g_pFont.reset();
    g_pFont2.reset();
    delete g_pVideoEngine;
    g_pVideoEngine = nullptr;
    g_Database.Close();
    return result;
}
