// Peak resident memory with four 1920 x 1080 H.264 channels playing in real time, each into its
// own texture (target: at most 600 MB). Usage: bench_media_memory [seconds]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <mutex>

#include <glib.h>

#include "MediaBench.h"
#include "media/GraphBuilder.h"
#include "media/MediaSettings.h"
#include "platform/os/MessageBox.h"
#include "support/TempDir.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 8.0;
    os::SetUnattendedBoxes(true);
    TempDir dir;
    const std::string clip = dir / "clip1080.mp4";
    if (!bench::MakeClip(clip)) {
        std::fprintf(stderr, "cannot make the 1080p clip\n");
        return 1;
    }
    media::InitializeMedia();
    const double before = bench::PeakRssMb();
    std::array<std::mutex, 4> locks;
    std::array<std::unique_ptr<media::GraphBuilder>, 4> graphs;
    std::array<std::unique_ptr<media::ChannelTexture>, 4> textures;
    std::array<bench::MemoryTexture*, 4> views{};
    for (int c = 0; c < 4; ++c) {
        graphs[c] = std::make_unique<media::GraphBuilder>(c);
        if (FAILED(graphs[c]->BuildGraph(clip, locks[c], c)))
            return 1;
        graphs[c]->CreateChannelTexture(bench::MemoryTextureMaker(&views[c]), 1920, 1080, 1,
                                        &textures[c]);
    }
    for (auto& graph : graphs)
        graph->Run();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        for (auto& graph : graphs)
            graph->CheckEvent();
        g_usleep(10000);
    }
    long frames = 0;
    for (const bench::MemoryTexture* view : views)
        frames += view->frames;
    const double peak = bench::PeakRssMb();
    for (auto& graph : graphs)
        graph->ReleaseGraph();
    std::printf("four 1080p H.264 channels for %.0f s (%d decoder threads each): %ld frames "
                "shown, peak RSS %.0f MB (%.0f MB before the channels), target <= 600 MB %s\n",
                seconds, media::DecoderThreads(), frames, peak, before,
                peak <= 600 ? "ok" : "ABOVE");
    return 0;
}
