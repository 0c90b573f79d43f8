// Peak resident memory of the whole player, headless, with four 1920 x 1080 H.264 channels at
// 30 fps (10 s, looping) in the quad screen at a 1920 x 1080 output (goal: at most 600 MB),
// against GStreamer's compositor playing the same four files into one 1920 x 1080 picture in real
// time with as many decoder threads as the player's, measured in the same run.
// Usage: bench_media_memory [CACHE_FOLDER] [FRAMES]   (the clips are made once into the folder)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlayerBench.h"
#include "media/MediaSettings.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kGoalMb = 600;

double Mb(long kb) {
    return static_cast<double>(kb) / 1024.0;
}

// gst-launch-1.0 decoding the four files, each into its quadrant of the compositor's picture,
// played in real time into a fake sink; its peak memory in kilobytes, 0 when it failed.
long CompositorPeakKb(const std::array<std::string, 4>& files, const std::string& outPath) {
    std::vector<std::string> args = {"gst-launch-1.0", "compositor", "name=m"};
    for (int i = 0; i < 4; ++i) {
        const std::string pad = "sink_" + std::to_string(i) + "::";
        args.push_back(pad + "xpos=" + std::to_string(i % 2 * kWidth / 2));
        args.push_back(pad + "ypos=" + std::to_string(i / 2 * kHeight / 2));
        args.push_back(pad + "width=" + std::to_string(kWidth / 2));
        args.push_back(pad + "height=" + std::to_string(kHeight / 2));
    }
    for (const char* word :
         {"!", "video/x-raw,width=1920,height=1080", "!", "fakesink", "sync=true"})
        args.emplace_back(word);
    for (int i = 0; i < 4; ++i)
        for (const std::string& word :
             {std::string("filesrc"), "location=" + files[i], std::string("!"),
              std::string("qtdemux"), std::string("!"), std::string("h264parse"), std::string("!"),
              std::string("avdec_h264"), "max-threads=" + std::to_string(media::DecoderThreads()),
              std::string("!"), "m.sink_" + std::to_string(i)})
            args.push_back(word);
    const bench::ChildRun run = bench::RunChild(args, outPath);
    if (run.exitCode != 0) {
        std::fprintf(stderr, "the compositor failed (exit %d), see %s\n", run.exitCode,
                     outPath.c_str());
        return 0;
    }
    return run.maxRssKb;
}

} // namespace

int main(int argc, char** argv) {
    const std::string cache = bench::CacheFolder(argc, argv);
    const long frames = argc > 2 ? std::atol(argv[2]) : 600;
    std::array<std::string, 4> files;
    if (frames < 1 ||
        !bench::EnsureChannelClips(cache, "quad1080", {kWidth, kHeight, 30, 300, ""}, &files))
        return 1;
    const std::string profile = cache + "/memory.profile";
    if (!bench::MakeProfile(profile, files, "QuadChannel_QuadScreen_1"))
        return 1;
    std::printf("load average at the start: %.1f\n", bench::LoadAverage());
    bench::ChildRun player;
    bench::PlayerSummary s;
    if (!bench::RunPlayer(LUMIVEX_PLAYER, profile, kWidth, kHeight, frames, cache + "/memory.out",
                          &player, &s))
        return 1;
    const long compositorKb = CompositorPeakKb(files, cache + "/memory-compositor.out");
    if (compositorKb <= 0)
        return 1;
    std::printf("load average at the end: %.1f\n", bench::LoadAverage());
    const double playerMb = Mb(player.maxRssKb), compositorMb = Mb(compositorKb);
    std::printf("player: frames=%ld seconds=%.2f shown=%ld,%ld,%ld,%ld peak_rss_mb=%.0f\n",
                s.frames, s.seconds, s.shown[0], s.shown[1], s.shown[2], s.shown[3], playerMb);
    std::printf("compositor (the same four files, real time, %d decoder threads each): "
                "peak_rss_mb=%.0f\n",
                media::DecoderThreads(), compositorMb);
    std::printf("player peak %.0f MB = x%.2f the compositor's; goal <= %.0f MB: %s\n", playerMb,
                playerMb / compositorMb, kGoalMb, playerMb <= kGoalMb ? "met" : "missed");
    return 0;
}
