// What the overlays cost a 1920 x 1080 frame of the default show (the default media, the picture
// in picture with three insets), driven through the player's own device and frame callbacks
// (frame move, then the engine's picture, then the overlays): the frame with the control panel
// shown (the status block and the two dialogs), the frame with the panel hidden and the ticker and
// the date line drawn instead, and the same show without overlays, frame by frame in turn in the
// same run. Goals: the ticker and the date line cost less than 5 % of the frame, the panel less
// than 15 %. Beside them, each overlay alone over the frame before (the difference of two noisy
// frame times can hide a small cost), with its heap allocations in steady frames counted (goal:
// none). Usage: bench_panel_overlay [FRAMES of each kind] (SDL_VIDEODRIVER=offscreen without a
// display)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/DeviceCallbacks.h"
#include "database/Database.h"
#include "database/Schema.h"
#include "engine/VideoEngine.h"
#include "panel/DateTime.h"
#include "panel/Panel.h"
#include "panel/StatusBlock.h"
#include "panel/Ticker.h"
#include "paths/FileTable.h"
#include "platform/os/MessageBox.h"
#include "support/AllocationCounter.h"
#include "support/GlTestContext.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr float kElapsed = 1.0f / 60;

using Clock = std::chrono::steady_clock;

// The default media and the effect of the build's device folder, in a fresh in-memory profile,
// with the engine and the panel as the start-up builds them.
bool SetUpShow() {
    const std::filesystem::path device =
        std::filesystem::path(LUMIVEX_EFFECT_FILE).parent_path().parent_path();
    const char* channels[4] = {"video/Default.mpg", "image/Default1.jpg", "image/Default2.jpg",
                               "video/Default.mpg"};
    const char* defaults[4] = {"video/Default.avi", "video/Default1.jpg", "image/Default2.jpg",
                               "image/Default3.jpg"};
    for (int c = 0; c < 4; ++c) {
        g_szChannelFile[c] = (device / channels[c]).string();
        g_szDefaultFile[c] = (device / defaults[c]).string();
    }
    g_szEffectFile = LUMIVEX_EFFECT_FILE;
    if (g_Database.Open(":memory:") != 0 || !CreateSchema() || !CreateVideoEngine())
        return false;
    BuildPanel();
    BuildChannelControls();
    BuildTickerControls();
    return true;
}

enum Kind { kBare, kPanel, kTickerAndDate, kKinds };

void Show(Kind kind) {
    g_bPanelVisible = kind == kPanel;
    g_bTickerVisible = kind == kTickerAndDate;
    g_bTimeVisible = kind == kTickerAndDate;
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One frame as the framework runs it, until its drawing is done.
double FrameMs(GlTestContext& gl, Kind kind) {
    Show(kind);
    glFinish();
    const auto start = Clock::now();
    OnFrameMove(gl.device(), 0.0, kElapsed);
    OnFrameRender(gl.device(), 0.0, kElapsed);
    gl.Present();
    glFinish();
    return MsSince(start);
}

// One overlay alone over what the back buffer holds, until drawn, its allocations counted.
double OverlayAloneMs(GlTestContext& gl, Kind kind) {
    glFinish();
    const auto start = Clock::now();
    gl.device().BeginScene();
    StartCountingAllocations();
    if (kind == kPanel) {
        DrawStatus(g_pFont.get(), g_pTextSprite.get());
        RenderPanel(kElapsed);
    } else {
        AdvanceTicker(g_pFont2.get(), kWidth, kHeight);
        DrawTicker(g_pFont2.get(), g_pTextSprite.get());
        DrawDateTime(g_pFont2.get(), g_pTextSprite.get());
    }
    StopCountingAllocations();
    gl.device().EndScene();
    glFinish();
    return MsSince(start);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int Measure(GlTestContext& gl, int frames) {
    const framework::BackBufferDesc backBuffer{kWidth, kHeight};
    if (FAILED(OnCreateDevice(gl.device(), backBuffer)) ||
        FAILED(OnResetDevice(gl.device(), backBuffer))) {
        std::fprintf(stderr, "the device callbacks failed\n");
        return 1;
    }
    // Until the clips' frames flow and every glyph the overlays show is in its atlas: a glyph is
    // made at its first use, so the date line runs through every second once.
    int second = 0;
    SetLocalTimeSource([&] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        local.tm_sec = second++ % 60;
        return local;
    });
    for (int i = 0; i < 60; ++i)
        for (int k = 0; k < kKinds; ++k)
            FrameMs(gl, static_cast<Kind>(k));
    SetLocalTimeSource(nullptr);

    std::vector<double> times[kKinds], alone[kKinds];
    long allocations[kKinds] = {};
    for (int i = 0; i < frames; ++i)
        for (int k = 0; k < kKinds; ++k) {
            times[k].push_back(FrameMs(gl, static_cast<Kind>(k)));
            if (k == kBare)
                continue;
            const long before = CountedAllocations();
            alone[k].push_back(OverlayAloneMs(gl, static_cast<Kind>(k)));
            allocations[k] += CountedAllocations() - before;
        }
    // Without the destroy callback: it would save a profile this run does not have.
    OnLostDevice();
    g_pFont.reset();
    g_pFont2.reset();
    g_DialogResourceManager.OnDestroyDevice();

    double load = 0;
    getloadavg(&load, 1);
    std::printf("renderer: %s, load average %.2f\n", gl.device().GetCaps().renderer.c_str(), load);
    std::printf("%dx%d, the default show, median of %d frames each, taking turns\n", kWidth,
                kHeight, frames);
    const double bare = Median(times[kBare]);
    std::printf("%-21s %6.2f ms\n", "no overlays", bare);
    const char* names[kKinds] = {"", "panel", "ticker and date line"};
    const double goals[kKinds] = {0, 15, 5};
    bool met = true;
    for (int k = kPanel; k < kKinds; ++k) {
        const double ms = Median(times[k]);
        const double share = (ms - bare) / bare * 100;
        met = met && share < goals[k] && allocations[k] == 0;
        std::printf("%-21s %6.2f ms: %+5.2f ms = %+5.1f %% of the frame (goal < %.0f %%: %s); "
                    "alone %5.2f ms = %4.1f %%, %ld heap allocations in %d steady draws (goal 0)\n",
                    names[k], ms, ms - bare, share, goals[k], share < goals[k] ? "met" : "missed",
                    Median(alone[k]), Median(alone[k]) / bare * 100, allocations[k], frames);
    }
    std::printf("%s\n", met ? "all goals met" : "a goal missed");
    return allocations[kPanel] == 0 && allocations[kTickerAndDate] == 0 ? 0 : 2;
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
    const int result = SetUpShow() ? Measure(gl, frames) : 1;
    ReleasePanel();
    delete g_pVideoEngine;
    g_pVideoEngine = nullptr;
    g_Database.Close();
    return result;
}
