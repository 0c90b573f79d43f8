// A test pattern drawn through a render target and the back buffer with the mixer's quad and
// matrix must come back upright, unshifted and with exact colours; invalid calls must fail.
#include <gtest/gtest.h>

#include <cstring>

#include "GfxFixtures.h"
#include "support/GlTestContext.h"

namespace {

using namespace gfx;
using gfxtest::DrawEffect;

// Draws known texels or triangles, reads the targets back and compares single pixels, and checks
// the result codes of calls the device must refuse. Each test makes its own GlTestContext and
// takes the device from it, so no state passes between tests. The drawing tests share an order:
// create and fill the resources, set the effect and the stream, begin a scene, choose the target,
// draw, end the scene, then read.
constexpr int kWidth = 16;
constexpr int kHeight = 12;

// Red grows with x and green with y, so a flipped or swapped picture shows, and blue alternates
// like a chessboard, so a shift by one pixel or any blending shows. Both products fit a byte at
// this size: 15 * 16 = 240 and 11 * 20 = 220. Pattern(3, 2) is 0xFF3028C0.
std::uint32_t Pattern(int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(x * 16) << 16 |
           static_cast<std::uint32_t>(y * 20) << 8 | ((x + y) % 2 != 0 ? 0xC0u : 0x30u);
}

struct FilterCase {
    const char* name;
    // A TEXF_ value, used for both the minifying and the magnifying filter.
    unsigned filter;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside FilterCase;
// without it a failure message would show the raw bytes of the struct.
void PrintTo(const FilterCase& value, std::ostream* out) {
    *out << value.name;
}

// Holds no state of its own; it only carries the filter to the test body.
class RenderTest : public ::testing::TestWithParam<FilterCase> {};

// The picture travels from source to target and from target to the back buffer, and is then
// compared at three places: the render target, the back buffer and the window. The first mismatch
// names the stage where the picture changed.
TEST_P(RenderTest, PatternComesBackUprightUnshiftedExact) {
    GlTestContext gl(kWidth, kHeight);
    ASSERT_TRUE(gl.ok()) << gl.error();
    Device& device = gl.device();

    std::unique_ptr<Texture> source, target;
    ASSERT_EQ(
        Texture::Create(device, kWidth, kHeight, 1, Usage::Dynamic, Format::X8R8G8B8, &source),
        S_OK);
    // Source, render target and back buffer have the same size, so each pixel maps to one texel
    // and nothing is scaled.
    ASSERT_EQ(
        Texture::Create(device, kWidth, kHeight, 1, Usage::RenderTarget, Format::X8R8G8B8, &target),
        S_OK);
    gfxtest::FillTexture(*source, Pattern);
    auto quad = gfxtest::MakeQuad(device, kWidth, kHeight);
    auto effect = gfxtest::LoadTestEffect(device);
    ASSERT_EQ(effect->SetTechnique("Simple"), S_OK);
    effect->SetMatrix("WorldViewProj", gfxtest::MixerWorldViewProj());
    // With the depth test on, the second draw needs the depth buffer cleared to 1.0, the farthest
    // value, or the quad could be rejected.
    device.SetRenderState(RenderState::ZEnable, 1);
    device.SetStreamSource(0, quad.get(), 0, 20);
    ASSERT_EQ(device.SetFVF(FVF_XYZ | FVF_TEX1), S_OK);
    // Linear filtering gives exact colours only when every sample falls on a texel centre; an
    // error in the half-texel offsets would mix neighbours and break the chessboard in blue.
    device.SetSamplerState(0, SamplerState::MinFilter, GetParam().filter);
    device.SetSamplerState(0, SamplerState::MagFilter, GetParam().filter);

    Surface* backBuffer = nullptr;
    Surface* depth = nullptr;
    Surface* targetSurface = nullptr;
    // Nothing has changed target 0 yet, so this is the back buffer. It and the depth surface are
    // remembered here to be put back for the second draw.
    ASSERT_EQ(device.GetRenderTarget(0, &backBuffer), S_OK);
    ASSERT_EQ(device.GetDepthStencilSurface(&depth), S_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, &targetSurface), S_OK);

