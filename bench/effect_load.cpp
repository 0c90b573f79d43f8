// Cost of loading the effect file as it grows: the real effect with N extra techniques appended
// (each a two-pass copy of a solo technique), loaded through Effect::CreateFromFile, against
// reading the same file into memory, measured in the same run (fastest of a few rounds each). A
// load linear in the file keeps both the time and the heap it holds per extra technique flat as
// N grows. Usage: bench_effect_load EFFECT_FILE [LARGEST_N] [ROUNDS] (SDL_VIDEODRIVER=offscreen
// without a display).
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/framework/HeadlessGl.h"
#include "platform/gfx/Effect.h"

namespace {

// The cost per extra technique at the largest N may be at most this many times that at the
// smallest: a load that grows with the square of the file fails it by far.
constexpr double kLinearGoal = 1.5;

std::string ExtraTechnique(int i) {
    return "\ntechnique Extra_" + std::to_string(i) + R"( {
    // The first sampler's channel, then its negative over the right half.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex0, uv), 1.0); }
    }
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            if (uv.x < 0.5) {
                discard;
            }
            colour = vec4(1.0 - Tap(SamplerTex0, uv), 1.0);
        }
    }
}
)";
}

double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reading the file as the effect reads it: the baseline.
double ReadSeconds(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const double seconds = Seconds(start);
    if (text.str().empty())
        std::fprintf(stderr, "%s: nothing read\n", path.c_str());
    return seconds;
}

struct Load {
    double seconds;
    double heapBytes; // held by the loaded effect
};

bool LoadOnce(gfx::Device& device, const std::string& path, Load* out) {
    const std::size_t before = mallinfo2().uordblks;
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<gfx::Effect> effect;
    std::string errors;
    const HRESULT hr = gfx::Effect::CreateFromFile(device, path, &effect, &errors);
    out->seconds = Seconds(start);
    out->heapBytes = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before);
    if (FAILED(hr))
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), errors.c_str());
    return SUCCEEDED(hr);
}

struct Row {
    int extra;
    std::size_t bytes;
    double readMs, loadMs, heapMb;
};

bool Measure(gfx::Device& device, const std::string& base, int extra, int rounds,
             const std::string& path, Row* row) {
    std::string text = base;
    for (int i = 0; i < extra; ++i)
        text += ExtraTechnique(i);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    double read = 1e300;
    Load best{1e300, 0};
    for (int round = 0; round < rounds; ++round) {
        read = std::min(read, ReadSeconds(path));
        Load load{};
        if (!LoadOnce(device, path, &load))
            return false;
        if (load.seconds < best.seconds)
            best = load;
    }
    *row = {extra, text.size(), 1000.0 * read, 1000.0 * best.seconds, best.heapBytes / 1e6};
    return true;
}

int Run(gfx::Device& device, const std::string& effectFile, int largest, int rounds) {
    std::ifstream in(effectFile, std::ios::binary);
    const std::string base{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (base.empty()) {
        std::fprintf(stderr, "cannot read %s\n", effectFile.c_str());
        return 1;
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / "lumivex-bench-effect.fxo").string();
    std::printf("load average at the start: %.1f; fastest of %d rounds\n\n", LoadAverage(), rounds);
    std::printf("%8s %10s %9s %9s %8s %9s %12s %10s\n", "extra", "bytes", "read ms", "load ms",
                "x read", "heap MB", "ms/extra", "KB/extra");
    std::vector<Row> rows;
    Row first{};
    if (!Measure(device, base, 0, 1, path, &first)) // the vertex stage's compile stays out
        return 1;
    for (int extra = 0; extra <= largest;
         extra = extra == 0 ? std::max(1, largest / 8) : extra * 2) {
        Row row{};
        if (!Measure(device, base, extra, rounds, path, &row))
            return 1;
        rows.push_back(row);
        const double perMs = extra > 0 ? (row.loadMs - rows[0].loadMs) / extra : 0.0;
        const double perKb = extra > 0 ? 1000.0 * (row.heapMb - rows[0].heapMb) / extra : 0.0;
        std::printf("%8d %10zu %9.2f %9.2f %7.1fx %9.2f %12.4f %10.2f\n", extra, row.bytes,
                    row.readMs, row.loadMs, row.loadMs / row.readMs, row.heapMb, perMs, perKb);
    }
    std::filesystem::remove(path);
    if (rows.size() < 3) {
        std::printf("\nno growth measured: give a larger N\n");
        return 0;
    }
    const Row& small = rows[1];
    const Row& large = rows.back();
    const double growth = ((large.loadMs - rows[0].loadMs) / large.extra) /
                          ((small.loadMs - rows[0].loadMs) / small.extra);
    std::printf("\ncost per extra technique at %d against %d: %.2fx (goal at most %.1fx: %s)\n",
                large.extra, small.extra, growth, kLinearGoal,
                growth <= kLinearGoal ? "met" : "missed");
    std::printf("load average at the end: %.1f\n", LoadAverage());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s EFFECT_FILE [LARGEST_N] [ROUNDS]\n", argv[0]);
        return 2;
    }
    const int largest = argc > 2 ? std::max(0, std::atoi(argv[2])) : 4000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    std::unique_ptr<framework::HeadlessGl> gl;
    std::string error;
    if (!framework::HeadlessGl::Open(64, 64, &gl, error)) {
        std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        return 1;
    }
    return Run(gl->device(), argv[1], largest, rounds);
}
