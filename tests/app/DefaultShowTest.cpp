// The default show of a fresh profile through the real framework and the player's callbacks: a
// window resize, a full-screen toggle by Alt+Enter and back each lose and reset the device, and
// after each the picture is the default show again at the stored volumes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "app/DeviceCallbacks.h"
#include "app/Paths.h"
#include "database/Database.h"
#include "database/Profile.h"
#include "engine/VideoEngine.h"
#include "media/MediaSettings.h"
#include "panel/Panel.h"
#include "platform/framework/Framework.h"
#include "platform/gfx/Device.h"
#include "platform/os/MessageBox.h"
#include "platform/os/NamedEvent.h"
#include "support/TempDir.h"

namespace fw = framework;

namespace {

// Where technique 41 puts things, in 0..1 of the picture: the still images of channels 1 and 2
// fill the first two insets down the right side (left 0.6875, a quarter wide and high, tops
// 0.0625 and 0.375); channel 0's video fills the rest, channel 3's video the third inset.
struct Probe {
    const char* what;
    float x, y;
    bool still; // the same colour at every size
};
constexpr float kInsetLeft = 0.6875f, kInsetSize = 0.25f;
constexpr float kInsetTop[3] = {0.0625f, 0.375f, 0.6875f};
constexpr float Inset(float start, float local) {
    return start + local * kInsetSize;
}
const Probe kProbes[] = {
    {"first inset, low left", Inset(kInsetLeft, 0.1f), Inset(kInsetTop[0], 0.9f), true},
    {"first inset, low right", Inset(kInsetLeft, 0.9f), Inset(kInsetTop[0], 0.9f), true},
    {"second inset, low left", Inset(kInsetLeft, 0.1f), Inset(kInsetTop[1], 0.9f), true},
    {"second inset, top right", Inset(kInsetLeft, 0.9f), Inset(kInsetTop[1], 0.1f), true},
    {"third inset", Inset(kInsetLeft, 0.1f), Inset(kInsetTop[2], 0.9f), false},
    {"base, left", 0.05f, 0.5f, false},
    {"base, low left", 0.2f, 0.95f, false},
};
constexpr std::size_t kProbeCount = std::size(kProbes);
using Colours = std::array<std::uint32_t, kProbeCount>;

int Component(std::uint32_t colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFFu);
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(Component(a, shift) - Component(b, shift)) > tolerance)
            return false;
    return true;
}

bool Black(std::uint32_t colour) {
    return Near(colour, 0xFF000000u, 16);
}

// The back buffer the frame just drew, at each probe.
Colours ReadProbes(gfx::Device& device, int& width, int& height) {
    Colours colours{};
    gfx::Surface* back = nullptr;
    if (FAILED(device.GetBackBuffer(&back)) || back == nullptr)
        return colours;
    width = back->Width();
    height = back->Height();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    if (FAILED(device.ReadSurface(back, pixels.data(), width * 4)))
        return colours;
    for (std::size_t i = 0; i < kProbeCount; ++i) {
        const int x = static_cast<int>(kProbes[i].x * static_cast<float>(width - 1));
        const int y = static_cast<int>(kProbes[i].y * static_cast<float>(height - 1));
        colours[i] = pixels[static_cast<std::size_t>(y * width + x)];
    }
    return colours;
}

// The stages of the run; each change waits for its reset and a full picture.
enum class Stage { Start, Resized, FullScreen, WindowedAgain, Done };

struct Observed {
    Stage stage;
    int width, height;
    bool windowed;
    Colours colours;
    std::array<int, 4> volumes;
};

class DefaultShow : public ::testing::Test {
protected:
    void SetUp() override {
        os::SetNamedEventScope("test" + std::to_string(getpid()));
        os::SetUnattendedBoxes(true);
        os::ClearRecordedBoxes();
        media::SetAudioSinkElement("");
        media::SetPrerollTimeoutMs(10000);
        // The start-up's own steps in an application folder of the test's own, with the
        // build's device folder: a first start creates the default profile.
        std::filesystem::create_directory_symlink(
            std::filesystem::path(LUMIVEX_BIN).parent_path() / "device", app_ / "device");
        SetupPaths("", app_.path().string());
        ASSERT_TRUE(OpenProfile());
        ASSERT_TRUE(g_bNewProfile);
    }
    void TearDown() override {
        ReleasePanel();
        delete g_pVideoEngine;
        g_pVideoEngine = nullptr;
        g_Database.Close();
        std::filesystem::current_path(startFolder_);
        os::NamedEvent::Remove("VideoFilterInit");
        os::NamedEvent::Remove("ReadyToExit");
        os::SetNamedEventScope("");
    }

    ScopedEnv noHost_{"U3_HOST_EXEC_PATH", nullptr};
    const std::filesystem::path startFolder_ = std::filesystem::current_path();
    TempDir app_;
};

