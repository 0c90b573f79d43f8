// Frames per second of the mixer's six full-screen passes at 1920 x 1080 through gfx/ (four source
// textures uploaded per frame and drawn one pass each into their render targets, one pass sampling
// the four targets, one colour pass to the back buffer), against the same work written in raw GL,
// measured in the same run. Usage: bench_gfx_passes [frames per round]   (SDL_VIDEODRIVER=offscreen
// without a display).
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// The braces make the product std::size_t from the first factor on. One frame is 1920 * 1080 * 4 =
// 8,294,400 bytes, four bytes to a pixel.
constexpr std::size_t kFrameBytes = std::size_t{kWidth} * kHeight * 4;

// GLSL wants the version directive ahead of all other code, so both EffectText and Program put
// this string first.
constexpr const char* kVersion = "#version 330 core\n";
// Every parameter, declared once as the effect's prelude declares them.
constexpr const char* kDeclarations = R"(
uniform sampler2D SamplerTex0; uniform sampler2D SamplerTex1;
uniform sampler2D SamplerTex2; uniform sampler2D SamplerTex3;
uniform float Brightness; uniform float Contrast; uniform float Saturation;
)";
// The three fragment bodies are shared: EffectText wraps them as techniques and Program compiles
// them directly, so a change here reaches both runs and the comparison stays fair.
constexpr const char* kChannelPass = R"(
in vec2 uv; out vec4 colour;
void main() { colour = texture(SamplerTex0, uv); }
)";
constexpr const char* kComposePass = R"(
in vec2 uv; out vec4 colour;
void main() {
    colour = 0.25 * (texture(SamplerTex0, uv) + texture(SamplerTex1, uv) +
                     texture(SamplerTex2, uv) + texture(SamplerTex3, uv));
}
)";
// With all three parameters at 1, as both runs set them, the colour comes out unchanged: c * 1,
// then (c - 0.5) * 1 + 0.5 = c, then mix(grey, c, 1) = c. The arithmetic is still carried out for
// each pixel, which is the cost being measured.
constexpr const char* kColourPass = R"(
in vec2 uv; out vec4 colour;
void main() {
    vec3 c = texture(SamplerTex0, uv).rgb * Brightness;
    c = (c - 0.5) * Contrast + 0.5;
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    colour = vec4(mix(vec3(grey), c, Saturation), 1.0);
}
)";

// Builds one effect text with a shared prelude and vertex stage and three techniques of one pass
// each. The technique names must match those GfxRun::Frame selects. WorldViewProj is declared only
// here, because the raw vertex shader takes its positions as they are.
std::string EffectText() {
    std::string text = "prelude {\n";
    text += kVersion;
    text += kDeclarations;
    text += "uniform mat4 WorldViewProj;\n}\n"
            "vertex {\nin vec3 inPosition; in vec2 inTexCoord; out vec2 uv;\n"
            "void main() { gl_Position = WorldViewProj * vec4(inPosition, 1.0); uv = inTexCoord; }"
            "\n}\n";
    text += std::string("technique Channel { pass {") + kChannelPass + "} }\n";
    text += std::string("technique Compose { pass {") + kComposePass + "} }\n";
    text += std::string("technique ColorControls { pass {") + kColourPass + "} }\n";
    return text;
}

std::vector<std::vector<std::uint8_t>> MakeFrames() {
    std::vector<std::vector<std::uint8_t>> frames(4, std::vector<std::uint8_t>(kFrameBytes));
    for (std::size_t c = 0; c < frames.size(); ++c) {
        for (std::size_t i = 0; i < kFrameBytes; ++i) {
            // The slope and the start both depend on c, so the four pictures differ. For c = 1 and
            // i = 4096 the byte is 4096 * 4 / 4096 + 60 = 64; the mask wraps larger values back
            // into 0..255.
            frames[c][i] = static_cast<std::uint8_t>((i * (c + 3) / 4096 + c * 60) & 0xFF);
        }
    }
    return frames;
}

// Filtering at positions computed two ways may round a channel differently by one.
bool Close(std::uint32_t a, std::uint32_t b) {
    // Each byte is compared by itself, alpha included, and a difference of up to 2 passes: 0x80
    // matches 0x82 but not 0x83. The casts to int come before the subtraction, which would wrap
    // around in unsigned arithmetic.
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) >
            2) {
            return false;
        }
    }
    return true;
}

