// Four 1920 x 1080 H.264 channels at 30 fps (10 s, looping) in the quad screen, played in real time
// by the player headless at a display's 60 frames a second: the share of channel frames shown (the
// summary line's shown against shown + dropped; the goal is at least 99 %), and the frames shown a
// second against the media's 30. Usage: bench_engine_realtime [CACHE_FOLDER] [FRAMES]   (the clips
// are made once into the folder)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PlayerBench.h"

int main(int argc, char** argv) {
    const std::string cache = bench::CacheFolder(argc, argv);
    const long frames = argc > 2 ? std::atol(argv[2]) : 1200;
    constexpr int kWidth = 1920, kHeight = 1080, kFps = 30, kDisplayFps = 60;
    std::array<std::string, 4> files;
    if (frames < 1 ||
        !bench::EnsureChannelClips(cache, "quad1080", {kWidth, kHeight, kFps, 300, ""}, &files))
        return 1;
    const std::string profile = cache + "/realtime.profile";
    if (!bench::MakeProfile(profile, files, "QuadChannel_QuadScreen_1"))
        return 1;
    std::printf("load average at the start: %.1f\n", bench::LoadAverage());
    bench::ChildRun run;
    bench::PlayerSummary s;
    if (!bench::RunPlayer(LUMIVEX_PLAYER, profile, kWidth, kHeight, frames, cache + "/realtime.out",
                          &run, &s, "fused", kDisplayFps))
        return 1;
    std::printf("composed frames=%ld seconds=%.2f fps=%.2f cpu_s=%.2f\n", s.frames, s.seconds,
                s.frames / s.seconds, run.cpuSeconds);
    long shown = 0, dropped = 0;
    for (int c = 0; c < 4; ++c) {
        const long offered = s.shown[c] + s.dropped[c];
        std::printf("channel %d: shown=%ld dropped=%ld share=%.2f %% shown_per_s=%.2f (x%.3f of "
                    "%d)\n",
                    c + 1, s.shown[c], s.dropped[c],
                    offered > 0 ? 100.0 * s.shown[c] / offered : 0.0, s.shown[c] / s.seconds,
                    s.shown[c] / s.seconds / kFps, kFps);
        shown += s.shown[c];
        dropped += s.dropped[c];
    }
    const double share = shown + dropped > 0 ? 100.0 * shown / (shown + dropped) : 0.0;
    std::printf("load average at the end: %.1f\n", bench::LoadAverage());
    std::printf("all channels: shown %.2f %% of %ld frames (target >= 99 %%: %s)\n", share,
                shown + dropped, share >= 99.0 ? "met" : "missed");
    return 0;
}
