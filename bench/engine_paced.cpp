// What a shop owner pays for: four 1920 x 1080 H.264 channels at 30 fps shown in the quad screen
// in real time for 20 s, at 30 and at 60 frames a second. The player headless, paced
// (--max-fps), against GStreamer's compositor and glvideomixer composing the same files at the
// same output rate against the clock (sync=true), measured in the same run: CPU seconds a second
// of show, and the share of channel frames the player shows.
// Goals: at most half of glvideomixer's CPU, within x3 of compositor's, at least 99 % shown.
// Usage: bench_engine_paced [CACHE_FOLDER] [SECONDS]   (the clips are made once into the folder)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "MixerBench.h"
#include "PlayerBench.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kMediaFps = 30;

struct Rate {
    bench::Composed player, compositor, glMixer;
    double shownShare = 0;
};

bool RunRate(const std::string& cache, const std::array<std::string, 4>& files, int fps,
             int seconds, Rate* rate) {
    const std::string profile = cache + "/paced.profile";
    if (!bench::MakeProfile(profile, files, "QuadChannel_QuadScreen_1"))
        return false;
    bench::ChildRun run;
    bench::PlayerSummary s;
    if (!bench::RunPlayer(LUMIVEX_PLAYER, profile, kWidth, kHeight,
                          static_cast<long>(fps) * seconds, cache + "/paced-player.out", &run, &s,
                          "fused", fps))
        return false;
    rate->player = {s.frames, s.seconds, run.cpuSeconds};
    long shown = 0, dropped = 0;
    for (int c = 0; c < 4; ++c) {
        shown += s.shown[c];
        dropped += s.dropped[c];
    }
    rate->shownShare = shown + dropped > 0 ? 100.0 * shown / (shown + dropped) : 0;
    const bench::MixerOutput output{kWidth, kHeight, fps, true, static_cast<double>(seconds)};
    if (!bench::RunMixer("compositor", files, output, cache + "/paced-compositor.out",
                         &rate->compositor) ||
        !bench::RunMixer("glvideomixer", files, output, cache + "/paced-glvideomixer.out",
                         &rate->glMixer))
        return false;
    std::printf("at %d frames a second (load average %.1f):\n", fps, bench::LoadAverage());
    bench::Print("player", rate->player);
    std::printf("              channel frames shown: %ld of %ld (%.2f %%)\n", shown,
                shown + dropped, rate->shownShare);
    bench::Print("compositor", rate->compositor);
    bench::Print("glvideomixer", rate->glMixer);
    return true;
}

void Report(int fps, const Rate& r) {
    const double vsGl = r.player.CpuPerSecond() / r.glMixer.CpuPerSecond();
    const double vsCompositor = r.player.CpuPerSecond() / r.compositor.CpuPerSecond();
    const bool gl = vsGl <= 0.5, compositor = vsCompositor <= 3.0, shown = r.shownShare >= 99.0;
    std::printf("%d fps: cpu a second x%.2f of glvideomixer (target <= 0.5: %s), x%.2f of "
                "compositor (target <= 3: %s), %.2f %% of channel frames shown (target >= 99: "
                "%s)\n",
                fps, vsGl, gl ? "met" : "missed", vsCompositor, compositor ? "met" : "missed",
                r.shownShare, shown ? "met" : "missed");
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string cache = bench::CacheFolder(argc, argv);
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    bench::UseSurfacelessGlWithoutDisplay();
    // The baselines play each file once: the clips last the whole show.
    std::array<std::string, 4> files;
    if (seconds < 1 ||
        !bench::EnsureChannelClips(cache, "paced1080_" + std::to_string(seconds),
                                   {kWidth, kHeight, kMediaFps, kMediaFps * seconds, ""}, &files))
        return 1;
    Rate at30, at60;
    if (!RunRate(cache, files, 30, seconds, &at30) || !RunRate(cache, files, 60, seconds, &at60))
        return 1;
    std::printf("load average at the end: %.1f\n", bench::LoadAverage());
    Report(30, at30);
    Report(60, at60);
    return 0;
}
