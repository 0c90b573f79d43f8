// Cost of every catalogue technique's composition pass at 1920 x 1080 (four channel targets of
// that size, the real effect file), as a ratio against "SoloChannel_1" measured in the same run.
// The machine may be shared, so each technique takes turns with the baseline for a few rounds and
// the fastest round of each counts. Usage: bench_mixer_techniques EFFECT_FILE [passes per round]
// (SDL_VIDEODRIVER=offscreen without a display).
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "mixer/CompositionPass.h"
#include "mixer/MixerParameters.h"
#include "mixer/MixerPasses.h"
#include "catalogue/TechniqueCatalogue.h"
#include "platform/framework/HeadlessGl.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"

namespace {

// The context main opens is only 64 x 64, so the size measured comes from these two: the channel
// frames, the render targets, the quad and the UV base all take it and have to agree.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// Only feeds the count in Report's last line; a technique above it does not change the exit code.
constexpr double kTarget = 3.0; // no technique should cost more than this many baselines
constexpr int kRounds = 5;

// Borrows everything it points to: Measure owns the effect, the textures and the composite and
// keeps them alive until the last Compare has returned.
struct Setup {
    gfx::Device& device;
    gfx::Effect& effect;
    gfx::Surface* composite;
    CompositionPictures pictures;
    int passes;
};

// Milliseconds a pass of the technique, each pass finished before the next; one pass first so
// the driver's compile and first-use costs stay out.
double MsPerPass(const Setup& s, const char* technique) {
    // The result is not looked at here, because Measure selects each entry once and passes it to
    // Compare only if that succeeded.
    s.effect.SetTechnique(technique);
    CompositionValues values;
    values.alpha = 0.5f;
    values.timer = 2.0f;
    s.device.BeginScene();
    DrawComposition(s.device, s.effect, s.composite, s.pictures, values);
    // Drains the warm-up pass before the clock starts, or its queued work would be billed to the
    // first timed pass.
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < s.passes; ++i) {
        // The timer moves on as in a running show, so a technique that depends on it is not timed
        // on one still moment: with 20 passes it goes from 2.0 to 2.76.
        values.timer = 2.0f + 0.04f * static_cast<float>(i);
        DrawComposition(s.device, s.effect, s.composite, s.pictures, values);
        // GL calls may return before the work is done; without this wait the clock would measure
        // little more than handing over the commands.
        glFinish();
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    s.device.EndScene();
    // main keeps passes at 1 or more, so the division holds.
    return 1000.0 * seconds.count() / s.passes;
}

// Channel c: a diagonal gradient in a colour of its own with a coarse checker, as a frame would
// vary from pixel to pixel.
gfx::Color ChannelPixel(int c, int x, int y) {
    // Stays within a byte: the far corner gives (1919 + 1079) * 255 / 3000 = 254.
    const unsigned t = static_cast<unsigned>((x + y) * 255 / (kWidth + kHeight));
    const unsigned checker = ((x / 120 + y / 120) % 2) * 40u;
    // The clamp matters beyond brightness: 254 + 40 = 294 would make the unsigned 255 - v below
    // wrap around.
    const unsigned v = std::min(255u, t + checker);
    // One row of red, green and blue for each channel, so c has to be 0 to 3.
    const unsigned shifts[4][3] = {{v, 40, 255 - v}, {40, v, 90}, {255 - v, 80, v}, {v, v, 30}};
    return gfx::ColorArgb(0xFF, shifts[c][0], shifts[c][1], shifts[c][2]);
}

// Four render targets filled as channel passes fill them.
bool MakeChannels(gfx::Device& device, gfx::Effect& effect,
                  std::vector<std::unique_ptr<gfx::Texture>>& targets) {
    if (FAILED(effect.SetTechnique(kTechniqueSimple)))
        return false;
    for (int c = 0; c < kCompositionSamplers; ++c) {
        // The frame is only the source of one draw and goes at the end of each turn, while the
        // target moves into the caller's list.
        std::unique_ptr<gfx::Texture> frame, target;
        gfx::Surface* surface = nullptr;
        gfx::LockedRect rect{};
        if (FAILED(gfx::Texture::Create(device, kWidth, kHeight, 1, gfx::Usage::Dynamic,
                                        gfx::Format::X8R8G8B8, &frame)) ||
            FAILED(frame->LockRect(0, &rect, gfx::LOCK_DISCARD)))
            return false;
        for (int y = 0; y < kHeight; ++y) {
            // Rows lie pitch bytes apart, which may be more than the width's worth of pixels, so
            // the step is made in bytes before the cast.
            auto* row = reinterpret_cast<gfx::Color*>(static_cast<unsigned char*>(rect.bits) +
                                                      static_cast<std::ptrdiff_t>(y) * rect.pitch);
            for (int x = 0; x < kWidth; ++x)
                row[x] = ChannelPixel(c, x, y);
        }
        frame->UnlockRect(0);
        if (FAILED(gfx::Texture::Create(device, kWidth, kHeight, 1, gfx::Usage::RenderTarget,
                                        gfx::Format::X8R8G8B8, &target)) ||
            FAILED(target->GetSurfaceLevel(0, &surface)))
            return false;
        device.BeginScene();
        device.SetRenderTarget(0, surface);
        effect.SetTexture("SamplerTex0", frame.get());
        DrawEffect(device, effect);
        device.EndScene();
        // Pushed in channel order, which Measure relies on when it indexes the list. After a
        // failure the list may be short, and Measure returns before indexing it.
        targets.push_back(std::move(target));
    }
    return true;
}

struct Figure {
    const TechniqueEntry* entry;
    double ms;
    double ratio;
};

// The fastest of the rounds, the technique's and the baseline's taken in turns.
Figure Compare(const Setup& s, const TechniqueEntry& entry, const char* baseline) {
    double best = 1e300, bestBase = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        // The baseline is timed again for every entry, so a ratio compares runs close in time even
        // if the machine's load drifts. At 20 passes an entry costs 5 * 2 * 21 = 210 passes,
        // warm-ups included.
        bestBase = std::min(bestBase, MsPerPass(s, baseline));
        best = std::min(best, MsPerPass(s, entry.techniqueName));
    }
    // The two minima may come from different rounds: 6.0 ms against 2.0 ms gives 3.00x, which
    // Report does not count as over because its test is strict.
    return {&entry, best, best / bestBase};
}

