// What the control panel costs a 1920 x 1080 frame: the mixer's frame through gfx/ (four channel
// textures uploaded, one pass each into their render targets, a composition pass, a colour pass
// to the back buffer) drawn alone and with a panel-like dialog of 30 controls over it, taking turns
// frame by frame (the toolkit's controls in the panel's kinds, places, fonts and colours at 1920 x
// 1080, an open drop-down included), in the same run. Goal: the panel costs less than 15 % of the
// frame. Usage: bench_gui_panel [frames of each kind] (SDL_VIDEODRIVER=offscreen without a
// display).
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ResourceManager.h"

namespace {

// Compares two kinds of frame on one OpenGL 3.3 core context and prints how much time the dialogs
// add. MixerFrame draws the picture and leaves the scene open, Panel may then draw its two dialogs
// on the same back buffer, and the caller ends the scene. The main function runs both kinds
// alternately through SecondsOfFrame and compares their medians. Before the first frame,
// Panel::Build, MixerFrame::Setup and the resource manager's create and reset calls must have run,
// and the device objects must be gone before the GL context is deleted.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// Four bytes a pixel: 1920 * 1080 * 4 = 8,294,400. The std::size_t operand comes first so that the
// whole product is computed in that type.
constexpr std::size_t kFrameBytes = std::size_t{kWidth} * kHeight * 4;

constexpr const char* kEffect = R"(prelude {
#version 330 core
uniform sampler2D SamplerTex0; uniform sampler2D SamplerTex1;
uniform sampler2D SamplerTex2; uniform sampler2D SamplerTex3;
uniform mat4 WorldViewProj;
}
vertex {
in vec3 inPosition; in vec2 inTexCoord; out vec2 uv;
void main() { gl_Position = WorldViewProj * vec4(inPosition, 1.0); uv = inTexCoord; }
}
technique Channel { pass { in vec2 uv; out vec4 colour;
    void main() { colour = texture(SamplerTex0, uv); } } }
technique Compose { pass { in vec2 uv; out vec4 colour;
    void main() {
        vec2 inset = (uv - vec2(0.65, 0.05)) / 0.3;
        colour = all(greaterThan(inset, vec2(0.0))) && all(lessThan(inset, vec2(1.0)))
                     ? texture(SamplerTex1, inset) : texture(SamplerTex0, uv);
    } } }
technique ColorControls { pass { in vec2 uv; out vec4 colour;
    void main() { colour = vec4(texture(SamplerTex0, uv).rgb, 1.0); } } }
)";

