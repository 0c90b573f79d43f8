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

#include "PlayerBench.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct Composed {
    long frames = 0;
    double seconds = 0; // from PLAYING to the end (the player: its main loop)
    double cpuSeconds = 0;
    double Fps() const { return seconds > 0 ? frames / seconds : 0; }
    double CpuPerFrame() const { return frames > 0 ? cpuSeconds / frames : 0; }
};

// gst-launch-1.0 composing the four files, each decoder linked to its own mixer pad in its
// quadrant; every output buffer is reported (fakesink silent=false with -v) and counted.
bool RunMixer(const std::string& mixer, const std::array<std::string, 4>& files,
              const std::string& outPath, Composed* result) {
    const bool gl = mixer == "glvideomixer";
    std::vector<std::string> args = {"gst-launch-1.0", "-v", mixer, "name=m"};
    for (int i = 0; i < 4; ++i) {
        const std::string pad = "sink_" + std::to_string(i) + "::";
        args.push_back(pad + "xpos=" + std::to_string(i % 2 * kWidth / 2));
        args.push_back(pad + "ypos=" + std::to_string(i / 2 * kHeight / 2));
        args.push_back(pad + "width=" + std::to_string(kWidth / 2));
        args.push_back(pad + "height=" + std::to_string(kHeight / 2));
    }
    for (const char* word : {"!",
                             gl ? "video/x-raw(memory:GLMemory),width=1920,height=1080"
                                : "video/x-raw,width=1920,height=1080",
                             "!", "fakesink", "sync=false", "silent=false"})
        args.emplace_back(word);
    for (int i = 0; i < 4; ++i)
        for (const std::string& word :
             {std::string("filesrc"), "location=" + files[i], std::string("!"),
              std::string("qtdemux"), std::string("!"), std::string("h264parse"), std::string("!"),
              std::string("avdec_h264"), std::string("!"), "m.sink_" + std::to_string(i)})
            args.push_back(word);
    const bench::ChildRun run = bench::RunChild(args, outPath);
    const auto ended = run.out.find("Execution ended after ");
    int hours = 0, minutes = 0;
    double seconds = 0;
    if (run.exitCode != 0 || ended == std::string::npos ||
        std::sscanf(run.out.c_str() + ended, "Execution ended after %d:%d:%lf", &hours, &minutes,
                    &seconds) != 3) {
        std::fprintf(stderr, "%s failed (exit %d), see %s\n", mixer.c_str(), run.exitCode,
                     outPath.c_str());
        return false;
    }
    for (auto at = run.out.find("last-message = chain"); at != std::string::npos;
         at = run.out.find("last-message = chain", at + 1))
        ++result->frames;
    result->seconds = hours * 3600.0 + minutes * 60.0 + seconds;
    result->cpuSeconds = run.cpuSeconds;
    return result->frames > 0;
}

void Print(const char* name, const Composed& c) {
    std::printf("%-13s frames=%ld seconds=%.2f fps=%.2f cpu_s=%.2f cpu_s_per_frame=%.4f\n", name,
                c.frames, c.seconds, c.Fps(), c.cpuSeconds, c.CpuPerFrame());
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Round {
    Composed player, reference, compositor, glMixer;
};

bool RunPlayerMixer(const std::string& cache, const std::string& profile, long frames,
                    const std::string& mixer, Composed* result) {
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
    Print(mixer == "fused" ? "player" : "player stages", *result);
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
        !RunMixer("compositor", files, cache + "/compositor.out", &round->compositor) ||
        !RunMixer("glvideomixer", files, cache + "/glvideomixer.out", &round->glMixer))
        return false;
    Print("compositor", round->compositor);
    Print("glvideomixer", round->glMixer);
    return true;
}

void Compare(const char* baseline, const std::vector<Round>& rounds, Composed Round::*base,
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
    // glvideomixer needs a GL display; without one, a surfaceless EGL device (llvmpipe).
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        ::setenv("GST_GL_PLATFORM", "egl", 0);
        ::setenv("GST_GL_WINDOW", "egl-device", 0);
    }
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