void Report(const std::vector<Figure>& figures, const std::vector<std::string>& missing) {
    std::printf("%-40s %10s %8s\n", "technique", "ms/pass", "ratio");
    for (const Figure& f : figures)
        std::printf("%-40s %10.2f %7.2fx\n", f.entry->techniqueName, f.ms, f.ratio);
    for (const std::string& name : missing)
        std::printf("%-40s %10s %8s\n", name.c_str(), "missing", "-");
    // Sorts a copy, as the table above keeps the catalogue's order.
    std::vector<Figure> sorted = figures;
    std::sort(sorted.begin(), sorted.end(),
              [](const Figure& a, const Figure& b) { return a.ratio > b.ratio; });
    std::printf("\nslowest five:\n");
    for (std::size_t i = 0; i < sorted.size() && i < 5; ++i)
        std::printf("  %-40s %7.2f ms %6.2fx\n", sorted[i].entry->techniqueName, sorted[i].ms,
                    sorted[i].ratio);
    const auto over = std::count_if(sorted.begin(), sorted.end(),
                                    [](const Figure& f) { return f.ratio > kTarget; });
    std::printf("%td of %zu measured over %.0fx SoloChannel_1; %zu missing\n", over, sorted.size(),
                kTarget, missing.size());
}

int Measure(gfx::Device& device, const std::string& path, int passes) {
    std::unique_ptr<gfx::Effect> effect;
    std::string errors;
    if (FAILED(gfx::Effect::CreateFromFile(device, path, &effect, &errors))) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), errors.c_str());
        return 1;
    }
    effect->SetMatrix("WorldViewProj", MixerWorldViewProj());
    effect->SetFloat("UvOffsetToUse", 0.0f);
    SetUvBase(*effect, kWidth, kHeight);
    std::vector<std::unique_ptr<gfx::Texture>> channels;
    std::unique_ptr<gfx::Texture> composite;
    std::unique_ptr<gfx::VertexBuffer> quad;
    gfx::Surface* surface = nullptr;
    if (FAILED(CreateQuadVertices(device, kWidth, kHeight, &quad)))
        return 1;
    // Bound once for the whole run, and before MakeChannels, which already draws with this quad.
    device.SetStreamSource(0, quad.get(), 0, kQuadStride);
    device.SetFVF(gfx::FVF_XYZ | gfx::FVF_TEX1);
    if (!MakeChannels(device, *effect, channels) ||
        FAILED(gfx::Texture::Create(device, kWidth, kHeight, 1, gfx::Usage::RenderTarget,
                                    gfx::Format::X8R8G8B8, &composite)) ||
        FAILED(composite->GetSurfaceLevel(0, &surface))) {
        std::fprintf(stderr, "resources could not be made\n");
        return 1;
    }
    const Setup setup{device,
                      *effect,
                      surface,
                      {channels[0].get(), channels[1].get(), channels[2].get(), channels[3].get()},
                      passes};
    // The first catalogue entry is the baseline, and it is measured against itself too, so its
    // ratio should come out near 1 and hints at the noise. Report's summary spells out
    // SoloChannel_1, so that text holds only while this entry is that technique.
    const char* baseline = kTechniqueCatalogue[0].techniqueName;
    if (!effect->HasTechnique(baseline)) {
        std::fprintf(stderr, "%s: no %s to measure against\n", path.c_str(), baseline);
        return 1;
    }
    std::vector<Figure> figures;
    std::vector<std::string> missing;
    for (const TechniqueEntry& entry : kTechniqueCatalogue) {
        // An absent technique and one that cannot be selected are both listed as missing, and the
        // run goes on and still returns 0.
        if (!effect->HasTechnique(entry.techniqueName))
            missing.push_back(entry.techniqueName);
        else if (FAILED(effect->SetTechnique(entry.techniqueName)))
            missing.push_back(std::string(entry.techniqueName) + " (does not compile)");
        else
            figures.push_back(Compare(setup, entry, baseline));
    }
    std::printf("%dx%d, %d passes a round, fastest of %d rounds against %s in turns\n\n", kWidth,
                kHeight, passes, kRounds, baseline);
    Report(figures, missing);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s EFFECT_FILE [passes per technique]\n", argv[0]);
        return 2;
    }
    // atoi yields 0 for text that is no number, which becomes one pass.
    const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    std::unique_ptr<framework::HeadlessGl> gl;
    std::string error;
    if (!framework::HeadlessGl::Open(64, 64, &gl, error)) {
        std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        return 1;
    }
    // gl outlives the call, so the effect, textures and buffer Measure owns are released while the
    // context still exists.
    return Measure(gl->device(), argv[1], passes);
}