    ASSERT_EQ(device.BeginScene(), S_OK);
    ASSERT_EQ(device.SetRenderTarget(0, targetSurface), S_OK);
    ASSERT_EQ(device.SetDepthStencilSurface(nullptr), S_OK);
    ASSERT_EQ(device.Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
    effect->SetTexture("SamplerTex0", source.get());
    ASSERT_EQ(DrawEffect(device, *effect), S_OK);

    // The source goes: what reaches the back buffer must come from the render target.
    source.reset();
    ASSERT_EQ(device.SetRenderTarget(0, backBuffer), S_OK);
    ASSERT_EQ(device.SetDepthStencilSurface(depth), S_OK);
    // Pure green is not in the pattern, where green stops at 220 and blue is at least 0x30, so a
    // pixel the quad missed cannot pass.
    ASSERT_EQ(device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF00FF00u, 1.0f, 0), S_OK);
    effect->SetTexture("SamplerTex0", target.get());
    ASSERT_EQ(DrawEffect(device, *effect), S_OK);
    ASSERT_EQ(device.EndScene(), S_OK);

    const auto inTarget = gl.Read(targetSurface);
    const auto onScreen = gl.Read(backBuffer);
    const auto inWindow = gl.ReadWindow();
    // The sizes are checked before the loop because it indexes all three vectors with the same
    // number.
    ASSERT_EQ(inTarget.size(), static_cast<std::size_t>(kWidth * kHeight));
    ASSERT_EQ(onScreen.size(), inTarget.size());
    ASSERT_EQ(inWindow.size(), inTarget.size());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Rows follow one another from the top: x = 5, y = 2 is element 2 * 16 + 5 = 37.
            const auto at = static_cast<std::size_t>(y * kWidth + x);
            // The top byte is masked off, since an X8 format gives it no meaning.
            ASSERT_EQ(inTarget[at] & 0xFFFFFFu, Pattern(x, y) & 0xFFFFFFu)
                << "render target at " << x << "," << y;
            ASSERT_EQ(onScreen[at] & 0xFFFFFFu, Pattern(x, y) & 0xFFFFFFu)
                << "back buffer at " << x << "," << y;
            ASSERT_EQ(inWindow[at] & 0xFFFFFFu, Pattern(x, y) & 0xFFFFFFu)
                << "window at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, RenderTest,
                         ::testing::Values(FilterCase{"Point", TEXF_POINT},
                                           FilterCase{"Linear", TEXF_LINEAR}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceTest, CullModesKeepDirect3DWindingOnEveryTarget) {
    GlTestContext gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    Device& device = gl.device();
    std::unique_ptr<Texture> target;
    ASSERT_EQ(Texture::Create(device, 8, 8, 1, Usage::RenderTarget, Format::X8R8G8B8, &target),
              S_OK);
    // Both kinds of target are listed because GL puts row 0 at the bottom: a renderer may flip the
    // picture for one of them, and a flip also reverses the winding of a triangle.
    Surface* targets[2] = {};
    target->GetSurfaceLevel(0, &targets[0]);
    device.GetBackBuffer(&targets[1]);
    // The upper-left half of the target, clockwise on screen, and the same counter-clockwise.
    const float clockwise[9] = {-1, -1, 0, -1, 1, 0, 1, 1, 0};
    const float counterClockwise[9] = {-1, -1, 0, 1, 1, 0, -1, 1, 0};
    std::unique_ptr<VertexBuffer> triangles;
    // Two triangles of three positions, each three floats: 2 * 3 * 12 = 72 bytes.
    ASSERT_EQ(VertexBuffer::Create(device, 72, Usage::Dynamic, &triangles), S_OK);
    void* bits = nullptr;
    ASSERT_EQ(triangles->Lock(0, 0, &bits, 0), S_OK);
    std::memcpy(bits, clockwise, sizeof clockwise);
    // The first triangle takes 3 * 12 = 36 bytes, so this one starts at vertex 3.
    std::memcpy(static_cast<char*>(bits) + 36, counterClockwise, sizeof counterClockwise);
    triangles->Unlock();
    auto effect = gfxtest::LoadTestEffect(device);
    ASSERT_EQ(effect->SetTechnique("Solid"), S_OK);
    effect->SetMatrix("WorldViewProj", glm::mat4(1.0f));
    effect->SetVector("Tint", {1.0f, 1.0f, 1.0f, 1.0f});
    const struct {
        bool clockwise;
        // Names the winding to discard, not the one to keep: CULL_CCW leaves clockwise triangles.
        unsigned cull;
        bool drawn;
    } cases[] = {{true, CULL_CCW, true}, {true, CULL_CW, false},  {false, CULL_CCW, false},
                 {false, CULL_CW, true}, {true, CULL_NONE, true}, {false, CULL_NONE, true}};
    for (Surface* surface : targets) {
        for (const auto& c : cases) {
            ASSERT_EQ(device.BeginScene(), S_OK);
            device.SetRenderTarget(0, surface);
            device.SetDepthStencilSurface(nullptr);
            device.Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
            device.SetStreamSource(0, triangles.get(), 0, 12);
            device.SetFVF(FVF_XYZ);
            unsigned passes = 0;
            ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
            effect->BeginPass(0);
            device.SetRenderState(RenderState::CullMode, c.cull);
            ASSERT_EQ(device.DrawPrimitive(PrimitiveType::TriangleList, c.clockwise ? 0 : 3, 1),
                      S_OK);
            effect->EndPass();
            effect->End();
            device.EndScene();
            const auto pixels = gl.Read(surface);
            ASSERT_EQ(pixels.size(), 64u);
            const char* where = surface == targets[0] ? "render target" : "back buffer";
            EXPECT_EQ(pixels[1 * 8 + 1] == 0xFFFFFFFFu, c.drawn)
                << where << (c.clockwise ? " clockwise" : " counter-clockwise") << " cull "
                << c.cull;
            EXPECT_EQ(pixels[6 * 8 + 6], 0xFF000000u) << where << ": only the upper-left half";
        }
    }
}

TEST(DeviceTest, A8L8TexelsReadAsTwoBytes) {
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.ok()) << gl.error();
    Device& device = gl.device();
    std::unique_ptr<Texture> source, target;
    ASSERT_EQ(Texture::Create(device, 4, 4, 1, Usage::Dynamic, Format::A8L8, &source), S_OK);
    ASSERT_EQ(Texture::Create(device, 4, 4, 1, Usage::RenderTarget, Format::X8R8G8B8, &target),
              S_OK);
    LockedRect rect{};
    ASSERT_EQ(source->LockRect(0, &rect, LOCK_DISCARD), S_OK);
    // Four texels of two bytes with no padding: 4 * 2 = 8.
    EXPECT_EQ(rect.pitch, 8);
    for (int i = 0; i < 16; ++i) {
        // Texel i is in row i / 4 and column i % 4. For i = 6 that is row 1, column 2, at byte 1 *
        // 8 + 2 * 2 = 12.
        auto* texel = static_cast<std::uint8_t*>(rect.bits) + (i / 4) * rect.pitch + (i % 4) * 2;
        texel[0] = static_cast<std::uint8_t>(10 * i);  // low byte: L
        texel[1] = static_cast<std::uint8_t>(255 - i); // high byte: A
    }
    ASSERT_EQ(source->UnlockRect(0), S_OK);
    auto quad = gfxtest::MakeQuad(device, 4, 4);
    auto effect = gfxtest::LoadTestEffect(device);
    ASSERT_EQ(effect->SetTechnique("Simple"), S_OK);
    effect->SetMatrix("WorldViewProj", gfxtest::MixerWorldViewProj());
    effect->SetTexture("SamplerTex0", source.get());
    Surface* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    device.SetStreamSource(0, quad.get(), 0, 20);
    device.SetFVF(FVF_XYZ | FVF_TEX1);
    ASSERT_EQ(device.BeginScene(), S_OK);
    device.SetRenderTarget(0, surface);
    device.SetDepthStencilSurface(nullptr);
    ASSERT_EQ(DrawEffect(device, *effect), S_OK);
    device.EndScene();
    const auto pixels = gl.Read(surface);
    ASSERT_EQ(pixels.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        // Sampled (L, A, L, A): red = L, green = A, blue = L.
        const std::uint32_t l = 10u * static_cast<unsigned>(i);
        const std::uint32_t a = 255u - static_cast<unsigned>(i);
        // For i = 15 the luminance is 150 and the alpha 240, so the pixel must be 0x96F096. The
        // two differ for every i, so swapped bytes would show.
        EXPECT_EQ(pixels[static_cast<std::size_t>(i)] & 0xFFFFFFu, l << 16 | a << 8 | l) << i;
    }
}

// A destroyed texture leaves every unit it was bound to; the units of other textures keep theirs,
// and the next draw does not touch the destroyed one's staged frame.
TEST(DeviceTest, DestroyedTextureLeavesItsUnits) {
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.ok()) << gl.error();
    Device& device = gl.device();
    std::unique_ptr<Texture> kept, gone, target;
    ASSERT_EQ(Texture::Create(device, 4, 4, 1, Usage::Dynamic, Format::X8R8G8B8, &kept), S_OK);
    ASSERT_EQ(Texture::Create(device, 4, 4, 1, Usage::Dynamic, Format::X8R8G8B8, &gone), S_OK);
    ASSERT_EQ(Texture::Create(device, 4, 4, 1, Usage::RenderTarget, Format::X8R8G8B8, &target),
              S_OK);
    for (Texture* texture : {kept.get(), gone.get()}) {
        LockedRect rect{};
        ASSERT_EQ(texture->LockRect(0, &rect, LOCK_DISCARD), S_OK);
        // The same value in every byte makes all texels equal, so the pixel checked at the end
        // does not depend on where or how the texture is sampled.
        std::memset(rect.bits, 0x80, static_cast<std::size_t>(rect.pitch) * 4);
        ASSERT_EQ(texture->UnlockRect(0), S_OK);
    }
    // The two textures alternate and gone also sits on unit 15, so clearing just the first match,
    // or just the low units, would fail the checks below.
    const struct {
        int unit;
        Texture* bound;
    } bindings[] = {{0, kept.get()}, {1, gone.get()}, {2, kept.get()}, {15, gone.get()}};
    for (const auto& b : bindings)
        ASSERT_EQ(device.SetTexture(b.unit, b.bound), S_OK);
    // Destroyed while still bound to units 1 and 15. The device must drop its pointers at this
    // moment, or a later draw would follow them into freed memory.
    gone.reset();
    EXPECT_EQ(device.GetTexture(0), kept.get());
    EXPECT_EQ(device.GetTexture(1), nullptr);
    EXPECT_EQ(device.GetTexture(2), kept.get());
    EXPECT_EQ(device.GetTexture(15), nullptr);

