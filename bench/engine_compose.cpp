// Four 1920 x 1080 H.264 channels at 30 fps (10 s, looping) in the quad screen, the player headless
// and uncapped: composed frames a second and CPU seconds a composed frame, in one pass and in the
// three stages (--mixer=reference), against GStreamer's glvideomixer and compositor composing the
// same four files into one 1920 x 1080 output (sync=false, into a fake sink), measured in the same
// run.
// Usage: bench_engine_compose [CACHE_FOLDER] [FRAMES] [ROUNDS]   (the clips are made once into the
// folder; with several rounds the ratios are their medians)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "MixerBench.h"
#include "PlayerBench.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Round {
    bench::Composed player, reference, compositor, glMixer;
};

bool RunPlayerMixer(const std::string& cache, const std::string& profile, long frames,
                    const std::string& mixer, bench::Composed* result) {
    bench::ChildRun run;
    bench::PlayerSummary summary;
    if (!bench::RunPlayer(LUMIVEX_PLAYER, profile, kWidth, kHeight, frames,
                          cache + "/player-" + mixer + ".out", &run, &summary, mixer))
        return false;
    *result = {summary.frames, summary.seconds, run.cpuSeconds};
    long shown = 0, dropped = 0;
    for (int c = 0; c < 4; ++c) {
        shown += summary.shown[c];
        dropped += summary.dropped[c];
    }
    bench::Print(mixer == "fused" ? "player" : "player stages", *result);
    std::printf("              channel frames shown a second (each of 4, media at 30): %.2f, "
                "dropped: %ld of %ld\n",
                shown / 4.0 / summary.seconds, dropped, shown + dropped);
    return true;
}

// The player in both paths, then both mixers, back to back: the machine's load changes less
// within a round.
bool RunRound(const std::string& cache, const std::array<std::string, 4>& files, long frames,
              Round* round) {
    const std::string profile = cache + "/compose.profile";
    if (!bench::MakeProfile(profile, files, "QuadChannel_QuadScreen_1") ||
        !RunPlayerMixer(cache, profile, frames, "fused", &round->player) ||
        !RunPlayerMixer(cache, profile, frames, "reference", &round->reference) ||
        !bench::RunMixer("compositor", files, {kWidth, kHeight, 0, false},
                         cache + "/compositor.out", &round->compositor) ||
        !bench::RunMixer("glvideomixer", files, {kWidth, kHeight, 0, false},
                         cache + "/glvideomixer.out", &round->glMixer))
        return false;
    bench::Print("compositor", round->compositor);
    bench::Print("glvideomixer", round->glMixer);
    return true;
}

void Compare(const char* baseline, const std::vector<Round>& rounds, bench::Composed Round::*base,
             double target) {
    std::vector<double> fps, cpu;
    for (const Round& r : rounds) {
        fps.push_back(r.player.Fps() / (r.*base).Fps());
        cpu.push_back(r.player.CpuPerFrame() / (r.*base).CpuPerFrame());
    }
    const double fpsRatio = Median(fps), cpuRatio = Median(cpu);
    std::printf("vs %-13s fps x%.2f (target >= %.1fx: %s), cpu per frame x%.2f (target <= 1: "
                "%s)\n",
                baseline, fpsRatio, target, fpsRatio >= target ? "met" : "missed", cpuRatio,
                cpuRatio <= 1.0 ? "met" : "missed");
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each round's lines as soon as it has them
    const std::string cache = bench::CacheFolder(argc, argv);
    const long frames = argc > 2 ? std::atol(argv[2]) : 300;
    const int roundCount = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    bench::UseSurfacelessGlWithoutDisplay();
    std::array<std::string, 4> files;
    if (frames < 1 ||
        !bench::EnsureChannelClips(cache, "quad1080", {kWidth, kHeight, 30, 300, ""}, &files))
        return 1;
    std::vector<Round> rounds(static_cast<std::size_t>(roundCount));
    for (int i = 0; i < roundCount; ++i) {
        std::printf("round %d (load average %.1f)\n", i + 1, bench::LoadAverage());
        if (!RunRound(cache, files, frames, &rounds[static_cast<std::size_t>(i)]))
            return 1;
    }
    std::printf("median of %d round(s), load average now %.1f:\n", roundCount,
                bench::LoadAverage());
    Compare("glvideomixer", rounds, &Round::glMixer, 2.5);
    Compare("compositor", rounds, &Round::compositor, 1.0);
    Compare("the stages", rounds, &Round::reference, 1.8);
    return 0;
}
