// The device callbacks through the real framework on llvmpipe: which devices are accepted, the
// capability message at most once, the settings adjustments, and what a frame leaves behind.
#include "app/DeviceCallbacks.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "panel/Panel.h"
#include "panel/Ticker.h"
#include "platform/framework/Framework.h"
#include "platform/gfx/Device.h"
#include "platform/os/MessageBox.h"
#include "support/PngFile.h"
#include "support/TempDir.h"

namespace fw = framework;

namespace {

// The size set here is the one the picture gets: the frame test below passes 640 by 480 to
// CreateDevice and still reads a screenshot 160 wide.
fw::Options Headless(long frames) {
    fw::Options o;
    o.headless = true;
    o.frames = frames;
    o.width = 160;
    o.height = 120;
    return o;
}

// Puts the application's own callbacks in place. A test that wants to look inside one sets a
// wrapper afterwards, which replaces that callback and calls the real one itself, so this must run
// before the wrappers are set.
void RegisterDeviceCallbacks() {
    fw::SetCallbackDeviceCreated(OnCreateDevice);
    fw::SetCallbackDeviceReset(OnResetDevice);
    fw::SetCallbackDeviceLost(OnLostDevice);
    fw::SetCallbackDeviceDestroyed(OnDestroyDevice);
    fw::SetCallbackFrameRender(OnFrameRender);
    fw::SetCallbackFrameMove(OnFrameMove);
}

// Adds up the comparison as 0 or 1 over the recorded list. The list is shared by the tests of one
// process, so an exact count needs ClearRecordedBoxes first.
std::size_t CountBoxes(os::BoxKind kind) {
    std::size_t n = 0;
    for (const auto& box : os::RecordedBoxes())
        n += box.kind == kind;
    return n;
}

} // namespace

TEST(DeviceCallbacks, TwoTextureDeviceIsRefusedWithOneMessageHoweverOftenItIsTried) {
    os::ClearRecordedBoxes();
    RegisterDeviceCallbacks();
    ASSERT_EQ(fw::Init(Headless(1)), S_OK);
    ASSERT_EQ(fw::CreateWindow("caps", 0, 0), S_OK);
    int tried = 0;
    // Keeps the real device's capabilities and lowers just the texture count to 2, below the 4 the
    // message asks for, so nothing else about the device is changed by the test. The counter shows
    // that the check really ran on both attempts.
    auto twoTextures = [&](const fw::DeviceCaps& caps, bool windowed) {
        ++tried;
        fw::DeviceCaps weaker = caps;
        weaker.MaxSimultaneousTextures = 2;
        return IsDeviceAcceptable(weaker, windowed);
    };
    EXPECT_TRUE(FAILED(fw::CreateDevice(0, true, 160, 120, twoTextures, ModifyDeviceSettings)));
    EXPECT_TRUE(FAILED(fw::CreateDevice(0, true, 160, 120, twoTextures, ModifyDeviceSettings)));
    EXPECT_EQ(tried, 2);
    // With no device created, the loop has nothing to run on and must hand back the matching exit
    // code instead of rendering the one frame.
    EXPECT_EQ(fw::MainLoop(), fw::kExitNoAcceptableDevice);
    ASSERT_EQ(CountBoxes(os::BoxKind::Alert), 1u);
    for (const auto& box : os::RecordedBoxes())
        if (box.kind == os::BoxKind::Alert) {
            EXPECT_EQ(box.caption, "ERROR");
            EXPECT_EQ(box.text, "Graphics card does not support 4 simultaneous textures!");
        }
}

TEST(DeviceCallbacks, CapabilitiesThatMustBeRefused) {
    struct Row {
        const char* what;
        int textures;
        unsigned pixelShader;
        bool blending;
        bool accepted;
    };
    // Each refused row breaks a single requirement, so a wrong result points at one check. The
    // limits are tried from both sides: 4 textures pass and 3 do not, shader 2.0 passes and 1.4
    // does not. A version of 0 stands for no pixel shader.
    const Row rows[] = {
        {"everything", 16, fw::ShaderVersion(2, 0), true, true},
        {"exactly four textures", 4, fw::ShaderVersion(3, 0), true, true},
        {"three textures", 3, fw::ShaderVersion(2, 0), true, false},
        {"pixel shader 1.4", 16, fw::ShaderVersion(1, 4), true, false},
        {"no pixel shader", 16, 0, true, false},
        {"no blending into render targets", 16, fw::ShaderVersion(2, 0), false, false},
    };
    for (const auto& r : rows) {
        fw::DeviceCaps caps;
        caps.MaxSimultaneousTextures = r.textures;
        caps.PixelShaderVersion = r.pixelShader;
        caps.postPixelShaderBlending = r.blending;
        EXPECT_EQ(IsDeviceAcceptable(caps, true), r.accepted) << r.what;
    }
    // At most one, not exactly one: the list is not cleared here, so the alert may come from an
    // earlier test, and the three-texture row must not add a second.
    EXPECT_LE(CountBoxes(os::BoxKind::Alert), 1u) << "one texture message a run";
}