    auto quad = gfxtest::MakeQuad(device, 4, 4);
    auto effect = gfxtest::LoadTestEffect(device);
    ASSERT_EQ(effect->SetTechnique("Simple"), S_OK);
    effect->SetMatrix("WorldViewProj", gfxtest::MixerWorldViewProj());
    effect->SetTexture("SamplerTex0", kept.get());
    Surface* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    device.SetStreamSource(0, quad.get(), 0, 20);
    device.SetFVF(FVF_XYZ | FVF_TEX1);
    ASSERT_EQ(device.BeginScene(), S_OK);
    device.SetRenderTarget(0, surface);
    device.SetDepthStencilSurface(nullptr);
    EXPECT_EQ(DrawEffect(device, *effect), S_OK);
    device.EndScene();
    // at() throws on an empty result, so a failed read fails the test instead of reading out of
    // bounds.
    EXPECT_EQ(gl.Read(surface).at(0) & 0xFFFFFFu, 0x808080u);
}

TEST(DeviceTest, InvalidCallsFail) {
    GlTestContext gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    Device& device = gl.device();
    std::unique_ptr<Texture> dynamic, target;
    ASSERT_EQ(Texture::Create(device, 8, 8, 1, Usage::Dynamic, Format::X8R8G8B8, &dynamic), S_OK);
    ASSERT_EQ(Texture::Create(device, 8, 8, 1, Usage::RenderTarget, Format::X8R8G8B8, &target),
              S_OK);
    Surface* dynamicSurface = nullptr;
    dynamic->GetSurfaceLevel(0, &dynamicSurface);
    // Stays null unless one of the refused Create calls stores something in it, which is checked
    // after the loop.
    std::unique_ptr<Texture> none;
    LockedRect rect{};
    SurfaceDesc desc{};
    // The calls run while this array is being initialised, from top to bottom, and the loop below
    // only compares the stored results. Order matters: no scene has begun yet, so the draw and
    // EndScene must be refused, and UnlockRect finds no lock because both LockRect calls before it
    // are refused.
    const struct {
        const char* what;
        HRESULT result;
    } cases[] = {
        {"two levels", Texture::Create(device, 8, 8, 2, Usage::Dynamic, Format::A8L8, &none)},
        {"zero width", Texture::Create(device, 0, 8, 1, Usage::Dynamic, Format::A8L8, &none)},
        {"lock a render target", target->LockRect(0, &rect, 0)},
        {"lock level 1", dynamic->LockRect(1, &rect, 0)},
        {"describe level 1", dynamic->GetLevelDesc(1, &desc)},
        {"unlock what is not locked", dynamic->UnlockRect(0)},
        {"draw outside a scene", device.DrawPrimitive(PrimitiveType::TriangleFan, 0, 2)},
        {"end a scene not begun", device.EndScene()},
        {"a lockable texture as render target", device.SetRenderTarget(0, dynamicSurface)},
        {"render target 1", device.SetRenderTarget(1, dynamicSurface)},
        {"no render target", device.SetRenderTarget(0, nullptr)},
        {"sampler out of range", device.SetTexture(Device::kMaxSamplers, dynamic.get())},
        {"two positions", device.SetFVF(FVF_XYZ | FVF_XYZRHW)},
        {"no position", device.SetFVF(FVF_TEX1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, D3DERR_INVALIDCALL) << c.what;
    }
    EXPECT_EQ(none, nullptr);
    ASSERT_EQ(device.BeginScene(), S_OK);
    // The refused call must leave the open scene alone, since the EndScene below still has to
    // succeed.
    EXPECT_EQ(device.BeginScene(), D3DERR_INVALIDCALL) << "nested scene";
    // A scene is open now, so unlike the draw in the table this one cannot be refused for lack of
    // one; no effect has been begun, so there is no program.
    EXPECT_EQ(device.DrawPrimitive(PrimitiveType::TriangleFan, 0, 2), D3DERR_INVALIDCALL)
        << "draw without a program";
    EXPECT_EQ(device.EndScene(), S_OK);
}

TEST(DeviceTest, CapsDescribeTheContext) {
    GlTestContext gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    // A reference into the device, valid while gl lives.
    const Caps& caps = gl.device().GetCaps();
    EXPECT_GE(caps.MaxSimultaneousTextures, 4);
    EXPECT_GE(caps.PixelShaderVersion, ShaderVersion(2, 0));
    // llvmpipe and softpipe are Mesa's software rasterisers, recognised by their names inside the
    // renderer string.
    const bool software = caps.renderer.find("llvmpipe") != std::string::npos ||
                          caps.renderer.find("softpipe") != std::string::npos;
    // Compares two booleans, so it fails both when a software renderer is not reported as Ref and
    // when another renderer is.
    EXPECT_EQ(caps.deviceType == DeviceType::Ref, software) << caps.renderer;
}

} // namespace
