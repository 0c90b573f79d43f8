// What the control panel costs the player's frame: the default show (the default media, the
// picture in picture with three insets) at 1920 x 1080, driven through the player's own device
// and frame callbacks, drawn with the panel shown and with no overlay at all, frame by frame in
// turn in the same run. Goal: the panel costs less than 15 % of the frame. Also times the panel's
// draw alone and counts its heap allocations in steady frames (goal: none).
// Usage: bench_panel_overlay [FRAMES of each kind] (SDL_VIDEODRIVER=offscreen without a display)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/DeviceCallbacks.h"
#include "database/Database.h"
#include "database/Schema.h"
#include "engine/VideoEngine.h"
#include "panel/Panel.h"
#include "paths/FileTable.h"
#include "platform/os/MessageBox.h"
#include "support/AllocationCounter.h"
#include "support/GlTestContext.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The default media and the effect of the build's device folder, in a fresh in-memory profile.
bool SetUpShow() {
    const std::filesystem::path device =
        std::filesystem::path(LUMIVEX_EFFECT_FILE).parent_path().parent_path();
    const char* files[4] = {"video/Default.mpg", "image/Default1.jpg", "image/Default2.jpg",
                            "video/Default.mpg"};
    for (int c = 0; c < 4; ++c) {
        g_szChannelFile[c] = (device / files[c]).string();
        g_szDefaultFile[c] = (device / "image/Default3.jpg").string();
    }
    g_szEffectFile = LUMIVEX_EFFECT_FILE;
    if (g_Database.Open(":memory:") != 0 || !CreateSchema() || !CreateVideoEngine())
        return false;
    BuildPanel();
    BuildChannelControls();
    BuildTickerControls();
    return true;
}

// One frame as the framework runs it, finished before the next.
double FrameMs(gfx::Device& device, bool panelShown) {
    g_bPanelVisible = panelShown;
    const auto start = std::chrono::steady_clock::now();
    OnFrameRender(device, 0.0, 1.0f / 60);
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The panel alone over the frame just drawn, its heap allocations counted.
double PanelMs(gfx::Device& device) {
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    device.BeginScene();
    StartCountingAllocations();
    RenderPanel(1.0f / 60);
    StopCountingAllocations();
    device.EndScene();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int Measure(gfx::Device& device, int frames) {
    const framework::BackBufferDesc backBuffer{kWidth, kHeight};
    if (FAILED(OnCreateDevice(device, backBuffer)) || FAILED(OnResetDevice(device, backBuffer))) {
        std::fprintf(stderr, "the device callbacks failed\n");
        return 1;
    }
    // Until the clips' frames flow and every glyph the panel shows is in its atlas.
    for (int i = 0; i < 60; ++i) {
        FrameMs(device, false);
        FrameMs(device, true);
    }
    std::vector<double> bare, shown, alone;
    for (int i = 0; i < frames; ++i) {
        bare.push_back(FrameMs(device, false));
        shown.push_back(FrameMs(device, true));
        alone.push_back(PanelMs(device));
    }
    const long allocations = CountedAllocations();
    // Without the destroy callback: it would save a profile this run does not have.
    OnLostDevice();
    g_pFont.reset();
    g_pFont2.reset();
    g_DialogResourceManager.OnDestroyDevice();
    const double bareMs = Median(bare), shownMs = Median(shown);
    const double share = (shownMs - bareMs) / bareMs * 100;
    double load = 0;
    getloadavg(&load, 1);
    std::printf("renderer: %s, load average %.2f\n", device.GetCaps().renderer.c_str(), load);
    std::printf("%dx%d default show, median of %d frames each, taking turns\n", kWidth, kHeight,
                frames);
    std::printf("frame without overlays %.2f ms, with the panel %.2f ms: the panel costs %.2f ms "
                "= %.1f %% of the frame (goal < 15 %%: %s)\n",
                bareMs, shownMs, shownMs - bareMs, share, share < 15 ? "met" : "missed");
    std::printf("the panel drawn alone: %.2f ms; heap allocations in %d steady panel draws: %ld "
                "(goal 0)\n",
                Median(alone), frames, allocations);
    return allocations == 0 ? 0 : 2;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    os::SetUnattendedBoxes(true);
    GlTestContext gl(kWidth, kHeight);
    if (!gl.ok()) {
        std::fprintf(stderr, "%s\n", gl.error().c_str());
        return 1;
    }
    const int result = SetUpShow() ? Measure(gl.device(), frames) : 1;
    ReleasePanel();
    delete g_pVideoEngine;
    g_pVideoEngine = nullptr;
    g_Database.Close();
    return result;
}
