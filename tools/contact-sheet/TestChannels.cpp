// Test channel pictures: the pattern is filled on the CPU, copied into each channel target by the
// channel pass as a decoded frame would be, and the labels are drawn over it with the player's
// text sprite.
#include "TestChannels.h"

#include <cmath>

#include "mixer/MixerPasses.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextSprite.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"

namespace {

// Each channel's colour at its brightest corner, and the one its gradient runs to.
constexpr float kColours[4][2][3] = {{{0.85f, 0.20f, 0.15f}, {0.45f, 0.05f, 0.30f}},
                                     {{0.20f, 0.70f, 0.30f}, {0.05f, 0.30f, 0.35f}},
                                     {{0.25f, 0.40f, 0.90f}, {0.10f, 0.10f, 0.35f}},
                                     {{0.95f, 0.75f, 0.20f}, {0.50f, 0.30f, 0.05f}}};

// Clamps to 0..1 before scaling, as the grid can push a colour past 1: the fourth channel's red at
// the top left is 0.95 + 0.12 = 1.07 and becomes 255 instead of overflowing its byte.
unsigned Byte(float value) {
    return static_cast<unsigned>(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f));
}

// A diagonal blend between the channel's two colours, a faint grid every 40 pixels and, on the
// first channel, the keying patches across its lower quarter.
gfx::Color PatternAt(int channel, int x, int y, int width, int height) {
    // At 640x360 the patches cover rows from 270 down, green for x below 160 and blue from 480 on.
    // Returning here keeps gradient and grid out of them, so the keys meet the exact colour.
    if (channel == 0 && y >= height * 3 / 4 && (x < width / 4 || x >= width * 3 / 4))
        return x < width / 2 ? 0xFF00FF00u : 0xFF0000FFu;
    // Runs from 0 at the top left to just under 1 at the bottom right. The casts keep the
    // divisions from being done in integers, which would give 0 everywhere.
    const float t = 0.5f * (static_cast<float>(x) / width + static_cast<float>(y) / height);
    const float grid = (x % 40 == 0 || y % 40 == 0) ? 0.12f : 0.0f;
    // The table has four rows, so channel must stay within 0 to 3.
    const auto& c = kColours[channel];
    float rgb[3];
    // For the first channel at (320, 180) of 640x360, t is 0.5 and red is 0.85 - 0.40 * 0.5 =
    // 0.65; x is a multiple of 40, so the grid lifts it to 0.77, byte 196.
    for (int k = 0; k < 3; ++k)
        rgb[k] = c[0][k] + (c[1][k] - c[0][k]) * t + grid;
    return gfx::ColorArgb(0xFF, Byte(rgb[0]), Byte(rgb[1]), Byte(rgb[2]));
}

HRESULT FillPattern(gfx::Texture& texture, int channel, int width, int height) {
    gfx::LockedRect rect{};
    // The old content may be discarded because the loops below write each pixel of the level.
    const HRESULT hr = texture.LockRect(0, &rect, gfx::LOCK_DISCARD);
    if (FAILED(hr))
        return hr;
    for (int y = 0; y < height; ++y) {
        // Rows are stepped in bytes by the pitch the lock returned, which may be larger than width
        // * 4.
        auto* row = reinterpret_cast<gfx::Color*>(static_cast<unsigned char*>(rect.bits) +
                                                  static_cast<std::ptrdiff_t>(y) * rect.pitch);
        for (int x = 0; x < width; ++x)
            row[x] = PatternAt(channel, x, y, width, height);
    }
    return texture.UnlockRect(0);
}

// Text with a dark shadow so it reads over any colour.
void DrawShadowed(gfx::Font& font, gfx::TextSprite& sprite, const std::string& text, int x, int y) {
    // The shadow goes first, three pixels right and down and about 75% opaque, so that the white
    // text lies over it.
    font.DrawText(&sprite, text, x + 3, y + 3, 0xC0000000u);
    font.DrawText(&sprite, text, x, y, 0xFFFFFFFFu);
}

