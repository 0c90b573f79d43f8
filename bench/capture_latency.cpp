// A capture channel from the device to the screen, with the test cameras registered in process:
// - latency: a 640 x 480 camera at 30 fps stamps its frame counter into its pixels; the engine
//   composes channel 1 alone on a 640 x 480 back buffer, driven through the device and frame
//   callbacks at 60 frames a second, and every composed frame is read back: the frames between
//   the newest one captured and the one shown (goal: at most 2);
// - CPU: a capture channel of a 640 x 480 YUY2 camera at 30 fps into a texture in memory, CPU
//   time per captured frame against gst-launch-1.0's videotestsrc ! videoconvert ! fakesink of
//   the same size, format and rate (its start-up cost taken out by a one-frame run).
// Usage: bench_capture_latency [SECONDS]   (SDL_VIDEODRIVER=offscreen without a display)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "PlayerBench.h"
#include "app/DeviceCallbacks.h"
#include "app/Paths.h"
#include "engine/VideoEngine.h"
#include "media/GraphBuilder.h"
#include "media/MemoryTexture.h"
#include "panel/Panel.h"
#include "platform/os/MessageBox.h"
#include "support/GlTestContext.h"
#include "support/TestCameras.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 640, kHeight = 480;
constexpr const char* kStampCaps =
    "video/x-raw, format=(string)BGRx, width=(int)640, height=(int)480, framerate=(fraction)30/1";
constexpr const char* kWebcamCaps =
    "video/x-raw, format=(string)YUY2, width=(int)640, height=(int)480, framerate=(fraction)30/1";

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Latency {
    long frames = 0;    // composed frames that showed a stamp
    long unread = 0;    // composed frames without a readable stamp
    long withinTwo = 0; // frames at most two behind the newest captured
    long worst = 0;
    double sum = 0;
};

bool SetUpEngine() {
    g_szEffectFile = LUMIVEX_EFFECT_FILE;
    if (g_Database.Open(":memory:") != 0 || !CreateSchema())
        return false;
    g_Database.ExecuteFormat("UPDATE tb_shader SET selection = %d",
                             bench::ShaderSelection("SoloChannel_1"));
    g_Database.Execute("UPDATE tb_others SET visible = 0");
    g_Database.Execute("UPDATE tb_ticker SET visible = 0, time = 0");
    std::array<std::vector<std::string>, 4> playlists;
    for (int c = 0; c < 4; ++c)
        playlists[c] = {std::string("C:\\~QCAPTURE") + char('0' + c) + ".CAP"};
    bench::SetPlaylists(playlists);
    // The other channels have no device: black, one frame a second.
    g_Database.Execute("UPDATE tb_control SET device = 9 WHERE channel > 0");
    if (!CreateVideoEngine())
        return false;
    BuildPanel();
    BuildChannelControls();
    BuildTickerControls();
    return true;
}

