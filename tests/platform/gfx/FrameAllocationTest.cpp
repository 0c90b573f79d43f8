// A steady frame through the graphics layer (frames written into textures, channel passes,
// composition, final pass, two text lines, the selection of techniques missing or not compiling)
// allocates nothing on the heap.
#include <gtest/gtest.h>

#include "GfxFixtures.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextHelper.h"
#include "platform/gfx/TextSprite.h"
#include "support/AllocationCounter.h"
#include "support/GlTestContext.h"

namespace {

using namespace gfx;

// Builds the textures, effect, fonts and sprite first, then runs one frame lambda six times and
// counts heap allocations over the last three runs. In a frame, two video textures are filled and
// drawn into two channel targets, the second channel is drawn into the composite target, and the
// composite goes to the back buffer with text on top. Objects that need memory of their own must
// be made before the counting starts, and the pixels are read after it stops.
TEST(FrameAllocationTest, SteadyFramesAllocateNothing) {
    GlTestContext gl(64, 48);
    ASSERT_TRUE(gl.ok()) << gl.error();
    Device& device = gl.device();
    std::unique_ptr<Texture> video[2], channel[2], composite;
    Surface* channelSurface[2] = {};
    Surface* compositeSurface = nullptr;
    for (int c = 0; c < 2; ++c) {
        // One texture of each usage, and both are filled in every frame, so the Dynamic and the
        // Default write paths are both counted.
        ASSERT_EQ(Texture::Create(device, 32, 24, 1, c == 0 ? Usage::Dynamic : Usage::Default,
                                  Format::X8R8G8B8, &video[c]),
                  S_OK);
        ASSERT_EQ(
            Texture::Create(device, 32, 24, 1, Usage::RenderTarget, Format::X8R8G8B8, &channel[c]),
            S_OK);
        channel[c]->GetSurfaceLevel(0, &channelSurface[c]);
    }
    ASSERT_EQ(Texture::Create(device, 32, 24, 1, Usage::RenderTarget, Format::X8R8G8B8, &composite),
              S_OK);
    composite->GetSurfaceLevel(0, &compositeSurface);
    auto quad = gfxtest::MakeQuad(device, 32, 24);
    auto effect = gfxtest::LoadTestEffect(device);
    std::unique_ptr<Font> latin, cjk;
    std::unique_ptr<TextSprite> sprite;
    std::string error;
    ASSERT_EQ(Font::Create(device, "Arial", 15, FW_BOLD, false, &latin, &error), S_OK) << error;
    ASSERT_EQ(Font::Create(device, "Vertana", 20, FW_BOLD, false, &cjk, &error), S_OK) << error;
    ASSERT_EQ(TextSprite::Create(device, &sprite), S_OK);
    Surface* backBuffer = nullptr;
    Surface* depth = nullptr;
    device.GetBackBuffer(&backBuffer);
    device.GetDepthStencilSurface(&depth);
    const gfx::Matrix worldViewProj = gfxtest::MixerWorldViewProj();

    auto frame = [&](int n) {
        for (int c = 0; c < 2; ++c) {
            // FillTexture takes a std::function. A capture of one int fits in the space common
            // standard libraries keep inside that object; a larger capture could allocate and be
            // counted.
            gfxtest::FillTexture(*video[c], [n](int x, int y) {
                return 0xFF000000u | static_cast<std::uint32_t>(x + y + n);
            });
        }
        device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0, 1.0f, 0);
        device.BeginScene();
        device.SetStreamSource(0, quad.get(), 0, 20);
        device.SetFVF(FVF_XYZ | FVF_TEX1);
        for (int c = 0; c < 2; ++c) {
            effect->SetFloat("Gain", 0.0f);
            effect->SetMatrix("WorldViewProj", worldViewProj);
            effect->SetTechnique("Simple");
            device.SetRenderTarget(0, channelSurface[c]);
            device.SetDepthStencilSurface(nullptr);
            device.Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
            effect->SetTexture("SamplerTex0", video[c].get());
            gfxtest::DrawEffect(device, *effect);
        }
        effect->SetTechnique("DuoChannel_NotInTheEffect");
        effect->SetTechnique("Broken"); // does not compile: kept as such, not tried again
        // Chosen last, so the draw below does not depend on what the two failing selections left
        // behind.
        effect->SetTechnique("Second");
        device.SetRenderTarget(0, compositeSurface);
        effect->SetTexture("SamplerTex1", channel[1].get());
        effect->SetVector("UvBase[5]", {0.1f, 0.2f, 0.0f, 0.0f});
        // The effect text declares no Timer, so looking up an unknown parameter name is measured
        // too.
        effect->SetFloat("Timer", 1.5f);
        gfxtest::DrawEffect(device, *effect);
        device.SetRenderTarget(0, backBuffer);
        device.SetDepthStencilSurface(depth);
        effect->SetTechnique("Simple");
        effect->SetTexture("SamplerTex0", composite.get());
        gfxtest::DrawEffect(device, *effect);
        for (Font* font : {latin.get(), cjk.get()}) {
            TextHelper text(font, sprite.get(), 20);
            text.Begin();
            text.SetForegroundColor(1.0f, 1.0f, 0.0f, 1.0f);
            text.SetInsertionPos(2, 2);
            text.DrawTextLine("WEN 2008/03/05 09:07:03");
            text.DrawTextLine("\xe4\xb8\xad\xe6\x96\x87 \xed\x95\x9c");
            text.End();
        }
        device.EndScene();
    };

    // Three uncounted frames take the one-time work, such as the first try at compiling Broken;
    // frames 3 to 5 must then run without the heap.
    for (int n = 0; n < 3; ++n) {
        frame(n);
    }
    StartCountingAllocations();
    for (int n = 3; n < 6; ++n) {
        frame(n);
    }
    StopCountingAllocations();
    EXPECT_EQ(CountedAllocations(), 0);
    const auto pixels = gl.Read(backBuffer);
    ASSERT_FALSE(pixels.empty());
    // The last frame has n = 5, so its darkest texel is 0 + 0 + 5 = 5 and no source texel is
    // black. Index 47 * 64 + 63 is the bottom right pixel, which the clear set to 0.
    EXPECT_NE(pixels[static_cast<std::size_t>(47 * 64 + 63)] & 0xFFFFFFu, 0u)
        << "the frame was drawn";
}

} // namespace
