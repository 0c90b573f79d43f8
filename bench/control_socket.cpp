// The control socket while four 1280 x 720 H.264 channels play in the quad screen, through the
// real framework and the player's device and frame callbacks (headless, uncapped), with a sender
// on another thread. Measures, against the frames of the same run:
// - the round trip of a one-row UPDATE (connect, send, the text run between two frames, the
//   ticker reload, the reply) against the mean frame time (goal: answered within two frames);
// - 1000 statements in a row: the longest frame against the mean frame without statements
//   (goal: no frame longer than twice the mean).
// Usage: bench_control_socket [CACHE_FOLDER] [ROUND_TRIPS] [BURST]
// (SDL_VIDEODRIVER=offscreen without a display; the clips are made once into the folder)
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "InProcessPlayer.h"
#include "PlayerBench.h"
#include "app/DeviceCallbacks.h"
#include "app/RemoteControl.h"
#include "engine/VideoEngine.h"
#include "panel/CopyData.h"
#include "panel/Panel.h"
#include "paths/FileTable.h"
#include "platform/framework/Framework.h"
#include "platform/os/ControlClient.h"
#include "platform/os/MessageBox.h"

namespace {

namespace fw = framework;
using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280, kHeight = 720;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

// The frames as the window thread draws them: each frame's time from the start of the one
// before, labelled with what the sender was doing meanwhile. Guarded by mutex (the sender waits
// on frames).
class FrameLog {
public:
    enum Phase { kWarmUp, kQuiet, kRoundTrips, kBurst, kDone };

    void OnFrame() {
        const Clock::time_point now = Clock::now();
        {
            std::lock_guard lock(mutex_);
            if (last_ != Clock::time_point{})
                ms_[phase_].push_back(Ms(last_, now));
            last_ = now;
            ++frames_;
        }
        drawn_.notify_all();
    }
    void Enter(Phase phase) {
        std::lock_guard lock(mutex_);
        phase_ = phase;
    }
    long Frames() {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    // Blocks the sender until n more frames were drawn.
    void WaitFrames(long n) {
        std::unique_lock lock(mutex_);
        const long target = frames_ + n;
        drawn_.wait(lock, [&] { return frames_ >= target; });
    }
    std::vector<double> Of(Phase phase) {
        std::lock_guard lock(mutex_);
        return ms_[phase];
    }

private:
    std::mutex mutex_;
    std::condition_variable drawn_;
    Phase phase_ = kWarmUp;
    Clock::time_point last_;
    long frames_ = 0;
    std::array<std::vector<double>, 5> ms_;
};

FrameLog g_frames;

struct SenderFigures {
    std::vector<double> roundTripMs;
    std::vector<long> framesCrossed; // frame starts between a send and its reply
    double burstSeconds = 0;
    int burstStatements = 0;
    double copyDataMs = 0; // OnCopyData alone on the window thread, a statement
    int failures = 0;
    std::string firstFailure;
};

double Send(const std::string& path, const std::string& sql, SenderFigures& figures) {
    const Clock::time_point start = Clock::now();
    const os::SendOutcome sent = os::SendStatement(path, sql, std::chrono::seconds(30));
    const double ms = Ms(start, Clock::now());
    if (sent.reply != "OK" && figures.failures++ == 0)
        figures.firstFailure = sent.reply + sent.error;
    return ms;
}

// The window thread's own part of a statement, timed in one task.
void TimeCopyData(SenderFigures& figures) {
    constexpr int kRuns = 200;
    std::promise<double> done;
    fw::PostTask([&done] {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kRuns; ++i)
            OnCopyData("UPDATE tb_ticker SET script = 'Timed " + std::to_string(i) + "'");
        done.set_value(Ms(start, Clock::now()) / kRuns);
    });
    figures.copyDataMs = done.get_future().get();
}

// Rounds of quiet frames, round trips one to three frames apart, and statements in a row, so a
// machine whose load changes meanwhile weighs on each alike.
void RunSender(const std::string& path, int roundTrips, int burst, SenderFigures& figures) {
    constexpr int kRounds = 10;
    g_frames.WaitFrames(60); // the channels are playing
    TimeCopyData(figures);
    int sent = 0;
    for (int round = 0; round < kRounds; ++round) {
        g_frames.Enter(FrameLog::kQuiet);
        g_frames.WaitFrames(60);
        g_frames.Enter(FrameLog::kRoundTrips);
        for (int i = 0; i < roundTrips / kRounds; ++i, ++sent) {
            g_frames.WaitFrames(1 + i % 3);
            const long before = g_frames.Frames();
            figures.roundTripMs.push_back(
                Send(path, "UPDATE tb_ticker SET script = 'Price " + std::to_string(sent) + "'",
                     figures));
            figures.framesCrossed.push_back(g_frames.Frames() - before);
        }
        g_frames.Enter(FrameLog::kBurst);
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < burst / kRounds; ++i, ++sent, ++figures.burstStatements)
            Send(path, "UPDATE tb_ticker SET script = 'Burst " + std::to_string(sent) + "'",
                 figures);
        figures.burstSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    g_frames.Enter(FrameLog::kDone);
    fw::PostTask([] { fw::CloseWindow(); });
}

bool SetUp(const std::string& cache, const std::string& host) {
    std::array<std::string, 4> clips;
    if (!bench::EnsureChannelClips(cache, "quad720", {kWidth, kHeight, 30, 300, ""}, &clips))
        return false;
    return bench::BuildInProcessPlayer(host, {{{clips[0]}, {clips[1]}, {clips[2]}, {clips[3]}}});
}

// The player's callbacks, but no profile file to save at the end.
void RegisterCallbacks() {
    fw::SetCallbackDeviceCreated(OnCreateDevice);
    fw::SetCallbackDeviceReset(OnResetDevice);
    fw::SetCallbackDeviceLost(OnLostDevice);
    fw::SetCallbackDeviceDestroyed([] {
        StopControlSocket();
        g_pFont.reset();
        g_pFont2.reset();
        g_DialogResourceManager.OnDestroyDevice();
        g_SettingsDialog.OnDestroyDevice();
    });
    fw::SetCallbackFrameMove([](gfx::Device& device, double time, float elapsed) {
        g_frames.OnFrame();
        OnFrameMove(device, time, elapsed);
    });
    fw::SetCallbackFrameRender(OnFrameRender);
}

double Longest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Frames longer than limit.
long Over(const std::vector<double>& values, double limit) {
    return std::count_if(values.begin(), values.end(), [limit](double v) { return v > limit; });
}

void Report(const SenderFigures& figures, const std::array<long, 4>& shown) {
    const std::vector<double> quiet = g_frames.Of(FrameLog::kQuiet);
    const std::vector<double> trips = g_frames.Of(FrameLog::kRoundTrips);
    const std::vector<double> burst = g_frames.Of(FrameLog::kBurst);
    const double quietMs = Mean(quiet), tripFrameMs = Mean(trips), burstMs = Mean(burst);
    const double worstTrip = Longest(figures.roundTripMs);
    const long worstCrossed =
        figures.framesCrossed.empty()
            ? 0
            : *std::max_element(figures.framesCrossed.begin(), figures.framesCrossed.end());
    std::printf("load average at the end: %.1f\n", bench::LoadAverage());
    std::printf("channel frames shown: %ld, %ld, %ld, %ld\n", shown[0], shown[1], shown[2],
                shown[3]);
    std::printf("window thread per statement (OnCopyData alone): %.3f ms (x%.3f frame)\n",
                figures.copyDataMs, figures.copyDataMs / quietMs);
    std::printf("frame_ms mean: %.1f quiet (%zu frames), %.1f with round trips, %.1f with "
                "statements in a row\n",
                quietMs, quiet.size(), tripFrameMs, burstMs);
    std::printf("round trip of a one-row UPDATE (%zu): median %.1f ms (x%.2f frame), p95 %.1f ms, "
                "max %.1f ms (x%.2f frame); frame starts between send and reply: at most %ld "
                "(goal within 2 frames: %s)\n",
                figures.roundTripMs.size(), Percentile(figures.roundTripMs, 0.5),
                Percentile(figures.roundTripMs, 0.5) / tripFrameMs,
                Percentile(figures.roundTripMs, 0.95), worstTrip, worstTrip / tripFrameMs,
                worstCrossed, worstCrossed <= 2 ? "met" : "missed");
    const double longest = Longest(burst);
    std::printf("%d statements in a row: %.2f s, %.2f a frame; longest frame %.1f ms = x%.2f the "
                "mean of those frames (goal under 2x: %s), x%.2f the quiet mean; the quiet "
                "frames' own longest: x%.2f their mean\n",
                figures.burstStatements, figures.burstSeconds,
                static_cast<double>(figures.burstStatements) /
                    static_cast<double>(std::max<std::size_t>(burst.size(), 1)),
                longest, longest / burstMs, longest < 2 * burstMs ? "met" : "missed",
                longest / quietMs, Longest(quiet) / quietMs);
    std::printf("frames over twice their mean: %ld of %zu with statements in a row, %ld of %zu "
                "quiet\n",
                Over(burst, 2 * burstMs), burst.size(), Over(quiet, 2 * quietMs), quiet.size());
    if (figures.failures > 0)
        std::printf("failed replies: %d, the first: %s\n", figures.failures,
                    figures.firstFailure.c_str());
}

} // namespace

