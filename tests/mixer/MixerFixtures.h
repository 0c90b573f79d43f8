// Shared pieces of the mixer tests: the real effect file, a pass drawn as the mixer draws it into
// a render target of its own (or through the composition pass), and pixel comparison.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mixer/CompositionPass.h"
#include "mixer/MixerParameters.h"
#include "platform/gfx/GfxFixtures.h"
#include "support/GlTestContext.h"

namespace mixertest {

// The effect as the build assembles it in the device folder.
inline const std::string kEffectFile = LUMIVEX_EFFECT_FILE;

inline std::unique_ptr<gfx::Effect> LoadMixerEffect(gfx::Device& device) {
    std::unique_ptr<gfx::Effect> effect;
    std::string errors;
    EXPECT_EQ(gfx::Effect::CreateFromFile(device, kEffectFile, &effect, &errors), S_OK) << errors;
    if (effect != nullptr) {
        effect->SetMatrix("WorldViewProj", ::MixerWorldViewProj());
        effect->SetFloat("UvOffsetToUse", 0.0f);
    }
    return effect;
}

// Draws the effect's current technique over a width x height render target with the quad made
// for a quadWidth x quadHeight texture, and reads the target back (0xAARRGGBB, top row first).
inline std::vector<std::uint32_t> DrawPass(GlTestContext& gl, gfx::Effect& effect, int width,
                                           int height, int quadWidth, int quadHeight) {
    gfx::Device& device = gl.device();
    std::unique_ptr<gfx::Texture> target;
    EXPECT_EQ(gfx::Texture::Create(device, width, height, 1, gfx::Usage::RenderTarget,
                                   gfx::Format::X8R8G8B8, &target),
              S_OK);
    gfx::Surface* surface = nullptr;
    EXPECT_EQ(target->GetSurfaceLevel(0, &surface), S_OK);
    const auto quad = gfxtest::MakeQuad(device, quadWidth, quadHeight);
    device.SetStreamSource(0, quad.get(), 0, 20);
    device.SetFVF(gfx::FVF_XYZ | gfx::FVF_TEX1);
    EXPECT_EQ(device.BeginScene(), S_OK);
    device.SetRenderTarget(0, surface);
    device.SetDepthStencilSurface(nullptr);
    device.Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    EXPECT_EQ(gfxtest::DrawEffect(device, effect), S_OK);
    device.EndScene();
    return gl.Read(surface);
}

inline std::vector<std::uint32_t> DrawPass(GlTestContext& gl, gfx::Effect& effect, int width,
                                           int height) {
    return DrawPass(gl, effect, width, height, width, height);
}

// The composition pass of the current technique over a size x size composite (the quad made for
// size x size channel targets, the sample offsets for that size), read back as DrawPass does.
inline std::vector<std::uint32_t> DrawComposite(GlTestContext& gl, gfx::Effect& effect, int size,
                                                const CompositionPictures& pictures,
                                                const CompositionValues& values) {
    gfx::Device& device = gl.device();
    std::unique_ptr<gfx::Texture> target;
    EXPECT_EQ(gfx::Texture::Create(device, size, size, 1, gfx::Usage::RenderTarget,
                                   gfx::Format::X8R8G8B8, &target),
              S_OK);
    gfx::Surface* surface = nullptr;
    EXPECT_EQ(target->GetSurfaceLevel(0, &surface), S_OK);
    const auto quad = gfxtest::MakeQuad(device, size, size);
    device.SetStreamSource(0, quad.get(), 0, 20);
    device.SetFVF(gfx::FVF_XYZ | gfx::FVF_TEX1);
    ::SetUvBase(effect, static_cast<unsigned>(size), static_cast<unsigned>(size));
    EXPECT_EQ(device.BeginScene(), S_OK);
    EXPECT_EQ(::DrawComposition(device, effect, surface, pictures, values), S_OK);
    device.EndScene();
    return gl.Read(surface);
}

inline int Channel(std::uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFFu);
}

// Largest difference of the colour channels; an alpha other than 0xFF counts as 255.
inline int Distance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16}) {
        worst = std::max(worst, std::abs(Channel(a, shift) - Channel(b, shift)));
    }
    if ((a >> 24) != 0xFFu || (b >> 24) != 0xFFu) {
        worst = 255;
    }
    return worst;
}

// A solid X8R8G8B8 texture.
inline std::unique_ptr<gfx::Texture> SolidTexture(gfx::Device& device, int width, int height,
                                                  std::uint32_t argb) {
    std::unique_ptr<gfx::Texture> texture;
    EXPECT_EQ(gfx::Texture::Create(device, width, height, 1, gfx::Usage::Dynamic,
                                   gfx::Format::X8R8G8B8, &texture),
              S_OK);
    gfxtest::FillTexture(*texture, [argb](int, int) { return argb; });
    return texture;
}

// An X8R8G8B8 texture of pixel(x, y) -> 0xAARRGGBB.
inline std::unique_ptr<gfx::Texture>
PatternTexture(gfx::Device& device, int width, int height,
               const std::function<std::uint32_t(int, int)>& pixel) {
    auto texture = SolidTexture(device, width, height, 0);
    if (texture != nullptr) {
        gfxtest::FillTexture(*texture, pixel);
    }
    return texture;
}

} // namespace mixertest