// The mixer's frame: four uploads and six full-screen passes.
class MixerFrame {
public:
    // Draw dereferences what is made here without checking it, so it may run only after this has
    // returned true.
    bool Setup(gfx::Device& device) {
        using namespace gfx;
        std::string errors;
        if (FAILED(Effect::CreateFromText(device, kEffect, "bench.fxo", &effect_, &errors))) {
            std::fprintf(stderr, "effect: %s\n", errors.c_str());
            return false;
        }
        for (int c = 0; c < 4; ++c) {
            Texture::Create(device, kWidth, kHeight, 1, Usage::Dynamic, Format::X8R8G8B8,
                            &sources_[c]);
            Texture::Create(device, kWidth, kHeight, 1, Usage::RenderTarget, Format::X8R8G8B8,
                            &targets_[c]);
            targets_[c]->GetSurfaceLevel(0, &surfaces_[c]);
            device.SetSamplerState(c, SamplerState::MinFilter, TEXF_LINEAR);
            device.SetSamplerState(c, SamplerState::MagFilter, TEXF_LINEAR);
            pictures_[c].resize(kFrameBytes);
            // A different ramp for each channel, wrapped to a byte by the mask: at byte 4096
            // channel 0 holds 3 and channel 1 holds 4 + 60 = 64. Filling them here keeps the cost
            // out of the timed frames.
            for (std::size_t i = 0; i < kFrameBytes; ++i) {
                pictures_[c][i] = static_cast<std::uint8_t>((i * (c + 3) / 4096 + c * 60) & 0xFF);
            }
        }
        Texture::Create(device, kWidth, kHeight, 1, Usage::RenderTarget, Format::X8R8G8B8,
                        &composite_);
        composite_->GetSurfaceLevel(0, &compositeSurface_);
        // Remembered before any Draw redirects target 0, so that each frame can return to the back
        // buffer and its depth surface after the off-screen passes.
        device.GetRenderTarget(0, &backBuffer_);
        device.GetDepthStencilSurface(&depth_);
        // Half a texel is added to both coordinates at every corner, so the span stays exactly 1.
        // Each vertex is x, y, z, u, v, with v running against y. The corners go round the edge,
        // which lets a fan of two triangles fill the square.
        const float hu = 0.5f / kWidth, hv = 0.5f / kHeight;
        const float vertices[20] = {-1, -1, 0, hu,     1 + hv, 1,  -1, 0, 1 + hu, 1 + hv,
                                    1,  1,  0, 1 + hu, hv,     -1, 1,  0, hu,     hv};
        void* bits = nullptr;
        // 80 bytes are 4 vertices of 5 floats. The || matters: quad_ is locked only once it has
        // been created.
        if (FAILED(VertexBuffer::Create(device, 80, Usage::Dynamic, &quad_)) ||
            FAILED(quad_->Lock(0, 80, &bits, 0))) {
            return false;
        }
        std::memcpy(bits, vertices, sizeof vertices);
        quad_->Unlock();
        // The world matrix stretches the square from -1..1 to -2..2, which is just what the 4 x 4
        // orthographic view covers, so it fills the target. The eye is 5 units away from the
        // square, inside the 0.2 to 20 depth range.
        Matrix view, projection, viewProjection, world;
        MatrixLookAtLH(&view, {0, 0, -5}, {0, 0, 0}, {0, 1, 0});
        MatrixOrthoLH(&projection, 4, 4, 0.2f, 20.0f);
        MatrixMultiply(&viewProjection, view, projection);
        MatrixScaling(&world, 2, 2, 1);
        MatrixMultiply(&worldViewProj_, world, viewProjection);
        return true;
    }

    // Leaves the scene open on the back buffer for the overlays.
    void Draw(gfx::Device& device) {
        using namespace gfx;
        for (int c = 0; c < 4; ++c) {
            LockedRect rect{};
            // The single memcpy relies on the locked rows lying back to back, 1920 * 4 = 7680
            // bytes apart. A channel whose lock fails skips its upload and the frame goes on.
            if (SUCCEEDED(sources_[c]->LockRect(0, &rect, LOCK_DISCARD))) {
                std::memcpy(rect.bits, pictures_[c].data(), kFrameBytes);
                sources_[c]->UnlockRect(0);
            }
        }
        device.SetRenderTarget(0, backBuffer_);
        device.SetDepthStencilSurface(depth_);
        // Clearing depth as well needs the depth surface bound, which is why it is detached only
        // after this call.
        device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        device.BeginScene();
        // The stride of 20 bytes is three position floats and two texture floats, and has to agree
        // with the vertex format set next and the array in Setup.
        device.SetStreamSource(0, quad_.get(), 0, 20);
        device.SetFVF(FVF_XYZ | FVF_TEX1);
        // The off-screen passes run without a depth surface, so none of them tests or writes
        // depth.
        device.SetDepthStencilSurface(nullptr);
        effect_->SetMatrix("WorldViewProj", worldViewProj_);
        effect_->SetTechnique("Channel");
        // Each channel is read through SamplerTex0 and written to its own target, so one technique
        // serves all four.
        for (int c = 0; c < 4; ++c) {
            device.SetRenderTarget(0, surfaces_[c]);
            device.Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
            effect_->SetTexture("SamplerTex0", sources_[c].get());
            Pass(device);
        }
        // Only channels 0 and 1 are sampled here. Channels 2 and 3 still cost their upload and
        // their pass, which belong to the frame being measured.
        device.SetRenderTarget(0, compositeSurface_);
        effect_->SetTechnique("Compose");
        effect_->SetTexture("SamplerTex0", targets_[0].get());
        effect_->SetTexture("SamplerTex1", targets_[1].get());
        Pass(device);
        // Both surfaces stay bound after the last pass, so whatever is drawn before EndScene lands
        // on top of the finished picture.
        device.SetRenderTarget(0, backBuffer_);
        device.SetDepthStencilSurface(depth_);
        effect_->SetTechnique("ColorControls");
        effect_->SetTexture("SamplerTex0", composite_.get());
        Pass(device);
    }

private:
    // Draws the quad once for each pass that Begin reports, with the technique, textures and
    // target the caller has set. If Begin returns anything but S_OK, nothing is drawn and End is
    // not called.
    void Pass(gfx::Device& device) {
        unsigned passes = 0;
        if (effect_->Begin(&passes, 0) != S_OK) {
            return;
        }
        for (unsigned i = 0; i < passes; ++i) {
            effect_->BeginPass(i);
            device.DrawPrimitive(gfx::PrimitiveType::TriangleFan, 0, 2);
            effect_->EndPass();
        }
        // Stage 0 is emptied so that the picture just read is not still bound there when it next
        // serves as a render target, as composite_ does in the following frame.
        device.SetTexture(0, nullptr);
        effect_->End();
    }

