// Cost of the mixer effect's channel passes at 1920 x 1080 (the real effect file, one pass into a
// render target of the picture's size, BT.709 decoding), as a ratio against a plain filtered copy
// pass measured in the same run. Usage: bench_mixer_channel_pass EFFECT_FILE [passes per round]
// (SDL_VIDEODRIVER=offscreen without a display).
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "mixer/MixerParameters.h"
#include "mixer/MixerPasses.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"

namespace {

// Times single full-screen passes into an off-screen texture and prints each technique's cost as a
// multiple of a plain copy. Measure builds both effects, the textures and the quad, binds the quad
// once, and then calls Time for the baseline and for each technique in its table. Each is timed
// twice and only the second figure counts. The caller selects the technique before Time, which
// sets the remaining inputs itself.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The baseline: one filtered fetch a pixel, nothing decoded.
constexpr const char* kBaselineEffect = R"(
prelude {
#version 330 core
uniform mat4 WorldViewProj;
uniform sampler2D SamplerTex0;
}
vertex {
in vec3 inPosition; in vec2 inTexCoord; out vec2 uv;
void main() { gl_Position = WorldViewProj * vec4(inPosition, 1.0); uv = inTexCoord; }
}
technique Copy {
    pass { in vec2 uv; out vec4 colour; void main() { colour = texture(SamplerTex0, uv); } }
}
)";

// Shared by all timings, so the baseline and every technique draw the same number of passes into
// the same target. It owns neither the device nor the surface.
struct Run {
    gfx::Device& device;
    gfx::Surface* target;
    int passes;
};

// Seconds for `passes` passes of the effect's current technique over `source`.
double Time(const Run& run, gfx::Effect& effect, gfx::Texture& source) {
    effect.SetMatrix("WorldViewProj", MixerWorldViewProj());
    // 0.2126 and 0.0722 are the BT.709 luma weights of red and blue. The inputs are set before the
    // clock starts, so only drawing is timed.
    SetChannelPicture(effect, kWidth, media::YuvColorimetry{0.2126, 0.0722, false});
    effect.SetTexture("SamplerTex0", &source);
    const auto start = std::chrono::steady_clock::now();
    run.device.BeginScene();
    run.device.SetRenderTarget(0, run.target);
    // No depth surface takes part, so the passes cost only their shading and their writes to the
    // target.
    run.device.SetDepthStencilSurface(nullptr);
    for (int i = 0; i < run.passes; ++i) {
        DrawEffect(run.device, effect);
        glFinish(); // each pass done before the next, in every run alike
    }
    run.device.EndScene();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Measure(gfx::Device& device, const std::string& path, int passes) {
    std::unique_ptr<gfx::Effect> mixer, baseline;
    std::string errors;
    if (FAILED(gfx::Effect::CreateFromFile(device, path, &mixer, &errors)) ||
        FAILED(
            gfx::Effect::CreateFromText(device, kBaselineEffect, "baseline", &baseline, &errors))) {
        std::fprintf(stderr, "effect: %s\n", errors.c_str());
        return 1;
    }
    std::unique_ptr<gfx::Texture> rgb, yuv, target;
    std::unique_ptr<gfx::VertexBuffer> quad;
    gfx::Surface* surface = nullptr;
    // The order of the chain matters: the surface is requested only after its texture has been
    // created, and the first failure ends the measurement.
    if (FAILED(gfx::Texture::Create(device, kWidth, kHeight, 1, gfx::Usage::Dynamic,
                                    gfx::Format::X8R8G8B8, &rgb)) ||
        FAILED(gfx::Texture::Create(device, kWidth, kHeight, 1, gfx::Usage::Dynamic,
                                    gfx::Format::A8L8, &yuv)) ||
        FAILED(gfx::Texture::Create(device, kWidth, kHeight, 1, gfx::Usage::RenderTarget,
                                    gfx::Format::X8R8G8B8, &target)) ||
        FAILED(target->GetSurfaceLevel(0, &surface)) ||
        FAILED(CreateQuadVertices(device, kWidth, kHeight, &quad))) {
        std::fprintf(stderr, "resources could not be made\n");
        return 1;
    }
    // Set once for every Time call below, so quad has to stay alive until the last of them.
    device.SetStreamSource(0, quad.get(), 0, kQuadStride);
    device.SetFVF(gfx::FVF_XYZ | gfx::FVF_TEX1);
    const Run run{device, surface, passes};
    baseline->SetTechnique("Copy");
    Time(run, *baseline, *rgb); // warms the driver's shader variants up
    const double base = Time(run, *baseline, *rgb);
    // The base time covers all passes: 0.12 s for 60 passes prints as 2.00 ms.
    std::printf("baseline filtered copy: %.2f ms a pass\n", 1000.0 * base / passes);
    // Pairs each technique with the texture it reads: Simple takes the four-byte RGB format, the
    // three YUV ones the two-byte A8L8 format at the same width.
    const struct {
        const char* technique;
        gfx::Texture* source;
    } cases[] = {{"Simple", rgb.get()},
                 {"SimpleYUY2", yuv.get()},
                 {"SimpleUYVY", yuv.get()},
                 {"SimpleYV12", yuv.get()}};
    for (const auto& c : cases) {
        // A technique that cannot be selected ends the whole run with 1, though the lines already
        // printed remain valid.
        if (FAILED(mixer->SetTechnique(c.technique))) {
            std::fprintf(stderr, "%s: %s\n", c.technique, mixer->GetLastErrors().c_str());
            return 1;
        }
        // The result is dropped, as with the baseline, so that first-use work stays out of the
        // second timing.
        Time(run, *mixer, *c.source);
        const double seconds = Time(run, *mixer, *c.source);
        // Both times cover the same number of passes, so they can be divided directly: 0.18 s
        // against 0.12 s is 1.50 x.
        std::printf("%-11s %.2f ms a pass, %.2f x baseline\n", c.technique,
                    1000.0 * seconds / passes, seconds / base);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s EFFECT_FILE [passes per round]\n", argv[0]);
        return 2;
    }
    // At least one pass, because the printed times are divided by this number.
    const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // 64 x 64 is enough, since the measured passes draw into a 1920 x 1080 texture and the window
    // is never shown.
    SDL_Window* window =
        SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    // Stays 1 unless Measure runs and returns its own result, so a missing context or device also
    // ends in failure.
    int result = 1;
    if (context == nullptr) {
        std::fprintf(stderr, "no GL context: %s\n", SDL_GetError());
    } else {
        std::unique_ptr<gfx::Device> device;
        if (SUCCEEDED(gfx::Device::Create(64, 64, &device))) {
            result = Measure(*device, argv[1], passes);
        }
        // The device has to go while its context still exists, hence the explicit reset before the
        // deletion.
        device.reset();
        SDL_GL_DeleteContext(context);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return result;
}
