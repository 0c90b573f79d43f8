// A device lost and reset: every object gives back its GL resources (twice is harmless), makes them
// again, and draws as before; the back buffer takes the new size.
#include <gtest/gtest.h>

#include "GfxFixtures.h"
#include "support/GlTestContext.h"

namespace {

using namespace gfx;

// Runs objects through loss and reset and compares pixels drawn afterwards with known values. The
// parametrised test does this for a filled texture, a quad and an effect, once per usage, and
// resets to a larger back buffer; the second test does it for a render target that is bound when
// the device is lost. In both, resources are released before the device, and the device is reset
// before the resources, which need it to make their GL objects again.
std::uint32_t Pattern(int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(40 * x) << 16 |
           static_cast<std::uint32_t>(50 * y);
}

struct LostResetCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    Usage usage;
};

class LostResetTest : public ::testing::TestWithParam<LostResetCase> {};

TEST_P(LostResetTest, ResourcesAreRecreatedAndDrawAsBefore) {
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.ok()) << gl.error();
    Device& device = gl.device();
    std::unique_ptr<Texture> source;
    ASSERT_EQ(Texture::Create(device, 4, 4, 1, GetParam().usage, Format::X8R8G8B8, &source), S_OK);
    gfxtest::FillTexture(*source, Pattern);
    auto quad = gfxtest::MakeQuad(device, 4, 4);
    auto effect = gfxtest::LoadTestEffect(device);
    ASSERT_EQ(effect->SetTechnique("Simple"), S_OK);

    // Sets the matrix, texture, stream, format and sampler states on every call, so the draw after
    // the reset does not rely on device state from before it. The technique is not set here.
    auto drawToBackBuffer = [&] {
        effect->SetMatrix("WorldViewProj", gfxtest::MixerWorldViewProj());
        effect->SetTexture("SamplerTex0", source.get());
        device.SetStreamSource(0, quad.get(), 0, 20);
        device.SetFVF(FVF_XYZ | FVF_TEX1);
        // Stretched, the last column samples at u = 1: clamp it to the last texel.
        device.SetSamplerState(0, SamplerState::AddressU, TADDRESS_CLAMP);
        device.SetSamplerState(0, SamplerState::AddressV, TADDRESS_CLAMP);
        EXPECT_EQ(device.BeginScene(), S_OK);
        // White is not a Pattern colour, since Pattern leaves green at 0, so an undrawn pixel
        // cannot pass for a drawn one.
        EXPECT_EQ(device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFFFFFFFFu, 1.0f, 0), S_OK);
        EXPECT_EQ(gfxtest::DrawEffect(device, *effect), S_OK);
        device.EndScene();
        Surface* backBuffer = nullptr;
        device.GetBackBuffer(&backBuffer);
        return gl.Read(backBuffer);
    };
    // Uses every object once before the loss; these pixels are not checked.
    drawToBackBuffer();

    for (int twice = 0; twice < 2; ++twice) {
        effect->OnLostDevice();
        quad->OnLostDevice();
        source->OnLostDevice();
        device.OnLostDevice();
    }
    EXPECT_EQ(source->GlName(), 0u);
    EXPECT_EQ(quad->GlName(), 0u);
    LockedRect rect{};
    EXPECT_EQ(source->LockRect(0, &rect, 0), D3DERR_DEVICELOST);
    EXPECT_EQ(device.BeginScene(), D3DERR_DEVICELOST);

    ASSERT_EQ(device.OnResetDevice(8, 6), S_OK);
    ASSERT_EQ(source->OnResetDevice(), S_OK);
    ASSERT_EQ(quad->OnResetDevice(), S_OK);
    // Neither the texture is filled nor the technique selected again after this, so the draw below
    // passes only if the objects kept the texels and the choice of Simple themselves.
    ASSERT_EQ(effect->OnResetDevice(), S_OK);
    EXPECT_NE(source->GlName(), 0u);
    Surface* backBuffer = nullptr;
    device.GetBackBuffer(&backBuffer);
    EXPECT_EQ(backBuffer->Width(), 8);
    EXPECT_EQ(backBuffer->Height(), 6);

    // The 4 x 4 texture stretched over 8 x 6 with point sampling: each texel covers 2 x 1.5
    // pixels, so the corners are exact.
    const auto pixels = drawToBackBuffer();
    ASSERT_EQ(pixels.size(), 48u);
    // Rows are 8 pixels long, so 0 and 7 are the top corners and 5 * 8 = 40 and 47 the bottom
    // ones. Pattern(3, 3) has red 120 and blue 150, that is 0xFF780096.
    EXPECT_EQ(pixels[0], Pattern(0, 0));
    EXPECT_EQ(pixels[7], Pattern(3, 0));
    EXPECT_EQ(pixels[40], Pattern(0, 3));
    EXPECT_EQ(pixels[47], Pattern(3, 3));
}

INSTANTIATE_TEST_SUITE_P(Usages, LostResetTest,
                         ::testing::Values(LostResetCase{"Dynamic", Usage::Dynamic},
                                           LostResetCase{"Default", Usage::Default}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST, because it needs no usage parameter.
TEST(LostResetTest, RenderTargetComesBackEmptyAndDrawable) {
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.ok()) << gl.error();
    Device& device = gl.device();
    std::unique_ptr<Texture> target;
    ASSERT_EQ(Texture::Create(device, 4, 4, 1, Usage::RenderTarget, Format::X8R8G8B8, &target),
              S_OK);
    Surface* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    device.SetRenderTarget(0, surface);
    ASSERT_EQ(device.Clear(CLEAR_TARGET, 0xFF336699u, 1.0f, 0), S_OK);
    target->OnLostDevice();
    device.OnLostDevice();
    ASSERT_EQ(device.OnResetDevice(4, 4), S_OK);
    ASSERT_EQ(target->OnResetDevice(), S_OK);
    Surface* current = nullptr;
    device.GetRenderTarget(0, &current);
    Surface* backBuffer = nullptr;
    device.GetBackBuffer(&backBuffer);
    EXPECT_EQ(current, backBuffer) << "a reset restores render target 0";
    // The surface pointer was taken before the loss and is used again here, so the texture must
    // keep the same Surface object through a reset.
    ASSERT_EQ(device.SetRenderTarget(0, surface), S_OK);
    ASSERT_EQ(device.Clear(CLEAR_TARGET, 0xFF996633u, 1.0f, 0), S_OK);
    const auto pixels = gl.Read(surface);
    ASSERT_EQ(pixels.size(), 16u);
    // This colour differs from the one cleared before the loss, so old contents cannot satisfy the
    // check.
    EXPECT_EQ(pixels[5], 0xFF996633u);
}

} // namespace