    std::unique_ptr<gfx::Effect> effect_;
    std::array<std::unique_ptr<gfx::Texture>, 4> sources_, targets_;
    std::array<std::vector<std::uint8_t>, 4> pictures_;
    // surfaces_[c] is level 0 of targets_[c]: a pass renders through the surface, and a later one
    // samples the same picture through the texture.
    std::array<gfx::Surface*, 4> surfaces_{};
    std::unique_ptr<gfx::Texture> composite_;
    gfx::Surface* compositeSurface_ = nullptr;
    gfx::Surface* backBuffer_ = nullptr;
    gfx::Surface* depth_ = nullptr;
    std::unique_ptr<gfx::VertexBuffer> quad_;
    gfx::Matrix worldViewProj_{1.0f};
};

// The panel's kinds of control where the panel lays them out at W x H.
struct Panel {
    // Declared before the dialogs, so it is destroyed after them; both are given its address in
    // Build.
    gui::ResourceManager manager;
    gui::Dialog corner;
    gui::Dialog panel;
    int controls = 0;

    // The right-hand column is placed from W and the bottom rows from H, so the layout follows the
    // size passed in. The click in main depends on where the language box ends up.
    void Build(int W, int H) {
        using namespace gui;
        corner.Init(&manager);
        panel.Init(&manager);
        // Fonts 1 and 2 are registered first because the elements below select them by these
        // numbers.
        panel.SetFont(1, "Comic Sans MS", 24, 400);
        panel.SetFont(2, "Courier New", 16, 400);
        corner.SetLocation(W - 170, 0);
        corner.SetSize(170, 170);
        panel.SetSize(W, H);
        Count(corner.AddButton(10, "Toggle Fullscreen", 35, 10, 125, 22));
        Static* feedback = panel.AddStatic(1110, "The selected shader is \"Picture in picture\"",
                                           20, 50, 620, 300);
        Count(feedback);
        feedback->SetTextColor(0xFFFF0000u);
        feedback->GetElement(0)->fontIndex = 2;
        feedback->GetElement(0)->textFormat = gfx::DT_WORDBREAK;
        Count(panel.AddStatic(160, "shader list", 15, 86, 60, 28));
        ListBox* list = panel.AddListBox(110, 20, 110, 300, 136);
        Count(list);
        // Every third entry, 19 of the 57, mixes non-ASCII characters with Latin ones, so the list
        // draws both kinds of text.
        for (int i = 0; i < 57; ++i) {
            list->AddItem(i % 3 == 0 ? "\xe4\xb8\xad\xe6\x96\x87 Solo channel" : "Cross fade 1-2",
                          i);
        }
        list->SelectItem(5);
        Count(panel.AddStatic(285, "swap", 7, 248, 60, 24));
        for (int i = 0; i < 4; ++i) {
            // A one-digit string with its terminator: i = 2 gives "3". The buttons start 26 pixels
            // apart and are 24 wide, which leaves a gap of 2.
            const char label[2] = {static_cast<char>('1' + i), 0};
            Count(panel.AddButton(2000 + i, label, 20 + 26 * i, 274, 24, 24));
        }
        Count(panel.AddButton(210, "Save QPF (F11)", W - 136, 100, 125, 22, 122));
        Count(panel.AddButton(220, "Help (F1)", W - 136, 124, 125, 22, 112));
        ComboBox* language = panel.AddComboBox(230, W - 136, 148, 128, 22, 'O');
        Count(language);
        language->SetDropHeight(100);
        // Each item's data is the count before it is added, so it equals the item's index, and
        // index 2 below is "English". One literal is split in two because the hex escape would
        // otherwise take the following "a" as another digit.
        for (const char* name :
             {"\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87", "Traditional", "English",
              "Fran\xc3\xa7"
              "ais",
              "Deutsch", "Italiano", "Espa\xc3\xb1ol", "Portugu\xc3\xaas", "Japanese", "Korean"}) {
            language->AddItem(name, language->GetNumItems());
        }
        language->SetSelectedByIndex(2);
        Count(panel.AddSlider(370, 20, H - 130, W - 240, 22, 0, 100, 37));
        ComboBox* source = panel.AddComboBox(350, W - 206, H - 130, 180, 24, 'O');
        Count(source);
        source->SetDropHeight(100);
        source->AddItem("Open File", 0);
        source->AddItem("Open URL", 1);
        Count(panel.AddButton(280, "ch 1", 20, H - 98, 36, 20, 'I'));
        Count(panel.AddButton(300, "pause", 62, H - 106, 42, 36, 'I'));
        Count(panel.AddButton(310, "stop", 108, H - 98, 36, 20, 'I'));
        Count(panel.AddButton(316, "next", 154, H - 100, 38, 24, 'N'));
        Count(panel.AddCheckBox(320, "loop", 204, H - 98, 54, 20, true));
        Count(panel.AddCheckBox(360, "mute", 342, H - 98, 52, 20));
        Count(panel.AddSlider(330, 266, H - 96, 64, 16, 0, 100, 50));
        Count(panel.AddStatic(340, "00:01:12 / 00:03:40", W - 364, H - 100, 86, 24));
        Count(panel.AddStatic(385, "alpha", 102, 248, 80, 24));
        Count(panel.AddSlider(380, 130, 276, 190, 20, 0, 10000, 5000));
        Count(panel.AddButton(700, "pause all", W - 140, H - 104, 60, 36, 113));
        Count(panel.AddButton(710, "stop all", W - 78, H - 99, 48, 24, 114));
        Count(panel.AddCheckBox(920, "time", W - 274, H - 98, 54, 20));
        Count(panel.AddCheckBox(960, "", 20, H - 58, 30, 24, true));
        Count(panel.AddStatic(810, "ticker", 36, H - 58, 60, 24));
        ImeEditBox* ticker = panel.AddIMEEditBox(
            1000, "Welcome to the shop! \xe6\xac\xa2\xe8\xbf\x8e\xe5\x85\x89\xe4\xb8\xb4", 86,
            H - 64, W - 104, 38);
        Count(ticker);
        for (int e : {0, 1, 9}) {
            ticker->GetElement(e)->fontIndex = 1;
        }
        ticker->GetElement(0)->textureColor.Init(0x80FFFFFFu, 0xC8808080u, 0);
        ticker->SetBorderWidth(4);
        ticker->SetTextColor(0xFF404040u);
        ticker->SetCaretColor(0xFF404040u);
        ticker->SetSelectedTextColor(0xFFFFFFFFu);
        ticker->SetSelectedBackColor(0xFF284848u);
    }