TEST(DeviceCallbacks, SettingsAreMultithreadedAndSoftwareWithoutHardwareVertexProcessing) {
    struct Row {
        bool hardwareTransform;
        unsigned vertexShader;
        unsigned flags;
    };
    // The first row has both things hardware processing needs. The second lacks hardware
    // transform, the third has it but a vertex shader of 1.1, and either lack is enough for
    // software processing.
    const Row rows[] = {
        {true, fw::ShaderVersion(2, 0), fw::kCreateHardwareVertexProcessing},
        {false, fw::ShaderVersion(2, 0), fw::kCreateSoftwareVertexProcessing},
        {true, fw::ShaderVersion(1, 1), fw::kCreateSoftwareVertexProcessing},
    };
    os::ClearRecordedBoxes();
    os::TakePendingNotices();
    for (const auto& r : rows) {
        fw::DeviceCaps caps;
        caps.hardwareTransformAndLight = r.hardwareTransform;
        caps.VertexShaderVersion = r.vertexShader;
        fw::DeviceSettings settings;
        // The reference device type is what brings the software-renderer notice. All three rows
        // use it, so a notice for every call would show up as three.
        settings.deviceType = fw::DeviceType::Ref;
        // Starts from the hardware flag so that the software rows prove it is taken away, not
        // merely joined: the comparison below is exact, and a leftover hardware bit would fail it.
        settings.behaviorFlags = fw::kCreateHardwareVertexProcessing;
        EXPECT_TRUE(ModifyDeviceSettings(settings, caps));
        EXPECT_EQ(settings.behaviorFlags, r.flags | fw::kCreateMultithreaded);
    }
    const auto notices = os::TakePendingNotices();
    ASSERT_EQ(notices.size(), 1u)
        << "the software-renderer notice comes with the first settings only";
    EXPECT_TRUE(notices[0].starts_with("No graphics hardware was found")) << notices[0];
    EXPECT_EQ(CountBoxes(os::BoxKind::Warning), 0u) << "a notice, never a box to press";
    EXPECT_EQ(CountBoxes(os::BoxKind::Notice), 1u);
}

TEST(DeviceCallbacks, AFrameClearsTheBackBufferAndLeavesTheDepthTestOn) {
    RegisterDeviceCallbacks();
    TempDir dir;
    auto options = Headless(2);
    options.screenshot = dir / "frame.png";
    unsigned zEnable = 0;
    // Replaces the registered render callback with one that paints the buffer white first. Black
    // corners in the screenshot can then come from OnFrameRender's own clear, not from a buffer
    // that happened to be black.
    fw::SetCallbackFrameRender([&](gfx::Device& device, double time, float elapsed) {
        // Whatever was there before, the frame starts from black.
        device.Clear(gfx::CLEAR_TARGET, gfx::ColorArgb(255, 255, 255, 255), 1.0f, 0);
        OnFrameRender(device, time, elapsed);
        zEnable = device.GetRenderState(gfx::RenderState::ZEnable);
    });
    ASSERT_EQ(fw::Init(options), S_OK);
    ASSERT_EQ(fw::CreateWindow("frame", 0, 0), S_OK);
    ASSERT_EQ(fw::CreateDevice(0, true, 640, 480, IsDeviceAcceptable, ModifyDeviceSettings), S_OK);
    EXPECT_EQ(fw::MainLoop(), 0);
    EXPECT_EQ(zEnable, 1u);
    RgbImage image;
    ASSERT_TRUE(ReadPng(dir / "frame.png", image));
    EXPECT_EQ(image.width, 160);
    // Looks at the four corner pixels alone, since the overlays are not switched off here. The
    // channels are unsigned, so a sum of 0 means that all three are 0.
    for (int y : {0, 119})
        for (int x : {0, 159})
            EXPECT_EQ(image.At(x, y)[0] + image.At(x, y)[1] + image.At(x, y)[2], 0);
}

