// Calls into liblumivex.so from a host thread while four 1280 x 720 H.264 channels play in the
// quad screen (headless, uncapped), the player started with MixerStart as a host starts it.
// Measures the round trip of a getter (ChannelPositionGet) and of a command (ChannelVolume)
// against the mean frame time of the same run (goal: within one frame). A call is answered
// between two frames, so calls made back to back each wait for one whole frame; the goal is for
// calls made at a random moment, as a host makes them, which the warm-up's back-to-back calls
// give the spacing for.
// Usage: bench_embedding_calls [CACHE_FOLDER] [CALLS]
// (SDL_VIDEODRIVER=offscreen without a display; the clips are made once into the folder)
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "PlayerBench.h"
#include "embedding/lumivex.h"
#include "platform/os/NamedEvent.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

template <typename F> F Find(void* library, const char* name) {
    return reinterpret_cast<F>(::dlsym(library, name));
}

// Standard output into a file while the player runs: its --frames summary line is the frame time.
class CapturedOutput {
public:
    explicit CapturedOutput(const std::string& path) : path_(path) {
        std::fflush(stdout);
        saved_ = ::dup(1);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::close(fd);
    }
    std::string Restore() {
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string path_;
    int saved_ = -1;
};

void Report(const char* what, const std::vector<double>& ms, double frameMs) {
    const double mean = Mean(ms);
    std::printf("%-22s mean %.3f ms  p50 %.3f  p95 %.3f  max %.3f  = %.2f frames (%s)\n", what,
                mean, Percentile(ms, 0.5), Percentile(ms, 0.95), Percentile(ms, 1.0),
                frameMs > 0 ? mean / frameMs : 0.0,
                mean <= frameMs ? "within one frame" : "GOAL MISSED");
}

} // namespace

int main(int argc, char** argv) {
    const std::string cache = bench::CacheFolder(argc, argv);
    const int calls = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
    std::array<std::string, 4> clips;
    if (!bench::EnsureChannelClips(cache, "quad720", {1280, 720, 30, 300, ""}, &clips))
        return 1;
    const std::string run = cache + "/embedding-run";
    std::error_code ec;
    std::filesystem::remove_all(run, ec);
    std::filesystem::create_directories(run, ec);
    const std::string profile = run + "/bench.profile";
    if (!bench::MakeProfile(profile, clips, "QuadChannel_QuadScreen_1"))
        return 1;
    ::setenv("U3_HOST_EXEC_PATH", (run + "/host").c_str(), 1);
    ::setenv("U3_APP_DATA_PATH", (run + "/data").c_str(), 1);
    ::setenv("LUMIVEX_EVENT_SCOPE", ("bench-" + std::to_string(::getpid())).c_str(), 1);

    void* library = ::dlopen(LUMIVEX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 1;
    }
    const auto start = Find<decltype(&MixerStart)>(library, "MixerStart");
    const auto abort = Find<decltype(&MixerAbort)>(library, "MixerAbort");
    const auto positionGet = Find<decltype(&ChannelPositionGet)>(library, "ChannelPositionGet");
    const auto volume = Find<decltype(&ChannelVolume)>(library, "ChannelVolume");

    std::string error;
    os::NamedEvent built;
    if (!os::NamedEvent::Create("VideoFilterInit", false, built, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    CapturedOutput output(run + "/stdout");
    const std::string commandLine = "--headless --max-fps=0 --width=1280 --height=720 "
                                    "--frames=100000000 '" +
                                    profile + "'";
    auto exitCode = std::async(std::launch::async, [&] { return start(commandLine.c_str(), 0); });
    std::vector<double> backToBack, getter, command;
    std::mt19937 random(7);
    if (built.Wait(std::chrono::minutes(2))) {
        for (int i = 0; i < 20; ++i) {
            auto t0 = Clock::now();
            positionGet(i % 4);
            backToBack.push_back(Ms(t0, Clock::now()));
        }
        std::uniform_real_distribution<double> pauseMs(0.0, Mean(backToBack));
        for (int i = 0; i < calls; ++i) {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(pauseMs(random)));
            auto t0 = Clock::now();
            positionGet(i % 4);
            getter.push_back(Ms(t0, Clock::now()));
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(pauseMs(random)));
            auto t1 = Clock::now();
            volume(0, i % 101);
            command.push_back(Ms(t1, Clock::now()));
        }
    }
    abort();
    const int code = exitCode.get();
    const std::string out = output.Restore();
    bench::PlayerSummary summary;
    if (code != 0 || !bench::ParseSummary(out, &summary) || getter.empty()) {
        std::fprintf(stderr, "the player run failed (exit code %d): %s\n", code, out.c_str());
        return 1;
    }
    const double frameMs = summary.seconds * 1000.0 / static_cast<double>(summary.frames);
    std::printf("four 720p channels, quad screen, headless, uncapped; load average %.2f\n",
                bench::LoadAverage());
    std::printf("%-22s %.3f ms (%ld frames in %.2f s)\n", "mean frame", frameMs, summary.frames,
                summary.seconds);
    std::printf("%-22s mean %.3f ms = %.2f frames (a call waits for the frame under way)\n",
                "back to back", Mean(backToBack), frameMs > 0 ? Mean(backToBack) / frameMs : 0.0);
    Report("ChannelPositionGet", getter, frameMs);
    Report("ChannelVolume", command, frameMs);
    return 0;
}