int MeasureLatency(GlTestContext& gl, double seconds, Latency* latency) {
    const framework::BackBufferDesc backBuffer{kWidth, kHeight};
    if (FAILED(OnCreateDevice(gl.device(), backBuffer)) ||
        FAILED(OnResetDevice(gl.device(), backBuffer)))
        return 1;
    std::vector<std::uint8_t> row(kWidth * 4);
    const auto start = Clock::now();
    auto next = start;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        OnFrameRender(gl.device(), 0.0, 0.0f);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(0, kHeight / 2, kWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
        const std::uint32_t newest = testcameras::FramesStamped() - 1;
        gl.Present();
        std::uint32_t shown = 0;
        if (Clock::now() - start > std::chrono::seconds(1)) { // after the start has settled
            if (testcameras::ReadFrameStamp(row.data(), kWidth, 1, kWidth * 4, 4, &shown) &&
                shown <= newest) {
                const long behind = static_cast<long>(newest - shown);
                ++latency->frames;
                latency->sum += static_cast<double>(behind);
                latency->withinTwo += behind <= 2 ? 1 : 0;
                latency->worst = std::max(latency->worst, behind);
            } else {
                ++latency->unread;
            }
        }
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    OnLostDevice();
    return latency->frames > 0 ? 0 : 1;
}

// CPU seconds per frame of the capture channel alone (no drawing): its device, the converter and
// the renderer's copy into a texture in memory.
double CaptureCpuPerFrame(double seconds, long* framesOut) {
    std::mutex lock;
    media::GraphBuilder graph(0);
    graph.captureDevice = 1;
    if (FAILED(graph.BuildGraph("C:\\~QCAPTURE0.CAP", lock, 0)) || graph.renderer == nullptr)
        return 0;
    MemoryTexture* texture = nullptr;
    std::unique_ptr<media::ChannelTexture> owned;
    if (FAILED(
            graph.CreateChannelTexture(MemoryTextureMaker(&texture), kWidth, kHeight, 1, &owned)))
        return 0;
    graph.Run();
    const long framesBefore = graph.renderer->FramesWritten();
    const double cpuBefore = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const long frames = graph.renderer->FramesWritten() - framesBefore;
    graph.ReleaseGraph();
    *framesOut = frames;
    return frames > 0 ? cpu / static_cast<double>(frames) : 0;
}

double LaunchCpu(int frames) {
    const std::string launch =
        "videotestsrc is-live=true num-buffers=" + std::to_string(frames) +
        " pattern=solid-color ! video/x-raw,format=YUY2,width=640,height=480,framerate=30/1 ! "
        "videoconvert ! video/x-raw,format=BGRx ! fakesink sync=true";
    std::vector<std::string> args{"gst-launch-1.0", "-q"};
    for (std::size_t at = 0, end; at < launch.size(); at = end + 1) {
        end = launch.find(' ', at);
        if (end == std::string::npos)
            end = launch.size();
        args.push_back(launch.substr(at, end - at));
    }
    const bench::ChildRun run = bench::RunChild(args, "/dev/null");
    return run.exitCode == 0 ? run.cpuSeconds : -1;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(2.0, std::atof(argv[1])) : 10.0;
    os::SetUnattendedBoxes(true);
    if (!testcameras::Register())
        return 1;
    testcameras::Offer({{"Stamp Camera", kStampCaps, 0, testcameras::Behaviour::StampsFrames},
                        {"Webcam", kWebcamCaps, 0x6080a0}});
    GlTestContext gl(kWidth, kHeight);
    if (!gl.ok()) {
        std::fprintf(stderr, "%s\n", gl.error().c_str());
        return 1;
    }
    std::printf("load average at the start: %.1f\n", bench::LoadAverage());
    Latency latency;
    int result = SetUpEngine() ? MeasureLatency(gl, seconds, &latency) : 1;
    g_pFont.reset();
    g_pFont2.reset();
    delete g_pVideoEngine;
    g_pVideoEngine = nullptr;
    g_Database.Close();
    if (result == 0)
        std::printf("latency: frames=%ld unread=%ld mean_behind=%.2f worst_behind=%ld "
                    "within_two=%.1f%% (goal: at most 2 frames at 30 fps: %s)\n",
                    latency.frames, latency.unread,
                    latency.sum / static_cast<double>(latency.frames), latency.worst,
                    100.0 * static_cast<double>(latency.withinTwo) /
                        static_cast<double>(latency.frames),
                    latency.worst <= 2 ? "met" : "missed");

    long frames = 0;
    const double ours = CaptureCpuPerFrame(seconds, &frames);
    const int launchFrames = static_cast<int>(seconds * 30);
    const double launchAll = LaunchCpu(launchFrames);
    const double launchOne = LaunchCpu(1);
    const double baseline = (launchAll - launchOne) / (launchFrames - 1);
    std::printf("cpu: capture_channel_ms_per_frame=%.3f (%ld frames) "
                "gst_launch_ms_per_frame=%.3f ratio=%.2f\n",
                ours * 1e3, frames, baseline * 1e3, baseline > 0 ? ours / baseline : 0.0);
    std::printf("load average at the end: %.1f\n", bench::LoadAverage());
    return result == 0 && ours > 0 && launchAll >= 0 ? 0 : 1;
}