// Reads the pixel at (960, 540) from the window's framebuffer. It has to run after a frame is
// drawn and before the swap. glReadPixels waits for the drawing it depends on, so no glFinish is
// needed here.
std::uint32_t WindowCentre() {
    std::uint32_t pixel = 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

// The mixer's frame through gfx/.
class GfxRun {
public:
    // Makes everything Frame uses again and again, so that creation cost stays out of the timed
    // loop. Effect errors are printed here because the caller only learns that setup failed.
    bool Setup(gfx::Device& device) {
        using namespace gfx;
        std::string errors;
        if (FAILED(Effect::CreateFromText(device, EffectText(), "bench.fxo", &effect_, &errors))) {
            std::fprintf(stderr, "effect: %s\n", errors.c_str());
            return false;
        }
        for (int c = 0; c < 4; ++c) {
            Texture::Create(device, kWidth, kHeight, 1, Usage::Dynamic, Format::X8R8G8B8,
                            &sources_[c]);
            Texture::Create(device, kWidth, kHeight, 1, Usage::RenderTarget, Format::X8R8G8B8,
                            &targets_[c]);
            targets_[c]->GetSurfaceLevel(0, &surfaces_[c]);
            // Linear filtering is set once for the four slots and matches the GL_LINEAR that
            // RawRun::Texture sets, so both runs sample alike.
            device.SetSamplerState(c, SamplerState::MinFilter, TEXF_LINEAR);
            device.SetSamplerState(c, SamplerState::MagFilter, TEXF_LINEAR);
        }
        Texture::Create(device, kWidth, kHeight, 1, Usage::RenderTarget, Format::X8R8G8B8,
                        &composite_);
        composite_->GetSurfaceLevel(0, &compositeSurface_);
        // The window's target and depth surface are fetched while they are still the current ones.
        // Frame switches away from them and needs these pointers to get back.
        device.GetRenderTarget(0, &backBuffer_);
        device.GetDepthStencilSurface(&depth_);
        return MakeQuad(device);
    }

    // Uploads the four sources, draws each into its own target, averages the targets into
    // composite_ and draws that to the window. Each stage reads what the one before it wrote, so
    // the order is fixed. It leaves the result in the back buffer; the caller swaps.
    void Frame(gfx::Device& device, const std::vector<std::vector<std::uint8_t>>& frames) {
        using namespace gfx;
        for (int c = 0; c < 4; ++c) {
            LockedRect rect{};
            if (SUCCEEDED(sources_[c]->LockRect(0, &rect, LOCK_DISCARD))) {
                // The frame is copied as one block, so the locked rows have to lie kWidth * 4 =
                // 7680 bytes apart. The whole picture is overwritten, which is why the old content
                // can be discarded.
                std::memcpy(rect.bits, frames[static_cast<std::size_t>(c)].data(), kFrameBytes);
                sources_[c]->UnlockRect(0);
            }
        }
        device.SetRenderTarget(0, backBuffer_);
        device.SetDepthStencilSurface(depth_);
        // Colour and depth of the window are cleared together at the start. The window itself is
        // not drawn to until the last pass, which then tests against this depth of 1.0.
        device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        device.BeginScene();
        // A stride of 20 bytes is three position floats and two texture coordinates, the layout
        // MakeQuad writes and SetFVF names.
        device.SetStreamSource(0, quad_.get(), 0, 20);
        device.SetFVF(FVF_XYZ | FVF_TEX1);
        // The off-screen passes run without a depth surface; it is put back before the final pass.
        device.SetDepthStencilSurface(nullptr);
        effect_->SetMatrix("WorldViewProj", worldViewProj_);
        effect_->SetTechnique("Channel");
        for (int c = 0; c < 4; ++c) {
            device.SetRenderTarget(0, surfaces_[c]);
            device.Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
            effect_->SetTexture("SamplerTex0", sources_[c].get());
            Draw(device);
        }
        // The target moves to the composite before the four channel targets are sampled, as a
        // texture must not be read while it is being drawn into.
        device.SetRenderTarget(0, compositeSurface_);
        device.Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        effect_->SetTechnique("Compose");
        for (int j = 0; j < 4; ++j) {
            effect_->SetTexture(kSamplers[j], targets_[j].get());
        }
        Draw(device);
        device.SetRenderTarget(0, backBuffer_);
        device.SetDepthStencilSurface(depth_);
        effect_->SetTechnique("ColorControls");
        effect_->SetFloat("Brightness", 1.0f);
        effect_->SetFloat("Contrast", 1.0f);
        effect_->SetFloat("Saturation", 1.0f);
        effect_->SetTexture("SamplerTex0", composite_.get());
        Draw(device);
        device.EndScene();
    }

private:
    static constexpr std::array<const char*, 4> kSamplers = {"SamplerTex0", "SamplerTex1",
                                                             "SamplerTex2", "SamplerTex3"};

    bool MakeQuad(gfx::Device& device) {
        // Half a texel, in texture coordinates, is added at each corner in the Direct3D 9 manner,
        // where pixel centres lie on whole coordinates. v runs from hv at the top edge to 1 + hv
        // at the bottom.
        const float hu = 0.5f / kWidth, hv = 0.5f / kHeight;
        const float vertices[20] = {-1, -1, 0, hu,     1 + hv, 1,  -1, 0, 1 + hu, 1 + hv,
                                    1,  1,  0, 1 + hu, hv,     -1, 1,  0, hu,     hv};
        void* bits = nullptr;
        // 80 bytes are four vertices of 20. The lock is tried only if the buffer was created.
        if (FAILED(gfx::VertexBuffer::Create(device, 80, gfx::Usage::Dynamic, &quad_)) ||
            FAILED(quad_->Lock(0, 80, &bits, 0))) {
            return false;
        }
        std::memcpy(bits, vertices, sizeof vertices);
        quad_->Unlock();
        // The matrices cancel out to a quad that fills the screen: a corner at 1 is scaled to 2 by
        // the world matrix, and the projection, 4 units wide, maps 2 to 2 / (4 / 2) = 1. The eye
        // at z = -5 puts the quad 5 units away, between the planes at 0.2 and 20.
        gfx::Matrix view, projection, viewProjection, world;
        gfx::MatrixLookAtLH(&view, {0, 0, -5}, {0, 0, 0}, {0, 1, 0});
        gfx::MatrixOrthoLH(&projection, 4, 4, 0.2f, 20.0f);
        gfx::MatrixMultiply(&viewProjection, view, projection);
        gfx::MatrixScaling(&world, 2, 2, 1);
        gfx::MatrixMultiply(&worldViewProj_, world, viewProjection);
        return true;
    }

    // Draws the quad once for each pass of the technique chosen beforehand; a fan of two triangles
    // uses the four vertices. If Begin does not return S_OK nothing is drawn, and End is not
    // called.
    void Draw(gfx::Device& device) {
        unsigned passes = 0;
        if (effect_->Begin(&passes, 0) != S_OK) {
            return;
        }
        for (unsigned i = 0; i < passes; ++i) {
            effect_->BeginPass(i);
            device.DrawPrimitive(gfx::PrimitiveType::TriangleFan, 0, 2);
            effect_->EndPass();
        }
        // Slot 0 is emptied after the passes, so Frame sets SamplerTex0 anew before every Draw.
        device.SetTexture(0, nullptr);
        effect_->End();
    }

    std::unique_ptr<gfx::Effect> effect_;
    std::array<std::unique_ptr<gfx::Texture>, 4> sources_, targets_;
    // Plain pointers to level 0 of each entry in targets_; this class does not release them.
    std::array<gfx::Surface*, 4> surfaces_{};
    std::unique_ptr<gfx::Texture> composite_;
    gfx::Surface* compositeSurface_ = nullptr;
    gfx::Surface* backBuffer_ = nullptr;
    gfx::Surface* depth_ = nullptr;
    std::unique_ptr<gfx::VertexBuffer> quad_;
    gfx::Matrix worldViewProj_{1.0f};
};

// The same frame in plain GL: the baseline.
class RawRun {
public:
    // Needs a current GL context, so the object must be gone before main deletes it. After a Setup
    // that stopped early many names are still 0, which the glDelete calls ignore. Deleting the
    // buffers also ends their mappings.
    ~RawRun() {
        for (int c = 0; c < 5; ++c) {
            glDeleteFramebuffers(1, &fbo_[c]);
            glDeleteTextures(1, &target_[c]);
        }
        glDeleteTextures(4, source_.data());
        glDeleteBuffers(4, pbo_.data());
        glDeleteBuffers(1, &quad_);
        glDeleteVertexArrays(1, &vao_);
        for (GLuint program : programs_) {
            glDeleteProgram(program);
        }
    }

    // Compiles the programs first and gives up before making any texture if one of them is 0. The
    // persistent flag decides how Upload works for the object's whole life.
    bool Setup(bool persistent) {
        persistent_ = persistent;
        programs_ = {Program(kChannelPass), Program(kComposePass), Program(kColourPass)};
        for (GLuint program : programs_) {
            if (program == 0) {
                return false;
            }
        }
        glGenTextures(4, source_.data());
        glGenBuffers(4, pbo_.data());
        for (int c = 0; c < 4; ++c) {
            source_[c] = Texture(source_[c]);
            if (persistent_) {
                // The same flags go to the storage and to the mapping, since a buffer can only be
                // mapped persistently if its storage allows it. Coherent mapping lets the GPU see
                // the writes without an explicit flush.
                const GLbitfield flags =
                    GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
                glBindBuffer(GL_PIXEL_UNPACK_BUFFER, pbo_[c]);
                glBufferStorage(GL_PIXEL_UNPACK_BUFFER, kFrameBytes, nullptr, flags);
                mapped_[c] = glMapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, kFrameBytes, flags);
                // While an unpack buffer is bound, the null pointer in Texture would mean offset 0
                // in that buffer instead of no data, so it is unbound before the next texture is
                // made.
                glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
            }
        }
        // Targets 0 to 3 take the channels and target 4 the composite.
        for (int c = 0; c < 5; ++c) {
            glGenTextures(1, &target_[c]);
            target_[c] = Texture(target_[c]);
            glGenFramebuffers(1, &fbo_[c]);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_[c]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_[c],
                                   0);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        MakeQuad();
        return true;
    }

    void Frame(const std::vector<std::vector<std::uint8_t>>& frames) {
        // As the device's frame: the window cleared with its depth, depth-tested final pass.
        glViewport(0, 0, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // glClear leaves the depth buffer alone while depth writes are masked off, so the mask is
        // opened first.
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(vao_);
        glUseProgram(programs_[0]);
        for (int c = 0; c < 4; ++c) {
            // Upload leaves this channel's source bound to unit 0, where the pass that follows
            // samples it.
            Upload(c, frames[static_cast<std::size_t>(c)].data());
            Pass(fbo_[c], true);
        }
        glUseProgram(programs_[1]);
        for (int j = 0; j < 4; ++j) {
            // Unit j matches the value Program stored in the uniform SamplerTex followed by j.
            glActiveTexture(GL_TEXTURE0 + j);
            glBindTexture(GL_TEXTURE_2D, target_[j]);
        }
        Pass(fbo_[4], true);
        glUseProgram(programs_[2]);
        glUniform1f(glGetUniformLocation(programs_[2], "Brightness"), 1.0f);
        glUniform1f(glGetUniformLocation(programs_[2], "Contrast"), 1.0f);
        glUniform1f(glGetUniformLocation(programs_[2], "Saturation"), 1.0f);
        // The loop above left unit 3 active, so unit 0 has to be chosen again before the composite
        // is bound for SamplerTex0.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, target_[4]);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // No clear here: the window and its depth were cleared at the start of the frame. The quad
        // at z = 0 has a depth of 0.5, which passes against 1.0.
        Pass(0, false);
    }

private:
    static GLuint Texture(GLuint name) {
        glBindTexture(GL_TEXTURE_2D, name);
        // Only level 0 exists, and the default minifying filter expects mipmaps, so without this
        // line the texture would be incomplete and could not be sampled properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     nullptr);
        return name;
    }

    // Links one fragment body with a plain vertex shader and returns 0 if that fails. Compile
    // status is not asked for separately, because a shader that did not compile makes the link
    // fail.
    static GLuint Program(const char* fragment) {
        const std::string vs = std::string(kVersion) +
                               "in vec2 inPosition; in vec2 inTexCoord; out vec2 uv;\n"
                               "void main() { gl_Position = vec4(inPosition, 0.0, 1.0); "
                               "uv = inTexCoord; }\n";
        const std::string fs = std::string(kVersion) + kDeclarations + fragment;
        const GLuint program = glCreateProgram();
        for (const auto& [kind, text] :
             {std::pair{GL_VERTEX_SHADER, vs}, {GL_FRAGMENT_SHADER, fs}}) {
            const GLuint shader = glCreateShader(kind);
            const char* source = text.c_str();
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            // An attached shader is only marked for deletion here and goes away with the program.
            glDeleteShader(shader);
        }
        // Locations take effect at link time, so they are bound before it. 0 and 2 are the indices
        // MakeQuad enables.
        glBindAttribLocation(program, 0, "inPosition");
        glBindAttribLocation(program, 2, "inTexCoord");
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        glUseProgram(program);
        for (int j = 0; j < 4; ++j) {
            const std::string name = "SamplerTex" + std::to_string(j);
            // Uniforms are set on the program in use, hence glUseProgram above. A body that reads
            // only SamplerTex0 gives location -1 for the others, and glUniform1i ignores that.
            glUniform1i(glGetUniformLocation(program, name.c_str()), j);
        }
        return ok == GL_TRUE ? program : 0;
    }

    void MakeQuad() {
        // Upright on the window; the render targets are sampled as drawn.
        const float vertices[16] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
        glGenVertexArrays(1, &vao_);
        glBindVertexArray(vao_);
        glGenBuffers(1, &quad_);
        glBindBuffer(GL_ARRAY_BUFFER, quad_);
        glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glEnableVertexAttribArray(2);
        // With a vertex buffer bound the pointer is a byte offset: the coordinates start after two
        // position floats, 8 bytes into each 16-byte vertex.
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
    }

    void Upload(int c, const std::uint8_t* frame) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, source_[c]);
        if (persistent_) {
            // The mapping is overwritten without a fence. That works because the previous frame
            // has ended by then, through glFinish in FramesPerSecond or the pixel read in main.
            std::memcpy(mapped_[c], frame, kFrameBytes);
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, pbo_[c]);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                            nullptr);
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                            frame);
        }
    }

    static void Pass(GLuint fbo, bool clear) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (clear) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }

    bool persistent_ = false;
    std::array<GLuint, 3> programs_{};
    std::array<GLuint, 4> source_{}, pbo_{};
    std::array<void*, 4> mapped_{};
    std::array<GLuint, 5> target_{}, fbo_{};
    GLuint vao_ = 0, quad_ = 0;
};

