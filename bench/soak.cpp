// The player left running, as on a shop window: four channels in the quad screen through the real
// framework and the player's device and frame callbacks (headless, at a display's 60 frames a
// second, 1280 x 720), each looping a mixed playlist of 1080p and 720p H.264, MPEG-2 and stills.
// Channel 3 holds a file that is overwritten with garbage while it plays, channel 4 one that is
// deleted while it plays (each is whole again every other time its turn comes). Every channel
// moves to its next entry every 3 s, the device is reset (full screen and back) every minute and
// a statement goes over the control socket every second, for SECONDS (default 600).
//
// Reports, and exits with 1 when a goal is missed:
// - resident memory every 10 s, and its slope from the fifth minute on (goal under 5 MB an hour);
// - open descriptors and threads after a minute of warm-up and at the end, both times with every
//   channel settled on its first entry, no statement in flight and both counts steady for 20 s
//   (goal: equal);
// - frames shown per channel, advances, resets and statements done (every statement answered);
// - every stall: a frame that started more than 1 s after the one before (goal: none).
// Usage: bench_soak [CACHE_FOLDER] [SECONDS]
// (SDL_VIDEODRIVER=offscreen without a display; the clips are made once into the folder)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <glib.h>

#include "InProcessPlayer.h"
#include "PlayerBench.h"
#include "app/DeviceCallbacks.h"
#include "app/RemoteControl.h"
#include "engine/VideoEngine.h"
#include "media/ChannelCommands.h"
#include "panel/Panel.h"
#include "paths/FileTable.h"
#include "platform/framework/Framework.h"
#include "platform/os/ControlClient.h"
#include "platform/os/MessageBox.h"
#include "platform/os/ProcessInfo.h"