TEST(DeviceCallbacks, FontsLiveAcrossAResetAndTheSpriteIsMadeAgain) {
    RegisterDeviceCallbacks();
    TempDir dir;
    auto options = Headless(30);
    options.screenshot = dir / "text.png";
    double now = 0;
    // Time moves by 0.1 seconds for each frame move, so the 30 frames cover about 3 seconds
    // however fast the machine is.
    fw::SetClock([&] { return now; });
    // Only this test's own line is drawn: no overlays.
    g_bPanelVisible = false;
    g_bTickerVisible = false;
    g_bTimeVisible = false;
    const gfx::Font* fontAtStart = nullptr;
    int resets = 0, lostChecks = 0;
    fw::SetCallbackDeviceReset([&](gfx::Device& device, const fw::BackBufferDesc& bb) {
        const HRESULT hr = OnResetDevice(device, bb);
        ++resets;
        EXPECT_NE(g_pTextSprite, nullptr);
        if (resets == 1)
            fontAtStart = g_pFont.get();
        EXPECT_EQ(g_pFont.get(), fontAtStart) << "the fonts are not made again";
        return hr;
    });
    // The real callback runs first, then its result is checked: the sprite must be gone before the
    // reset, while both fonts stay until the device is destroyed.
    fw::SetCallbackDeviceLost([&] {
        OnLostDevice();
        ++lostChecks;
        EXPECT_EQ(g_pTextSprite, nullptr);
        EXPECT_NE(g_pFont, nullptr);
        EXPECT_NE(g_pFont2, nullptr);
    });
    fw::SetCallbackDeviceDestroyed([] {
        OnDestroyDevice();
        EXPECT_EQ(g_pFont, nullptr);
        EXPECT_EQ(g_pFont2, nullptr);
    });
    fw::SetCallbackFrameMove([&](gfx::Device&, double, float) {
        now += 0.1;
        // One resize early in the run forces a device loss and a second reset. The first reset
        // belongs to creating the device.
        if (fw::GetFrameCount() == 1)
            SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 200, 150);
    });
    fw::SetCallbackFrameRender([](gfx::Device& device, double time, float elapsed) {
        OnFrameRender(device, time, elapsed);
        // The sprite made by the last reset draws.
        ASSERT_EQ(device.BeginScene(), S_OK);
        g_pTextSprite->Begin(gfx::SPRITE_ALPHABLEND);
        g_pFont->DrawText(g_pTextSprite.get(), "Lumivex", 4, 4, 0xFFFFFFFFu);
        g_pTextSprite->End();
        device.EndScene();
    });
    ASSERT_EQ(fw::Init(options), S_OK);
    ASSERT_EQ(fw::CreateWindow("fonts", 0, 0), S_OK);
    ASSERT_EQ(fw::CreateDevice(0, true, 160, 120, IsDeviceAcceptable, ModifyDeviceSettings), S_OK);
    // The fonts are used before MainLoop, so CreateDevice must already have run the created
    // callback.
    EXPECT_EQ(g_pFont->GetHeight(), 15);
    EXPECT_EQ(g_pFont2->GetHeight(), g_nTickerFontHeight);
    EXPECT_EQ(fw::MainLoop(), 0);
    // The clock refers to a local variable of this test and has to be removed before the test
    // returns.
    fw::SetClock(nullptr);
    g_bPanelVisible = true;
    g_bTickerVisible = true;
    g_bTimeVisible = true;
    // Two resets are the creation and the resize; two losses are the resize and the shutdown.
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(lostChecks, 2);
    RgbImage image;
    ASSERT_TRUE(ReadPng(dir / "text.png", image));
    ASSERT_EQ(image.width, 200);
    int lit = 0, litOutside = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const bool on = image.At(x, y)[0] > 128;
            // The text starts at 4, 4 and the font is 15 high, so its rows are 4 to 18. Lit pixels
            // outside this box would mean an overlay or a misplaced line.
            const bool inside = x >= 4 && x < 100 && y >= 4 && y < 4 + 15;
            (inside ? lit : litOutside) += on;
        }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(litOutside, 0);
}
