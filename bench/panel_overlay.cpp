// What the ticker and the date line cost a 1920 x 1080 frame of the default show: the player's own
// frame callbacks (frame move, then the engine's picture of the default media in the default
// technique, then the overlays) drawn with the panel hidden, once with both switches off and once
// with both on, taking turns frame by frame in the same run. Goal: the ticker and the date line
// cost less than 5 % of the frame. Beside it, the overlays alone (the ticker's step and the two
// lines drawn over the frame before, with nothing else), as the difference of two noisy frame
// times can hide a cost this small. Usage: bench_panel_overlay [frames of each kind]
// (SDL_VIDEODRIVER=offscreen without a display).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DeviceCallbacks.h"
#include "database/Database.h"
#include "database/Schema.h"
#include "engine/VideoEngine.h"
#include "panel/DateTime.h"
#include "panel/OverlaySettings.h"
#include "panel/Ticker.h"
#include "paths/FileTable.h"
#include "platform/os/MessageBox.h"
#include "support/GlTestContext.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using Clock = std::chrono::steady_clock;

// The default show: the device folder's media as a fresh profile plays them.
bool SetUp() {
    g_szEffectFile = LUMIVEX_EFFECT_FILE;
    const auto device = std::filesystem::path(LUMIVEX_EFFECT_FILE).parent_path().parent_path();
    const char* channels[4] = {"video/Default.mpg", "image/Default1.jpg", "image/Default2.jpg",
                               "video/Default.mpg"};
    const char* defaults[4] = {"video/Default.avi", "video/Default1.jpg", "image/Default2.jpg",
                               "image/Default3.jpg"};
    for (int c = 0; c < 4; ++c) {
        g_szChannelFile[c] = (device / channels[c]).string();
        g_szDefaultFile[c] = (device / defaults[c]).string();
    }
    if (g_Database.Open(":memory:") != 0 || !CreateSchema())
        return false;
    ReadOverlaySettings(kWidth);
    return CreateVideoEngine();
}

enum Kind { kBare, kTickerAndDate, kKinds };

void Show(Kind kind) {
    g_bPanelVisible = false;
    g_bTickerVisible = kind == kTickerAndDate;
    g_bTimeVisible = kind == kTickerAndDate;
}

// One frame as the framework runs it, until its drawing is done.
double FrameMs(GlTestContext& gl) {
    glFinish();
    const auto start = Clock::now();
    OnFrameMove(gl.device(), 0.0, 0.0f);
    OnFrameRender(gl.device(), 0.0, 0.0f);
    gl.Present();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The ticker's step and the two lines over what the back buffer holds, until drawn.
double OverlaysAloneMs(GlTestContext& gl) {
    glFinish();
    const auto start = Clock::now();
    AdvanceTicker(g_pFont2.get(), kWidth, kHeight);
    gl.device().BeginScene();
    DrawTicker(g_pFont2.get(), g_pTextSprite.get());
    DrawDateTime(g_pFont2.get(), g_pTextSprite.get());
    gl.device().EndScene();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values)
        sum += v;
    return sum / static_cast<double>(values.size());
}

int Measure(GlTestContext& gl, int frames) {
    const framework::BackBufferDesc backBuffer{kWidth, kHeight};
    if (FAILED(OnCreateDevice(gl.device(), backBuffer)) ||
        FAILED(OnResetDevice(gl.device(), backBuffer)))
        return 1;
    // Every glyph the date line and the ticker draw is made once before the timing starts.
    for (int i = 0; i < 60; ++i) {
        Show(static_cast<Kind>(i % kKinds));
        FrameMs(gl);
    }
    std::vector<double> times[kKinds], alone;
    for (int i = 0; i < frames; ++i) {
        for (int k = 0; k < kKinds; ++k) {
            Show(static_cast<Kind>(k));
            times[k].push_back(FrameMs(gl));
        }
        alone.push_back(OverlaysAloneMs(gl));
    }
    double load = 0;
    getloadavg(&load, 1);
    std::printf("renderer: %s, load average %.2f\n", gl.device().GetCaps().renderer.c_str(), load);
    std::printf("%dx%d, the default show, median (mean) of %d frames each, taking turns\n", kWidth,
                kHeight, frames);
    const double bare = Median(times[kBare]);
    const char* names[kKinds] = {"no overlays", "ticker and date line"};
    for (int k = 0; k < kKinds; ++k) {
        const double ms = Median(times[k]);
        std::printf("%-21s %6.2f ms (%6.2f ms): %+5.2f ms = %+5.1f %% of the frame%s\n", names[k],
                    ms, Mean(times[k]), ms - bare, (ms - bare) / bare * 100,
                    k == kTickerAndDate ? " (goal < 5 %)" : "");
    }
    std::printf("the two lines alone    %6.2f ms (%6.2f ms) = %4.1f %% of the frame\n",
                Median(alone), Mean(alone), Median(alone) / bare * 100);
    const double share = (Median(times[kTickerAndDate]) - bare) / bare * 100;
    std::printf("ticker and date line: %s\n", share < 5.0 ? "goal met" : "goal missed");
    OnLostDevice();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    os::SetUnattendedBoxes(true);
    GlTestContext gl(kWidth, kHeight);
    if (!gl.ok()) {
        std::fprintf(stderr, "%s\n", gl.error().c_str());
        return 1;
    }
    const int result = SetUp() ? Measure(gl, frames) : 1;
    g_pFont.reset();
    g_pFont2.reset();
    delete g_pVideoEngine;
    g_pVideoEngine = nullptr;
    g_Database.Close();
    return result;
}