namespace {

namespace fs = std::filesystem;
namespace fw = framework;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kAdvanceSeconds = 3.0;
constexpr double kResetSeconds = 60.0;
constexpr double kSampleSeconds = 10.0;
constexpr double kWarmUpSeconds = 60.0;
constexpr double kSlopeFromSeconds = 300.0;
constexpr double kStallSeconds = 1.0;
constexpr double kSteadyCountSeconds = 20.0;
constexpr double kSlopeGoalMbPerHour = 5.0;

double Since(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

long ResidentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

long ThreadCount() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::atol(line.c_str() + 8);
    return -1;
}

long OpenDescriptors() {
    std::error_code ec;
    long count = 0;
    for (auto it = fs::directory_iterator("/proc/self/fd", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}

// A file of a playlist that is damaged while it plays: whole when its turn begins, damaged a
// second into it; the channel meets it damaged on its next turn (it opens the default file
// instead, in the same frame), and then it is whole again for the turn after.
struct DamagedFile {
    DamagedFile(int channel, std::string path, std::string whole, bool deleted)
        : channel(channel), path(std::move(path)), whole(std::move(whole)), deleted(deleted) {}

    enum class State { Whole, DamagedWhilePlaying, Damaged };

    int channel;
    std::string path;
    std::string whole; // the intact copy it is restored from
    bool deleted;      // deleted, else overwritten in place with garbage
    State state = State::Whole;
    bool current = false;
    std::string lastFile;
    Clock::time_point turnStart;
    long damages = 0; // damaged while the channel played it
    long met = 0;     // met damaged by the channel

    void Restore() {
        std::error_code ec;
        fs::copy_file(whole, path, fs::copy_options::overwrite_existing, ec);
    }
    void Damage() {
        if (deleted) {
            fs::remove(path);
        } else {
            // In place, under the reader's open descriptor: it reads garbage from here on.
            const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            std::minstd_rand random(static_cast<unsigned>(damages));
            std::vector<char> garbage(64 * 1024);
            for (char& c : garbage)
                c = static_cast<char>(random());
            if (fd >= 0) {
                (void)::write(fd, garbage.data(), garbage.size());
                ::close(fd);
            }
        }
        ++damages;
    }
    void OnFrame() {
        const std::string& file = g_szChannelFile[channel];
        const bool on = file == path;
        if (on && !current)
            turnStart = Clock::now();
        switch (state) {
        case State::Whole:
            if (on && Since(turnStart) >= 1.0) {
                Damage();
                state = State::DamagedWhilePlaying;
            }
            break;
        case State::DamagedWhilePlaying:
            if (!on)
                state = State::Damaged;
            break;
        case State::Damaged:
            if (file != lastFile && IsDefaultFile(file)) {
                ++met;
                Restore();
                state = State::Whole;
            }
            break;
        }
        current = on;
        lastFile = file;
    }
    static bool IsDefaultFile(const std::string& file) {
        for (const std::string& d : g_szDefaultFile)
            if (file == d)
                return true;
        return false;
    }
};

struct Figures {
    std::vector<std::pair<double, long>> rss; // seconds since the start, kB
    long fdsStart = -1, fdsEnd = -1, threadsStart = -1, threadsEnd = -1;
    long advances = 0;
    long resets = 0;
    std::vector<std::pair<double, double>> stalls; // when, how long
    double longestFrame = 0;
    long frames = 0;
};

// What the sender thread and the window thread share.
struct SenderState {
    std::mutex mutex;
    bool quiet = false; // no new statement while the descriptors are counted
    bool inFlight = false;
    std::atomic<bool> stop = false;
    long sent = 0;
    long answered = 0; // "OK"
    std::string firstFailure;
};

class Soak {
public:
    Soak(double seconds, std::array<std::vector<std::string>, 4> playlists,
         std::vector<DamagedFile> damaged)
        : seconds_(seconds), playlists_(std::move(playlists)), damaged_(std::move(damaged)) {}

    // Frame move, window thread: the schedule and the counts.
    void OnFrame() {
        const Clock::time_point now = Clock::now();
        if (start_ == Clock::time_point{}) {
            start_ = now;
            lastFrame_ = now;
            lastSample_ = now;
            files_ = CurrentFiles();
            figures_.rss.emplace_back(0.0, ResidentKb());
        }
        const double t = std::chrono::duration<double>(now - start_).count();
        const double frame = std::chrono::duration<double>(now - lastFrame_).count();
        lastFrame_ = now;
        ++figures_.frames;
        figures_.longestFrame = std::max(figures_.longestFrame, frame);
        if (frame > kStallSeconds)
            figures_.stalls.emplace_back(t, frame);
        const std::array<std::string, 4> files = CurrentFiles();
        for (int c = 0; c < 4; ++c)
            figures_.advances += files[c] != files_[c] ? 1 : 0;
        files_ = files;
        for (DamagedFile& d : damaged_)
            d.OnFrame();
        if (std::chrono::duration<double>(now - lastSample_).count() >= kSampleSeconds) {
            lastSample_ = now;
            figures_.rss.emplace_back(t, ResidentKb());
            const auto& [when, kb] = figures_.rss.back();
            std::printf("t=%.0f s rss=%.1f MB advances=%ld resets=%ld statements=%ld\n", when,
                        static_cast<double>(kb) / 1024.0, figures_.advances, figures_.resets,
                        sender_.answered);
            std::fflush(stdout);
        }
        if (settling_) {
            Settle(t);
            return;
        }
        if (!warmedUp_ && t >= kWarmUpSeconds) {
            BeginSettling();
            return;
        }
        if (t >= seconds_) {
            BeginSettling();
            return;
        }
        Advance(t);
        Reset(t);
    }
    void OnReset() { ++figures_.resets; }

    // The sender thread: a statement a second until the end.
    void Send(const std::string& path) {
        static const char* const kStatements[] = {
            "UPDATE tb_ticker SET script = 'Soak statement %ld: open today until 8 pm'",
            "SELECT count(*) FROM tb_control",
            "UPDATE tb_others SET alpha = alpha",
        };
        for (long n = 0; !sender_.stop; ++n) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            {
                std::lock_guard lock(sender_.mutex);
                if (sender_.quiet)
                    continue;
                sender_.inFlight = true;
            }
            char text[160];
            std::snprintf(text, sizeof text, kStatements[n % 3], n);
            const os::SendOutcome sent = os::SendStatement(path, text, std::chrono::seconds(30));
            std::lock_guard lock(sender_.mutex);
            sender_.inFlight = false;
            ++sender_.sent;
            if (sent.reply == "OK")
                ++sender_.answered;
            else if (sender_.firstFailure.empty())
                sender_.firstFailure = sent.reply + sent.error;
        }
    }
    void StopSender() { sender_.stop = true; }

    int Report() const;

private:
    std::array<std::string, 4> CurrentFiles() const {
        return {g_szChannelFile[0], g_szChannelFile[1], g_szChannelFile[2], g_szChannelFile[3]};
    }

    // Each channel to its next entry every 3 s, the four a quarter of that apart.
    void Advance(double t) {
        for (int c = 0; c < 4; ++c) {
            const double due = kAdvanceSeconds * (static_cast<double>(advanceRound_[c]) +
                                                  static_cast<double>(c + 1) / 4.0);
            if (t >= due) {
                ++advanceRound_[c];
                media::NextFile(c);
            }
        }
    }

    // Full screen half a minute in and then every minute, back to the window two seconds later.
    void Reset(double t) {
        const double due = kResetSeconds * (static_cast<double>(resetRound_) + 0.5);
        if (!fullScreen_ && t >= due) {
            fullScreen_ = fw::ToggleFullScreen() == S_OK;
            fullScreenAt_ = t;
            ++resetRound_;
        } else if (fullScreen_ && t >= fullScreenAt_ + 2.0) {
            fullScreen_ = fw::ToggleFullScreen() != S_OK;
        }
    }

    void BeginSettling() {
        settling_ = true;
        onFirst_ = {};
        countedFds_ = countedThreads_ = -1;
        settleStart_ = Clock::now();
        std::lock_guard lock(sender_.mutex);
        sender_.quiet = true;
    }

    // Every channel on its first entry and showing it, no statement in flight, the window back
    // from full screen and the counts steady for 20 s; then the count, and on with the run or its
    // end.
    void Settle(double t) {
        if (fullScreen_) {
            fullScreen_ = fw::ToggleFullScreen() != S_OK;
            return;
        }
        // Each channel is stepped until it shows its first entry, ten frames of it; the first
        // entries are 10 s clips, so the last to get there finds the others still on theirs.
        bool settled = true;
        for (int c = 0; c < 4; ++c) {
            const long shown = g_pVideoEngine->FramesShown(c);
            // A looping channel opens its next entry ahead in the last second of each: one that
            // is on its first entry stops looping while the counts are taken.
            g_pVideoEngine->loop[c] = g_szChannelFile[c] != playlists_[c][0];
            if (g_szChannelFile[c] == playlists_[c][0]) {
                if (!onFirst_[c]) {
                    onFirst_[c] = true;
                    shownOnFirst_[c] = shown;
                }
                settled = settled && shown >= shownOnFirst_[c] + 10;
                continue;
            }
            onFirst_[c] = false;
            settled = false;
            if (Since(stepAt_[c]) > 0.2) { // a step is taken at the next frame
                media::NextFile(c);
                stepAt_[c] = Clock::now();
            }
        }
        if (!settled)
            return;
        {
            std::lock_guard lock(sender_.mutex);
            if (sender_.inFlight)
                return;
        }
        // GLib keeps idle threads of its pools (GStreamer's streaming tasks among them) for later
        // tasks: they are let go, and the counts taken once they stayed the same for 20 s.
        g_thread_pool_stop_unused_threads();
        const long fds = OpenDescriptors(), threads = ThreadCount();
        if (fds != countedFds_ || threads != countedThreads_) {
            countedFds_ = fds;
            countedThreads_ = threads;
            countsSince_ = Clock::now();
            return;
        }
        if (Since(countsSince_) < kSteadyCountSeconds)
            return;
        if (!warmedUp_) {
            warmedUp_ = true;
            figures_.fdsStart = fds;
            figures_.threadsStart = threads;
            std::printf("t=%.0f s start figures (every channel on its first entry): fds=%ld "
                        "threads=%ld (settled in %.1f s)\n",
                        t, fds, threads, Since(settleStart_));
        } else {
            figures_.fdsEnd = fds;
            figures_.threadsEnd = threads;
            std::printf("t=%.0f s end figures (every channel on its first entry): fds=%ld "
                        "threads=%ld\n",
                        t, fds, threads);
            std::fflush(stdout);
            // Still quiet: no statement meets the player's end.
            sender_.stop = true;
            fw::CloseWindow();
            return;
        }
        std::fflush(stdout);
        // The settling moved the schedule: the advances go on from here.
        for (int c = 0; c < 4; ++c)
            advanceRound_[c] = static_cast<long>(t / kAdvanceSeconds);
        settling_ = false;
        for (int c = 0; c < 4; ++c)
            g_pVideoEngine->loop[c] = true;
        std::lock_guard lock(sender_.mutex);
        sender_.quiet = false;
    }

    double seconds_;
    std::array<std::vector<std::string>, 4> playlists_;
    std::vector<DamagedFile> damaged_;
    Figures figures_;
    SenderState sender_;
    Clock::time_point start_, lastFrame_, lastSample_, settleStart_;
    std::array<Clock::time_point, 4> stepAt_{};
    std::array<bool, 4> onFirst_{};
    long countedFds_ = -1, countedThreads_ = -1;
    Clock::time_point countsSince_;
    std::array<long, 4> shownOnFirst_{};
    std::array<std::string, 4> files_;
    std::array<long, 4> advanceRound_{};
    long resetRound_ = 0;
    bool fullScreen_ = false;
    double fullScreenAt_ = 0;
    bool settling_ = false;
    bool warmedUp_ = false;
};

// Least squares over the samples from `from` seconds on, in MB an hour; false with fewer than
// ten samples.
bool Slope(const std::vector<std::pair<double, long>>& samples, double from, double* mbPerHour) {
    double n = 0, st = 0, sm = 0, stt = 0, stm = 0;
    for (const auto& [t, kb] : samples) {
        if (t < from)
            continue;
        const double mb = static_cast<double>(kb) / 1024.0, hours = t / 3600.0;
        n += 1, st += hours, sm += mb, stt += hours * hours, stm += hours * mb;
    }
    if (n < 10)
        return false;
    *mbPerHour = (n * stm - st * sm) / (n * stt - st * st);
    return true;
}

int Soak::Report() const {
    const Figures& f = figures_;
    std::printf("load average at the end: %.1f\n", bench::LoadAverage());
    const VideoEngine& engine = *g_pVideoEngine;
    std::printf("frames=%ld (%.1f a second) longest_frame_ms=%.0f\n", f.frames,
                static_cast<double>(f.frames) / std::max(1.0, f.rss.back().first),
                1000 * f.longestFrame);
    std::printf("channel frames shown: %ld, %ld, %ld, %ld; dropped: %ld, %ld, %ld, %ld\n",
                engine.FramesShown(0), engine.FramesShown(1), engine.FramesShown(2),
                engine.FramesShown(3), engine.FramesDropped(0), engine.FramesDropped(1),
                engine.FramesDropped(2), engine.FramesDropped(3));
    long damages = 0, met = 0;
    for (const DamagedFile& d : damaged_) {
        damages += d.damages;
        met += d.met;
    }
    std::printf("advances=%ld resets=%ld files_damaged_while_playing=%ld met_damaged=%ld "
                "statements=%ld answered_ok=%ld\n",
                f.advances, f.resets, damages, met, sender_.sent, sender_.answered);
    if (!sender_.firstFailure.empty())
        std::printf("first failed statement reply: %s\n", sender_.firstFailure.c_str());
    int missed = 0;
    double slope = 0;
    if (Slope(f.rss, kSlopeFromSeconds, &slope)) {
        const bool met = slope < kSlopeGoalMbPerHour;
        missed += met ? 0 : 1;
        std::printf("rss %.1f MB at the start, %.1f MB at %.0f s, %.1f MB at the end; slope from "
                    "%.0f s on: %.2f MB an hour (goal under %.0f: %s)\n",
                    static_cast<double>(f.rss.front().second) / 1024.0,
                    static_cast<double>(
                        std::find_if(f.rss.begin(), f.rss.end(),
                                     [](const auto& s) { return s.first >= kSlopeFromSeconds; })
                            ->second) /
                        1024.0,
                    kSlopeFromSeconds, static_cast<double>(f.rss.back().second) / 1024.0,
                    kSlopeFromSeconds, slope, kSlopeGoalMbPerHour, met ? "met" : "missed");
    } else {
        ++missed;
        std::printf("rss: too few samples after %.0f s for a slope (run at least 400 s): missed\n",
                    kSlopeFromSeconds);
    }
    const bool fdsMet = f.fdsStart >= 0 && f.fdsStart == f.fdsEnd;
    const bool threadsMet = f.threadsStart >= 0 && f.threadsStart == f.threadsEnd;
    missed += (fdsMet ? 0 : 1) + (threadsMet ? 0 : 1);
    std::printf("fds %ld -> %ld (goal equal: %s); threads %ld -> %ld (goal equal: %s)\n",
                f.fdsStart, f.fdsEnd, fdsMet ? "met" : "missed", f.threadsStart, f.threadsEnd,
                threadsMet ? "met" : "missed");
    for (std::size_t i = 0; i < f.stalls.size() && i < 20; ++i)
        std::printf("stall at %.1f s: a frame of %.0f ms\n", f.stalls[i].first,
                    1000 * f.stalls[i].second);
    std::printf("stalls=%zu (goal none: %s)\n", f.stalls.size(),
                f.stalls.empty() ? "met" : "missed");
    missed += f.stalls.empty() ? 0 : 1;
    const bool statementsMet = sender_.sent > 0 && sender_.answered == sender_.sent;
    missed += statementsMet ? 0 : 1;
    std::printf("statements answered OK: %ld of %ld (goal all: %s)\n", sender_.answered,
                sender_.sent, statementsMet ? "met" : "missed");
    std::printf("goals missed: %d\n", missed);
    return missed == 0 ? 0 : 1;
}

Soak* g_soak = nullptr;

bool EnsureStill(const std::string& path, int width, int height, const char* pattern,
                 const char* encoder) {
    std::error_code ec;
    if (fs::file_size(path, ec) > 0 && !ec)
        return true;
    const std::string command =
        "gst-launch-1.0 -q videotestsrc num-buffers=1 " + std::string(pattern) +
        " ! video/x-raw,width=" + std::to_string(width) + ",height=" + std::to_string(height) +
        " ! videoconvert ! " + encoder + " ! filesink location=" + path;
    return std::system(command.c_str()) == 0;
}

bool EnsureMpeg2(const std::string& path) {
    std::error_code ec;
    if (fs::file_size(path, ec) > 0 && !ec)
        return true;
    const std::string partial = path + ".part";
    const std::string command =
        "gst-launch-1.0 -q videotestsrc num-buffers=250 pattern=smpte horizontal-speed=4 ! "
        "video/x-raw,format=I420,width=720,height=576,framerate=25/1 ! mpeg2enc format=3 ! "
        "mpegpsmux ! filesink location=" +
        partial;
    if (std::system(command.c_str()) != 0)
        return false;
    fs::rename(partial, path, ec);
    return !ec;
}

struct Media {
    std::array<std::vector<std::string>, 4> playlists;
    std::vector<DamagedFile> damaged;
};

bool MakeMedia(const std::string& cache, const std::string& scratch, Media* media) {
    const std::string h1080 = cache + "/soak_1080_10s.mp4", h720a = cache + "/soak_720_a_10s.mp4",
                      h720b = cache + "/soak_720_b_10s.mp4", mpeg2 = cache + "/soak_mpeg2_10s.mpg",
                      stillA = cache + "/soak_still_1080.png",
                      stillB = cache + "/soak_still_720.jpg";
    if (!bench::EnsureClip(h1080, {1920, 1080, 30, 300, "pattern=smpte horizontal-speed=8"}) ||
        !bench::EnsureClip(h720a, {1280, 720, 30, 300, "pattern=smpte75 horizontal-speed=4"}) ||
        !bench::EnsureClip(h720b, {1280, 720, 30, 300, "pattern=pinwheel horizontal-speed=4"}) ||
        !EnsureMpeg2(mpeg2) || !EnsureStill(stillA, 1920, 1080, "pattern=checkers-8", "pngenc") ||
        !EnsureStill(stillB, 1280, 720, "pattern=circular", "jpegenc")) {
        std::fprintf(stderr, "cannot make the soak media in %s\n", cache.c_str());
        return false;
    }
    const std::string broken = scratch + "/overwritten.mp4", gone = scratch + "/deleted.mpg";
    std::error_code ec;
    fs::copy_file(h720a, broken, fs::copy_options::overwrite_existing, ec);
    fs::copy_file(mpeg2, gone, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return false;
    media->playlists = {{{h1080, stillB, mpeg2},
                         {h720a, mpeg2, stillA},
                         {h720b, stillA, broken, mpeg2},
                         {mpeg2, h720b, gone, stillB}}};
    media->damaged.clear();
    media->damaged.emplace_back(2, broken, h720a, false);
    media->damaged.emplace_back(3, gone, mpeg2, true);
    return true;
}

bool SetUp(const Media& media, const std::string& host) {
    return bench::BuildInProcessPlayer(host, media.playlists);
}

// The player's callbacks with the soak's schedule in the frame move; no profile file to save.
void RegisterCallbacks() {
    fw::SetCallbackDeviceCreated(OnCreateDevice);
    fw::SetCallbackDeviceReset([](gfx::Device& device, const fw::BackBufferDesc& backBuffer) {
        g_soak->OnReset();
        return OnResetDevice(device, backBuffer);
    });
    fw::SetCallbackDeviceLost(OnLostDevice);
    fw::SetCallbackDeviceDestroyed([] {
        StopControlSocket();
        g_pFont.reset();
        g_pFont2.reset();
        g_DialogResourceManager.OnDestroyDevice();
        g_SettingsDialog.OnDestroyDevice();
    });
    fw::SetCallbackFrameMove([](gfx::Device& device, double time, float elapsed) {
        g_soak->OnFrame();
        OnFrameMove(device, time, elapsed);
    });
    fw::SetCallbackFrameRender(OnFrameRender);
}

} // namespace

int main(int argc, char** argv) {
    const std::string cache = bench::CacheFolder(argc, argv);
    const double seconds = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 600.0;
    os::SetUnattendedBoxes(true);
    // As the player's executable does.
    os::GiveLargeBlocksBackWhenFreed();
    std::string scratch = (fs::temp_directory_path() / "lumivex-soak-XXXXXX").string();
    Media media;
    if (::mkdtemp(scratch.data()) == nullptr || !MakeMedia(cache, scratch, &media) ||
        !SetUp(media, scratch))
        return 1;
    std::printf("soak for %.0f s; load average at the start: %.1f\n", seconds,
                bench::LoadAverage());
    Soak soak(seconds, media.playlists, media.damaged);
    g_soak = &soak;
    RegisterCallbacks();
    fw::Options options;
    options.headless = true;
    options.width = kWidth;
    options.height = kHeight;
    options.maxFps = 60;
    std::thread sender;
    if (SUCCEEDED(fw::Init(options)) && SUCCEEDED(fw::CreateWindow("soak", 0, 0)) &&
        SUCCEEDED(
            fw::CreateDevice(0, true, kWidth, kHeight, IsDeviceAcceptable, ModifyDeviceSettings))) {
        StartControlSocket();
        const std::string path = ControlSocketInUse();
        if (!path.empty())
            sender = std::thread([&soak, path] { soak.Send(path); });
        else
            fw::CloseWindow();
    }
    int result = fw::MainLoop();
    soak.StopSender();
    if (sender.joinable()) {
        sender.join();
        result = result == 0 ? soak.Report() : 1;
    }
    ReleasePanel();
    delete g_pVideoEngine;
    g_pVideoEngine = nullptr;
    g_Database.Close();
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return result;
}
