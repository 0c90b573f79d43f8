// The mixer's render targets: sized from the video textures (a 720-pixel YUY2 channel gives 736,
// the composite takes the largest width and height), the device's targets restored, and the
// "ERROR" box of a target that cannot be made.
#include "mixer/MixerTargets.h"

#include <gtest/gtest.h>

#include "media/FrameCopy.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/Texture.h"
#include "platform/os/MessageBox.h"
#include "support/GlTestContext.h"

namespace {

std::unique_ptr<gfx::Texture> Video(gfx::Device& device, int width, int height,
                                    gfx::Format format) {
    std::unique_ptr<gfx::Texture> texture;
    EXPECT_EQ(gfx::Texture::Create(device, width, height, 1, gfx::Usage::Dynamic, format, &texture),
              S_OK);
    return texture;
}

class MixerTargets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        os::SetUnattendedBoxes(true);
        os::ClearRecordedBoxes();
    }
    void TearDown() override { os::ClearRecordedBoxes(); }
    void ExpectSize(gfx::Texture& texture, gfx::Surface* surface, int width, int height) {
        gfx::SurfaceDesc desc{};
        ASSERT_EQ(texture.GetLevelDesc(0, &desc), S_OK);
        EXPECT_EQ(desc.width, width);
        EXPECT_EQ(desc.height, height);
        EXPECT_EQ(desc.usage, gfx::Usage::RenderTarget);
        EXPECT_EQ(desc.format, gfx::Format::X8R8G8B8);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->Width(), width);
    }

    GlTestContext gl_{16, 16};
};

TEST_F(MixerTargets, ChannelTargetTakesTheVideoTexturesSizeAndRestoresTheDevice) {
    gfx::Device& device = gl_.device();
    gfx::Surface* backBuffer = nullptr;
    ASSERT_EQ(device.GetRenderTarget(0, &backBuffer), S_OK);
    gfx::Surface* depth = nullptr;
    device.GetDepthStencilSurface(&depth);
    const struct {
        int width, height;
        gfx::Format format;
        int targetWidth;
    } cases[] = {{720, 576, gfx::Format::A8L8, 736},
                 {352, 288, gfx::Format::A8L8, 352},
                 {640, 480, gfx::Format::X8R8G8B8, 640}};
    for (const auto& c : cases) {
        const int textureWidth =
            c.format == gfx::Format::A8L8 ? media::YuvTextureWidth(c.width) : c.width;
        const auto video = Video(device, textureWidth, c.height, c.format);
        SavedTargets saved;
        std::unique_ptr<gfx::Texture> target;
        gfx::Surface* surface = nullptr;
        ASSERT_EQ(CreateChannelRenderTarget(device, *video, &saved, &target, &surface), S_OK);
        ExpectSize(*target, surface, c.targetWidth, c.height);
        EXPECT_EQ(saved.backBuffer, backBuffer);
        EXPECT_EQ(saved.depthStencil, depth);
        gfx::Surface* now = nullptr;
        device.GetRenderTarget(0, &now);
        EXPECT_EQ(now, backBuffer) << "the back buffer is bound again";
    }
    EXPECT_TRUE(os::RecordedBoxes().empty());
}

TEST_F(MixerTargets, CompositeTakesTheLargestWidthAndTheLargestHeight) {
    gfx::Device& device = gl_.device();
    const auto rgb640 = Video(device, 640, 480, gfx::Format::X8R8G8B8);
    const auto yuy2720 = Video(device, media::YuvTextureWidth(720), 576, gfx::Format::A8L8);
    const auto yv12352 = Video(device, 352, 288, gfx::Format::A8L8);
    const auto rgb1280 = Video(device, 1280, 720, gfx::Format::X8R8G8B8);
    const struct {
        std::array<const gfx::Texture*, 4> videos;
        int width, height;
    } cases[] = {
        {{rgb640.get(), yuy2720.get(), yv12352.get(), rgb1280.get()}, 1280, 720},
        {{rgb640.get(), yuy2720.get(), yv12352.get(), yv12352.get()}, 736, 576},
        {{yv12352.get(), nullptr, rgb640.get(), nullptr}, 640, 480},
    };
    for (const auto& c : cases) {
        std::unique_ptr<gfx::Texture> composite;
        gfx::Surface* surface = nullptr;
        ASSERT_EQ(CreateCompositeRenderTarget(device, c.videos, &composite, &surface), S_OK);
        ExpectSize(*composite, surface, c.width, c.height);
    }
    EXPECT_TRUE(os::RecordedBoxes().empty());
}

TEST_F(MixerTargets, NoVideoTextureAtAllCannotMakeAComposite) {
    std::unique_ptr<gfx::Texture> composite;
    gfx::Surface* surface = nullptr;
    EXPECT_EQ(CreateCompositeRenderTarget(gl_.device(), {}, &composite, &surface), E_FAIL);
    EXPECT_EQ(composite, nullptr);
    const auto& boxes = os::RecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, os::BoxKind::Alert);
    EXPECT_EQ(boxes[0].caption, "ERROR");
    EXPECT_EQ(boxes[0].text, "CreateCompositeRenderTarget failed!\n");
}

TEST_F(MixerTargets, ALostDeviceCannotMakeAChannelTarget) {
    gfx::Device& device = gl_.device();
    const auto video = Video(device, 64, 32, gfx::Format::A8L8);
    device.OnLostDevice();
    SavedTargets saved;
    std::unique_ptr<gfx::Texture> target;
    gfx::Surface* surface = nullptr;
    EXPECT_EQ(CreateChannelRenderTarget(device, *video, &saved, &target, &surface), E_FAIL);
    EXPECT_EQ(target, nullptr);
    const auto& boxes = os::RecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, os::BoxKind::Alert);
    EXPECT_EQ(boxes[0].text, "Can't CreateTexture!\n");
    EXPECT_EQ(device.OnResetDevice(16, 16), S_OK);
}

} // namespace
