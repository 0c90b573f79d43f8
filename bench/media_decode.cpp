// One 1920 x 1080 H.264 channel decoded into its texture as fast as it goes, in frames per
// second, against gst-launch-1.0 decoding the same file to YUY2 into a fake sink, in the same run.
// Usage: bench_media_decode [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

#include <glib.h>

#include "MediaBench.h"
#include "media/GraphBuilder.h"
#include "platform/os/MessageBox.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

// The time covers the whole child process, start-up and pipeline building included. With
// sync=false the sink does not wait for the clock, so decoding and conversion set the pace. A
// non-zero exit status gives 0, which can never win the best-of-rounds in main.
double BaselineFps(const std::string& path) {
    const std::string command = "gst-launch-1.0 -q filesrc location=" + path +
                                " ! decodebin ! videoconvert ! video/x-raw,format=YUY2 ! fakesink "
                                "sync=false";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        return 0;
    const std::chrono::duration<double> took = Clock::now() - start;
    return bench::kClipFrames / took.count();
}

// Builds the graph and its texture first and starts the clock just before Run, so only playing to
// the end is timed. Returns 0 when the graph cannot be built or has no renderer.
double ChannelFps(const std::string& path) {
    std::mutex lock;
    media::GraphBuilder graph(0);
    if (FAILED(graph.BuildGraph(path, lock, 0)) || graph.renderer == nullptr)
        return 0;
    // Has to be set before Run; otherwise the sink would hold each frame until its presentation
    // time and the result would be the clip's own frame rate.
    g_object_set(graph.renderer->Element(), "sync", FALSE, nullptr);
    bench::MemoryTexture* texture = nullptr;
    std::unique_ptr<media::ChannelTexture> owned;
    graph.CreateChannelTexture(bench::MemoryTextureMaker(&texture), graph.renderer->videoWidth,
                               graph.renderer->videoHeight, 1, &owned);
    // Frames counted before the clock starts are subtracted: 1 before and 301 after give 300.
    const long before = texture->frames;
    const auto start = Clock::now();
    graph.Run();
    // Only an event value of 2 ends the wait. The 500 microsecond sleep keeps the polling from
    // occupying a core and adds very little to a run.
    while (graph.CheckEvent() != 2)
        g_usleep(500);
    const std::chrono::duration<double> took = Clock::now() - start;
    const long frames = texture->frames - before;
    graph.ReleaseGraph();
    return frames / took.count();
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    os::SetUnattendedBoxes(true);
    TempDir dir;
    const std::string clip = dir / "clip1080.mp4";
    if (!bench::MakeClip(clip)) {
        std::fprintf(stderr, "cannot make the 1080p clip\n");
        return 1;
    }
    double baseline = 0, channel = 0;
    for (int i = 0; i < rounds; ++i) {
        // The two take turns within each round, so a change in the machine's load tends to affect
        // both.
        baseline = std::max(baseline, BaselineFps(clip));
        channel = std::max(channel, ChannelFps(clip));
    }
    // With no successful baseline the ratio is 0, which avoids a division by zero and prints as
    // BELOW.
    const double ratio = baseline > 0 ? channel / baseline : 0;
    std::printf("1080p H.264, %d frames, best of %d: channel %.1f fps, gst-launch %.1f fps, "
                "ratio %.2fx (target >= 0.9x) %s\n",
                bench::kClipFrames, rounds, channel, baseline, ratio,
                ratio >= 0.9 ? "ok" : "BELOW");
    return 0;
}