// Draws into whatever render target is bound, so it has to run inside the scene that
// MakeTestChannels opens. Fonts and sprite are created anew on each call and sized from the
// height: 180 and 30 for a height of 360.
HRESULT DrawLabels(gfx::Device& device, int channel, int width, int height, std::string* error) {
    std::unique_ptr<gfx::Font> big, small;
    std::unique_ptr<gfx::TextSprite> sprite;
    HRESULT hr = gfx::Font::Create(device, "Arial", height / 2, gfx::FW_BOLD, false, &big, error);
    if (SUCCEEDED(hr))
        hr = gfx::Font::Create(device, "Arial", height / 12, gfx::FW_BOLD, false, &small, error);
    if (SUCCEEDED(hr))
        hr = gfx::TextSprite::Create(device, &sprite);
    if (FAILED(hr))
        return hr;
    // Channels count from 0 in the code but from 1 on the picture, so channel 0 reads "1" and "CH1
    // top left".
    const std::string number = std::to_string(channel + 1);
    sprite->Begin(gfx::SPRITE_ALPHABLEND | gfx::SPRITE_SORT_TEXTURE);
    // Centred by its measured width; starting a quarter down puts the half-height digit in the
    // middle.
    DrawShadowed(*big, *sprite, number, (width - big->MeasureWidth(number)) / 2, height / 4);
    DrawShadowed(*small, *sprite, "CH" + number + " top left", height / 24, height / 24);
    return sprite->End();
}

} // namespace

// The pointers are borrowed: this object must outlive their use, and an entry is null where no
// target has been made.
CompositionPictures TestChannels::Pictures() const {
    CompositionPictures pictures{};
    for (int j = 0; j < kCompositionSamplers; ++j)
        pictures[static_cast<std::size_t>(j)] = targets[static_cast<std::size_t>(j)].get();
    return pictures;
}

// Each channel gets a CPU-filled pattern texture, which the "Simple" technique draws into a render
// target that *out keeps. The first failure ends the loop, leaving the earlier targets in *out.
// "Simple" stays selected and the last target stays bound on return, so later drawing must choose
// its own.
HRESULT MakeTestChannels(gfx::Device& device, gfx::Effect& effect, int width, int height,
                         TestChannels* out, std::string* error) {
    std::unique_ptr<gfx::VertexBuffer> quad;
    HRESULT hr = CreateQuadVertices(device, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), &quad);
    if (SUCCEEDED(hr))
        hr = effect.SetTechnique("Simple");
    for (int c = 0; c < kCompositionSamplers && SUCCEEDED(hr); ++c) {
        std::unique_ptr<gfx::Texture> pattern;
        auto& target = out->targets[static_cast<std::size_t>(c)];
        gfx::Surface* surface = nullptr;
        hr = gfx::Texture::Create(device, width, height, 1, gfx::Usage::Dynamic,
                                  gfx::Format::X8R8G8B8, &pattern);
        if (SUCCEEDED(hr))
            hr = FillPattern(*pattern, c, width, height);
        if (SUCCEEDED(hr))
            hr = gfx::Texture::Create(device, width, height, 1, gfx::Usage::RenderTarget,
                                      gfx::Format::X8R8G8B8, &target);
        if (SUCCEEDED(hr))
            hr = target->GetSurfaceLevel(0, &surface);
        if (FAILED(hr))
            break;
        // Bound afresh for each channel, because the previous channel's labels were drawn on the
        // same device in between.
        device.SetStreamSource(0, quad.get(), 0, kQuadStride);
        device.SetFVF(gfx::FVF_XYZ | gfx::FVF_TEX1);
        device.BeginScene();
        device.SetRenderTarget(0, surface);
        device.SetDepthStencilSurface(nullptr);
        effect.SetTexture("SamplerTex0", pattern.get());
        hr = DrawEffect(device, effect);
        // The labels go over the copied pattern while the same target is bound and the scene is
        // still open.
        if (SUCCEEDED(hr))
            hr = DrawLabels(device, c, width, height, error);
        // Reached even when a draw failed, so that each BeginScene has its EndScene.
        device.EndScene();
    }
    // Fills in a general message only if no step left a better one, so *error should be empty on
    // entry.
    if (FAILED(hr) && error->empty())
        *error = "the test channels could not be drawn";
    return hr;
}