    // A null control adds nothing, so the printed total counts only controls that were really
    // made: one in corner and 29 in panel when all succeed.
    void Count(const gui::Control* control) { controls += control != nullptr; }

    // Belongs between MixerFrame::Draw and EndScene, while the scene is open. The panel comes
    // second and so lies over the corner dialog.
    void Draw(float elapsed) {
        corner.OnRender(elapsed);
        panel.OnRender(elapsed);
    }
};

// The clock stops only after glFinish, so the sample includes the GPU's work as well as the time
// to issue the calls and swap.
double SecondsOfFrame(SDL_Window* window, const std::function<void()>& frame) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    SDL_GL_SwapWindow(window);
    glFinish(); // the frame's work done before the next
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return seconds.count();
}

// Takes a copy, so the caller's samples keep their order. For an even count it returns the upper
// of the two middle values: of 200 samples, the 101st smallest. The list must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0 and is raised to 1, so the medians always have a sample.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    // These must be set before the window and context are created. Version 3.3 core matches the
    // "#version 330 core" of the effect text.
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
    // Without this the swap could wait for the display's refresh, and that wait would hide the
    // difference between the two frames.
    SDL_GL_SetSwapInterval(0);
    int status = 0;
    {
        // Declared first in the block, so it is destroyed after the mixer and the panel that use
        // it, and the whole block ends before the context is deleted.
        std::unique_ptr<gfx::Device> device;
        if (FAILED(gfx::Device::Create(kWidth, kHeight, &device))) {
            std::fprintf(stderr, "no device\n");
            return 1;
        }
        MixerFrame mixer;
        Panel panel;
        panel.Build(kWidth, kHeight);
        if (!mixer.Setup(*device) || FAILED(panel.manager.OnCreateDevice(*device)) ||
            FAILED(panel.manager.OnResetDevice())) {
            std::fprintf(stderr, "setup failed\n");
            return 1;
        }
        // The language list open: its drop-down is drawn too, last, over the rest.
        framework::Message open;
        // The click at (1820, 159) falls inside the language box, which covers x 1784 to 1912 and
        // y 148 to 170. Moving the box in Build means moving this point too.
        open.type = framework::MessageType::LButtonDown;
        open.x = kWidth - 100;
        open.y = 159;
        panel.panel.MsgProc(open);
        // A closed list makes the panel cheaper than intended. The run still finishes and prints,
        // but exit code 2 marks its figures.
        if (!panel.panel.GetComboBox(230)->IsOpened()) {
            std::fprintf(stderr, "the drop-down did not open\n");
            status = 2;
        }
        auto bare = [&] {
            mixer.Draw(*device);
            device->EndScene();
        };
        auto withPanel = [&] {
            mixer.Draw(*device);
            // A fixed step, so anything the controls animate advances equally per frame however
            // long the frames really take.
            panel.Draw(1.0f / 60);
            device->EndScene();
        };
        // Frames with and without the panel take turns, so a change of load meets both alike.
        std::vector<double> bareTimes, panelTimes;
        // Five pairs run first with their times thrown away, so one-off work in the first frames
        // stays out of the medians.
        for (int i = 0; i < 5; ++i) {
            SecondsOfFrame(window, bare);
            SecondsOfFrame(window, withPanel);
        }
        for (int i = 0; i < frames; ++i) {
            bareTimes.push_back(SecondsOfFrame(window, bare));
            panelTimes.push_back(SecondsOfFrame(window, withPanel));
        }
        const double bareMs = Median(bareTimes) * 1000;
        const double panelMs = Median(panelTimes) * 1000;
        // The extra time relative to the bare frame: 4.00 ms and 4.50 ms give 12.5 %. Noise can
        // make it negative when the panel costs very little.
        const double share = (panelMs - bareMs) / bareMs * 100;
        double load = 0;
        getloadavg(&load, 1);
        std::printf("renderer: %s, load average %.2f\n", device->GetCaps().renderer.c_str(), load);
        std::printf("1920x1080, %d controls, median of %d frames each, taking turns\n",
                    panel.controls, frames);
        std::printf("frame %.2f ms, frame with the panel %.2f ms: the panel costs %.2f ms = "
                    "%.1f %% of the frame (goal < 15 %%)\n",
                    bareMs, panelMs, panelMs - bareMs, share);
        // Undoes the reset and create calls in reverse order, while the device still exists.
        panel.manager.OnLostDevice();
        panel.manager.OnDestroyDevice();
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