void PushAltEnter() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = KMOD_LALT;
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
}

TEST_F(DefaultShow, SurvivesAResizeAndAFullScreenToggleAtTheStoredVolumes) {
    // Volumes the operator set: a reset must bring these back, not full volume.
    g_Database.Execute("UPDATE tb_control SET volume = 100 WHERE channel = 0");
    g_Database.Execute("UPDATE tb_control SET volume = 70 WHERE channel = 1");
    g_Database.Execute("UPDATE tb_control SET volume = 50, mute = 1 WHERE channel = 2");
    g_Database.Execute("UPDATE tb_control SET volume = 40 WHERE channel = 3");
    const std::array<int, 4> storedVolumes = {0, -3000, -10000, -6000};
    ASSERT_TRUE(CreateVideoEngine());
    BuildPanel();
    BuildChannelControls();
    BuildTickerControls();
    // The probes read the picture: no panel, ticker or clock over it.
    g_bPanelVisible = false;
    g_bTickerVisible = false;
    g_bTimeVisible = false;

    fw::SetCallbackDeviceCreated(OnCreateDevice);
    fw::SetCallbackDeviceLost(OnLostDevice);
    fw::SetCallbackDeviceDestroyed(OnDestroyDevice);
    fw::SetCallbackFrameMove(OnFrameMove);
    fw::SetCallbackKeyboard(KeyboardProc);
    int resets = 0;
    fw::SetCallbackDeviceReset([&](gfx::Device& device, const fw::BackBufferDesc& backBuffer) {
        ++resets;
        return OnResetDevice(device, backBuffer);
    });
    Stage stage = Stage::Start;
    int resetsSeen = 0;
    std::vector<Observed> observed;
    fw::SetCallbackFrameRender([&](gfx::Device& device, double time, float elapsed) {
        OnFrameRender(device, time, elapsed);
        Observed o{stage, 0, 0, fw::IsWindowed(), {}, {}};
        o.colours = ReadProbes(device, o.width, o.height);
        bool whole = resets > resetsSeen;
        for (std::uint32_t colour : o.colours)
            whole = whole && !Black(colour);
        if (!whole)
            return; // the new channels' first frames are still on their way
        resetsSeen = resets;
        for (int c = 0; c < 4; ++c)
            o.volumes[c] = g_pVideoEngine->graph[c]->GetVolume();
        observed.push_back(o);
        switch (stage) {
        case Stage::Start:
            SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 300);
            stage = Stage::Resized;
            break;
        case Stage::Resized:
            PushAltEnter();
            stage = Stage::FullScreen;
            break;
        case Stage::FullScreen:
            PushAltEnter();
            stage = Stage::WindowedAgain;
            break;
        case Stage::WindowedAgain:
        case Stage::Done:
            stage = Stage::Done;
            fw::CloseWindow();
            break;
        }
    });
    fw::Options options;
    options.headless = true;
    options.frames = 600; // a bound only: the run closes itself when done
    options.width = 320;
    options.height = 240;
    ASSERT_EQ(fw::Init(options), S_OK);
    ASSERT_EQ(fw::CreateWindow("default show", 0, 0), S_OK);
    ASSERT_EQ(fw::CreateDevice(0, true, 1024, 768, IsDeviceAcceptable, ModifyDeviceSettings), S_OK);
    EXPECT_EQ(fw::MainLoop(), 0);
    g_pFont.reset();
    g_pFont2.reset();

    ASSERT_EQ(observed.size(), 4u) << "a whole picture after the start and after each change";
    EXPECT_EQ(stage, Stage::Done);
    EXPECT_EQ(resets, 4);
    const Observed& first = observed[0];
    EXPECT_EQ(first.width, 320);
    EXPECT_EQ(observed[1].width, 400);
    EXPECT_EQ(observed[1].height, 300);
    EXPECT_FALSE(observed[2].windowed);
    EXPECT_TRUE(observed[3].windowed);
    EXPECT_EQ(observed[3].width, 400);
    // The two still insets show different pictures, so a misplaced inset cannot pass.
    EXPECT_FALSE(Near(first.colours[0], first.colours[2], 24));
    for (const Observed& o : observed) {
        const std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);
        for (std::size_t i = 0; i < kProbeCount; ++i) {
            if (kProbes[i].still) {
                EXPECT_TRUE(Near(o.colours[i], first.colours[i], 12))
                    << kProbes[i].what << " at " << size << std::hex << ": " << o.colours[i]
                    << " against " << first.colours[i];
            }
        }
        EXPECT_EQ(o.volumes, storedVolumes) << size;
    }
    // The software renderer's notice only.
    for (const auto& box : os::RecordedBoxes()) {
        EXPECT_EQ(box.kind, os::BoxKind::Notice) << box.text;
        EXPECT_TRUE(box.text.starts_with("No graphics hardware was found")) << box.text;
    }
}

} // namespace