int main(int argc, char** argv) {
    const std::string cache = bench::CacheFolder(argc, argv);
    const int roundTrips = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    const int burst = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1000;
    os::SetUnattendedBoxes(true);
    std::string host = (std::filesystem::temp_directory_path() / "lumivex-bench-XXXXXX").string();
    if (::mkdtemp(host.data()) == nullptr || !SetUp(cache, host))
        return 1;
    std::printf("load average at the start: %.1f\n", bench::LoadAverage());
    RegisterCallbacks();
    fw::Options options;
    options.headless = true;
    options.vsync = false;
    options.width = kWidth;
    options.height = kHeight;
    SenderFigures figures;
    std::thread sender;
    if (SUCCEEDED(fw::Init(options)) && SUCCEEDED(fw::CreateWindow("bench", 0, 0)) &&
        SUCCEEDED(
            fw::CreateDevice(0, true, kWidth, kHeight, IsDeviceAcceptable, ModifyDeviceSettings))) {
        StartControlSocket();
        const std::string path = ControlSocketInUse();
        if (!path.empty())
            sender = std::thread(RunSender, path, roundTrips, burst, std::ref(figures));
        else
            fw::CloseWindow();
    }
    int result = fw::MainLoop();
    if (sender.joinable()) {
        sender.join();
        std::array<long, 4> shown{};
        for (int c = 0; c < 4; ++c)
            shown[c] = g_pVideoEngine->FramesShown(c);
        Report(figures, shown);
        result = result == 0 && figures.failures == 0 ? 0 : 1;
    }
    ReleasePanel();
    delete g_pVideoEngine;
    g_pVideoEngine = nullptr;
    g_Database.Close();
    std::error_code ec;
    std::filesystem::remove_all(host, ec);
    return result;
}
