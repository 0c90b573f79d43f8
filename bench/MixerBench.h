// GStreamer's own mixers (compositor on the CPU, glvideomixer on GL) composing four files into the
// quad screen with gst-launch-1.0: the baselines the engine benchmarks measure the player against.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlayerBench.h"

namespace bench {

struct Composed {
    long frames = 0;
    double seconds = 0; // from PLAYING to the end (the player: its main loop)
    double cpuSeconds = 0;
    // The media time shown: a mixer that falls behind the clock still composes every second of
    // its files; the player shows in real time and drops what it cannot show (0: the seconds).
    double shownSeconds = 0;
    double Fps() const { return seconds > 0 ? frames / seconds : 0; }
    double CpuPerFrame() const { return frames > 0 ? cpuSeconds / frames : 0; }
    double CpuPerSecond() const {
        const double shown = shownSeconds > 0 ? shownSeconds : seconds;
        return shown > 0 ? cpuSeconds / shown : 0;
    }
};

struct MixerOutput {
    int width;
    int height;
    int fps;                 // the output's frame rate; 0: as fast as the mixer can
    bool sync;               // shown in real time against the clock, as a screen would
    double mediaSeconds = 0; // how long the files play, when known
};

// glvideomixer needs a GL display; without one, a surfaceless EGL device (llvmpipe).
inline void UseSurfacelessGlWithoutDisplay() {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        ::setenv("GST_GL_PLATFORM", "egl", 0);
        ::setenv("GST_GL_WINDOW", "egl-device", 0);
    }
}

// gst-launch-1.0 composing the four files, each decoder linked to its own mixer pad in its
// quadrant; every output buffer is reported (fakesink silent=false with -v) and counted.
inline bool RunMixer(const std::string& mixer, const std::array<std::string, 4>& files,
                     const MixerOutput& output, const std::string& outPath, Composed* result) {
    const bool gl = mixer == "glvideomixer";
    std::vector<std::string> args = {"gst-launch-1.0", "-v", mixer, "name=m"};
    for (int i = 0; i < 4; ++i) {
        const std::string pad = "sink_" + std::to_string(i) + "::";
        args.push_back(pad + "xpos=" + std::to_string(i % 2 * output.width / 2));
        args.push_back(pad + "ypos=" + std::to_string(i / 2 * output.height / 2));
        args.push_back(pad + "width=" + std::to_string(output.width / 2));
        args.push_back(pad + "height=" + std::to_string(output.height / 2));
    }
    std::string caps = std::string(gl ? "video/x-raw(memory:GLMemory)" : "video/x-raw") +
                       ",width=" + std::to_string(output.width) +
                       ",height=" + std::to_string(output.height);
    if (output.fps > 0)
        caps += ",framerate=" + std::to_string(output.fps) + "/1";
    for (const std::string& word :
         {std::string("!"), caps, std::string("!"), std::string("fakesink"),
          std::string(output.sync ? "sync=true" : "sync=false"), std::string("silent=false")})
        args.push_back(word);
    for (int i = 0; i < 4; ++i)
        for (const std::string& word :
             {std::string("filesrc"), "location=" + files[i], std::string("!"),
              std::string("qtdemux"), std::string("!"), std::string("h264parse"), std::string("!"),
              std::string("avdec_h264"), std::string("!"), "m.sink_" + std::to_string(i)})
            args.push_back(word);
    const ChildRun run = RunChild(args, outPath);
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
    result->shownSeconds = output.mediaSeconds;
    return result->frames > 0;
}

inline void Print(const char* name, const Composed& c) {
    std::printf("%-13s frames=%ld seconds=%.2f fps=%.2f cpu_s=%.2f cpu_s_per_frame=%.4f "
                "cpu_s_per_s=%.2f\n",
                name, c.frames, c.seconds, c.Fps(), c.cpuSeconds, c.CpuPerFrame(),
                c.CpuPerSecond());
}

} // namespace bench
