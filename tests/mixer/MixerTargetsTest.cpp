// The mixer's render targets: a channel's of its picture's size (a 720-pixel YUY2 channel gives
// 720, not its texture's 736), the composite of the largest width and height of the channel
// targets, the device's targets restored, and the "ERROR" box of a target that cannot be made.
#include "mixer/MixerTargets.h"

#include <gtest/gtest.h>

#include "platform/gfx/Surface.h"
#include "platform/gfx/Texture.h"
#include "platform/os/MessageBox.h"
#include "support/GlTestContext.h"

namespace {

// Checks the making of the mixer's render targets, both when it works and when it fails. The
// fixture supplies a GL device and has message boxes recorded, so a test can read the box a
// failure raises. Successful targets go through ExpectSize, which compares the texture's
// description and its surface with the wanted size. The failure tests expect E_FAIL, a null
// texture and exactly one box. Target makes the plain textures that stand for channel targets in
// the composite test.
std::unique_ptr<gfx::Texture> Target(gfx::Device& device, int width, int height) {
    std::unique_ptr<gfx::Texture> texture;
    EXPECT_EQ(gfx::Texture::Create(device, width, height, 1, gfx::Usage::RenderTarget,
                                   gfx::Format::X8R8G8B8, &texture),
              S_OK);
    return texture;
}

class MixerTargets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        // Boxes are recorded instead of waiting for someone to close them. Clearing the list here
        // and in TearDown keeps one test's boxes out of the next one's count.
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
        // This has to be fatal because the next line dereferences the surface. It ends only this
        // helper, not the test that called it.
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->Width(), width);
    }

    GlTestContext gl_{16, 16};
};

TEST_F(MixerTargets, ChannelTargetTakesThePicturesSizeAndRestoresTheDevice) {
    gfx::Device& device = gl_.device();
    gfx::Surface* backBuffer = nullptr;
    // Taken before any target is made, as the reference for what must be saved and bound again.
    ASSERT_EQ(device.GetRenderTarget(0, &backBuffer), S_OK);
    gfx::Surface* depth = nullptr;
    device.GetDepthStencilSurface(&depth);
    // The odd size and the 1x1 picture show that the target's size is not rounded to a multiple or
    // raised to a minimum.
    const struct { int width, height; } pictures[] = {{720, 576}, {641, 481}, {352, 288}, {1, 1}};
    for (const auto& c : pictures) {
        // Each picture starts with a fresh SavedTargets, so a value saved for an earlier one
        // cannot satisfy the checks.
        SavedTargets saved;
        std::unique_ptr<gfx::Texture> target;
        gfx::Surface* surface = nullptr;
        ASSERT_EQ(CreateChannelRenderTarget(device, c.width, c.height, &saved, &target, &surface),
                  S_OK);
        ExpectSize(*target, surface, c.width, c.height);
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
    const auto target640 = Target(device, 640, 480);
    const auto target720 = Target(device, 720, 576);
    const auto target352 = Target(device, 352, 288);
    const auto target1280 = Target(device, 1280, 720);
    // The arrays only borrow the textures, which the unique_ptrs above keep alive. In the second
    // row the widths 640, 720 and 352 give 720, and the heights 480, 576 and 288 give 576. Null
    // entries are passed over, so the third row is sized by its two remaining targets.
    const struct {
        std::array<const gfx::Texture*, 4> targets;
        int width, height;
    } cases[] = {
        {{target640.get(), target720.get(), target352.get(), target1280.get()}, 1280, 720},
        {{target640.get(), target720.get(), target352.get(), target352.get()}, 720, 576},
        {{target352.get(), nullptr, target640.get(), nullptr}, 640, 480},
    };
    for (const auto& c : cases) {
        std::unique_ptr<gfx::Texture> composite;
        gfx::Surface* surface = nullptr;
        ASSERT_EQ(CreateCompositeRenderTarget(device, c.targets, &composite, &surface), S_OK);
        ExpectSize(*composite, surface, c.width, c.height);
    }
    EXPECT_TRUE(os::RecordedBoxes().empty());
}

TEST_F(MixerTargets, NoChannelTargetAtAllCannotMakeAComposite) {
    std::unique_ptr<gfx::Texture> composite;
    gfx::Surface* surface = nullptr;
    // The empty braces give four null pointers, so there is no size to take the largest of.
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
    // Losing the device first makes the texture creation fail although 64x32 is an ordinary size.
    device.OnLostDevice();
    SavedTargets saved;
    std::unique_ptr<gfx::Texture> target;
    gfx::Surface* surface = nullptr;
    EXPECT_EQ(CreateChannelRenderTarget(device, 64, 32, &saved, &target, &surface), E_FAIL);
    EXPECT_EQ(target, nullptr);
    const auto& boxes = os::RecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, os::BoxKind::Alert);
    EXPECT_EQ(boxes[0].text, "Can't CreateTexture!\n");
    // Brings the device back at the context's own 16x16 size, so the fixture is torn down with a
    // working device.
    EXPECT_EQ(device.OnResetDevice(16, 16), S_OK);
}

} // namespace