// Times whole frames, including swap and glFinish, and returns their rate: 40 frames in 0.5 s give
// 80. Main passes at least one frame.
template <typename FrameFn> double FramesPerSecond(SDL_Window* window, int frames, FrameFn frame) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        frame();
        SDL_GL_SwapWindow(window);
        glFinish(); // every frame's work done before the next, in both runs
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return frames / seconds.count();
}

} // namespace

int main(int argc, char** argv) {
    // Zero, a negative number or text that is not a number ends up as one frame a round.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    // SDL reads these attributes when the window and context are created, so they come first. The
    // depth bits serve the depth-tested final pass.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window =
        SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        std::fprintf(stderr, "no GL context: %s\n", SDL_GetError());
        return 1;
    }
    // Waiting for the display's refresh would cap both rates and hide the difference between them.
    SDL_GL_SetSwapInterval(0);
    int status = 0;
    {
        // The inner block makes the device and both runs end, and free their GL objects, before
        // the context is deleted below.
        std::unique_ptr<gfx::Device> device;
        if (FAILED(gfx::Device::Create(kWidth, kHeight, &device))) {
            std::fprintf(stderr, "no device\n");
            return 1;
        }
        const auto sources = MakeFrames();
        GfxRun viaGfx;
        RawRun raw;
        if (!viaGfx.Setup(*device) || !raw.Setup(device->GetCaps().persistentMapping)) {
            std::fprintf(stderr, "setup failed\n");
            return 1;
        }
        auto gfxFrame = [&] { viaGfx.Frame(*device, sources); };
        auto rawFrame = [&] { raw.Frame(sources); };
        // The window's content is read before a swap, which leaves the back buffer undefined.
        gfxFrame();
        const std::uint32_t gfxPixel = WindowCentre();
        rawFrame();
        const std::uint32_t rawPixel = WindowCentre();
        // Three untimed-for-the-record frames of each kind go first, so one-off start-up work does
        // not weigh on the rounds that count.
        FramesPerSecond(window, 3, gfxFrame);
        FramesPerSecond(window, 3, rawFrame);
        double gfxBest = 0, rawBest = 0;
        // The two runs take turns, so a slow spell of the machine is less likely to hit only one
        // of them, and the best round of each is kept.
        for (int round = 0; round < 3; ++round) {
            gfxBest = std::max(gfxBest, FramesPerSecond(window, frames, gfxFrame));
            rawBest = std::max(rawBest, FramesPerSecond(window, frames, rawFrame));
        }
        std::printf("renderer: %s\n", device->GetCaps().renderer.c_str());
        std::printf("upload: %s\n", device->GetCaps().persistentMapping
                                        ? "persistently mapped pixel buffer"
                                        : "glTexSubImage2D from memory");
        std::printf("six passes 1920x1080, 4 uploads/frame, best of 3 rounds of %d frames\n",
                    frames);
        std::printf("gfx fps=%.2f raw fps=%.2f ratio=%.3f (target >= 0.9)\n", gfxBest, rawBest,
                    gfxBest / rawBest);
        const bool same = Close(gfxPixel, rawPixel);
        std::printf("centre pixel gfx=%08x raw=%08x %s\n", gfxPixel, rawPixel,
                    same ? "same picture" : "DIFFERENT PICTURES");
        // Only the picture decides the exit status: 2 if the pixels differ, 0 otherwise. A ratio
        // below the target is printed but does not change it.
        status = same ? 0 : 2;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
