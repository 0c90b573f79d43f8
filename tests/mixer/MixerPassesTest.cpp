// The channel quad (texel centres on pixel centres), the channel technique by texture format, and
// the pass loop (every pass, sampler 0 unbound after, nothing drawn when the effect cannot begin).
#include "mixer/MixerPasses.h"

#include <gtest/gtest.h>

#include "MixerFixtures.h"
#include "media/TextureFormats.h"
#include "catalogue/TechniqueCatalogue.h"

namespace {

using namespace mixertest;

// Checks how a channel is drawn, from the choice of technique to the pixels in the target. The
// format test runs without a device and shows that a format with no technique of its own, such as
// I420, falls back to kTechniqueSimple. The MixerPasses tests share a fixture that loads the
// effect and makes a small render target; each sets the technique and SamplerTex0 first, then
// calls Draw and reads the surface back.
TEST(ChannelTechnique, FollowsTheRenderersTextureFormat) {
    const struct {
        std::uint32_t format;
        const char* technique;
    } cases[] = {
        {media::kTextureFormatUYVY, kTechniqueSimpleUYVY},
        {media::kTextureFormatYUY2, kTechniqueSimpleYUY2},
        {media::kTextureFormatYV12, kTechniqueSimpleYV12},
        {media::kTextureFormatX8R8G8B8, kTechniqueSimple},
        {media::kTextureFormatNone, kTechniqueSimple},
        {media::MakeFourCC('I', '4', '2', '0'), kTechniqueSimple},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(ChannelTechnique(c.format), c.technique) << c.format;
    }
}

// Holds the device, effect and target for the drawing tests. Draw leaves the technique and source
// texture to the caller.
class MixerPasses : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        effect_ = LoadMixerEffect(gl_.device());
        ASSERT_NE(effect_, nullptr);
        ASSERT_EQ(gfx::Texture::Create(gl_.device(), kW, kH, 1, gfx::Usage::RenderTarget,
                                       gfx::Format::X8R8G8B8, &target_),
                  S_OK);
        target_->GetSurfaceLevel(0, &surface_);
    }
    // Draws through the loop with the quad CreateQuadVertices makes for the target's size.
    HRESULT Draw() {
        gfx::Device& device = gl_.device();
        std::unique_ptr<gfx::VertexBuffer> quad;
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(CreateQuadVertices(device, kW, kH, &quad), S_OK);
        device.SetStreamSource(0, quad.get(), 0, kQuadStride);
        device.SetFVF(gfx::FVF_XYZ | gfx::FVF_TEX1);
        EXPECT_EQ(device.BeginScene(), S_OK);
        device.SetRenderTarget(0, surface_);
        // Opaque black is the known background, so a pixel that no pass touched can be told from a
        // drawn one.
        device.Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        // The result is kept until after EndScene, so the scene is closed whatever DrawEffect
        // returns.
        const HRESULT hr = DrawEffect(device, *effect_);
        device.EndScene();
        return hr;
    }

    static constexpr int kW = 12, kH = 5;
    // Declared before the effect and the target so that it is destroyed after them; they are made
    // from its device.
    GlTestContext gl_{8, 8};
    std::unique_ptr<gfx::Effect> effect_;
    std::unique_ptr<gfx::Texture> target_;
    gfx::Surface* surface_ = nullptr;
};

TEST_F(MixerPasses, TheQuadPutsEveryTexelOnItsPixel) {
    // Each pixel gets its own colour, so a shift by one texel shows up: (2, 1) gives 40, 50, 27.
    // The largest values, 220, 200 and 135, still fit in a byte.
    const auto pixel = [](int x, int y) {
        return gfx::ColorArgb(0xFF, static_cast<unsigned>(x * 20), static_cast<unsigned>(y * 50),
                              static_cast<unsigned>((x + y) * 9));
    };
    const auto source = SolidTexture(gl_.device(), kW, kH, 0);
    gfxtest::FillTexture(*source, pixel);
    ASSERT_EQ(effect_->SetTechnique(kTechniqueSimple), S_OK);
    effect_->SetTexture("SamplerTex0", source.get());
    EXPECT_EQ(Draw(), S_OK);
    const auto shown = gl_.Read(surface_);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(kW * kH));
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            EXPECT_EQ(shown[static_cast<std::size_t>(y * kW + x)], pixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(gl_.device().GetTexture(0), nullptr) << "sampler 0 is unbound after the passes";
}

TEST_F(MixerPasses, AnEffectThatCannotBeginDrawsNothing) {
    const auto source = SolidTexture(gl_.device(), kW, kH, 0xFF20C040u);
    ASSERT_EQ(effect_->SetTechnique(kTechniqueSimple), S_OK);
    effect_->SetTexture("SamplerTex0", source.get());
    unsigned passes = 0;
    // Leaving this Begin open is what keeps the one inside DrawEffect from succeeding. Draw still
    // returns S_OK, so only the pixels show that nothing was drawn.
    ASSERT_EQ(effect_->Begin(&passes, 0), S_OK);
    EXPECT_EQ(Draw(), S_OK);
    effect_->End();
    for (std::uint32_t pixel : gl_.Read(surface_)) {
        ASSERT_EQ(pixel, 0xFF000000u) << "only the clear";
    }
    // With the outer Begin ended, the same setup draws the source colour, which shows that the
    // black frame came from the open Begin and not from a missing texture.
    EXPECT_EQ(Draw(), S_OK);
    EXPECT_EQ(gl_.Read(surface_)[0], 0xFF20C040u);
}

TEST(CreateQuadVertices, RefusesAnEmptyTexture) {
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.ok()) << gl.error();
    std::unique_ptr<gfx::VertexBuffer> quad;
    // Each dimension is zero in turn, so both have to be checked, and the output pointer stays
    // null.
    EXPECT_EQ(CreateQuadVertices(gl.device(), 0, 4, &quad), E_INVALIDARG);
    EXPECT_EQ(CreateQuadVertices(gl.device(), 4, 0, &quad), E_INVALIDARG);
    EXPECT_EQ(quad, nullptr);
}

} // namespace
