// The overlays through the real framework and the player's frame callbacks: with the panel hidden
// the ticker runs along the bottom and the date line stands at the top left, each by its switch;
// after a resize the ticker's top is H - 56; with the panel shown the status block replaces both
// while the ticker keeps moving.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <vector>

#include "OverlayFixtures.h"
#include "app/DeviceCallbacks.h"
#include "panel/DateTime.h"
#include "panel/Panel.h"
#include "panel/Ticker.h"
#include "platform/framework/Framework.h"
#include "platform/gfx/Device.h"

namespace fw = framework;

namespace {

using namespace overlaytest;

// The back buffer the frame just drew.
Picture ReadBackBuffer(gfx::Device& device) {
    Picture picture;
    gfx::Surface* back = nullptr;
    if (FAILED(device.GetBackBuffer(&back)) || back == nullptr)
        return picture;
    picture.width = back->Width();
    picture.height = back->Height();
    picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
    if (FAILED(device.ReadSurface(back, picture.pixels.data(), picture.width * 4)))
        picture.pixels.clear();
    return picture;
}

struct Seen {
    int width = 0, height = 0;
    int tickerX = 0, tickerY = 0;
    int tickerBand = 0;    // yellow pixels in the ticker's band
    int tickerBandLit = 0; // anything drawn there
    int dateOrange = 0;    // orange pixels in the date line's band
    int statusYellow = 0;  // yellow in the first two status lines
    int statusWhite = 0;   // white in the third
    int litInBetween = 0;  // anything between the top lines and the ticker
    int yellowLeftOfTicker = 0;
};

Seen Look(const Picture& p) {
    Seen s;
    s.width = p.width;
    s.height = p.height;
    s.tickerX = g_nTickerX;
    s.tickerY = g_nTickerY;
    const int band = p.height - 56;
    s.tickerBand = Count(p, Yellow, 0, band, p.width, band + 36);
    s.tickerBandLit = Count(p, Lit, 0, band, p.width, band + 36);
    s.dateOrange = Count(p, Orange, 0, 0, p.width, 36);
    s.statusYellow = Count(p, Yellow, 0, 0, p.width, 30);
    s.statusWhite = Count(p, White, 0, 30, p.width, 45);
    s.litInBetween = Count(p, Lit, 0, 48, p.width, band);
    s.yellowLeftOfTicker = Count(p, Yellow, 0, band, g_nTickerX, band + 36);
    return s;
}

TEST(OverlayFrames, TickerAndDateWhileThePanelIsHiddenTheStatusBlockWhileItIsShown) {
    fw::SetCallbackDeviceCreated(OnCreateDevice);
    fw::SetCallbackDeviceReset(OnResetDevice);
    fw::SetCallbackDeviceLost(OnLostDevice);
    fw::SetCallbackDeviceDestroyed(OnDestroyDevice);
    fw::SetCallbackFrameMove(OnFrameMove);
    double now = 0;
    fw::SetClock([&] { return now; });
    std::tm wednesday{};
    wednesday.tm_year = 108;
    wednesday.tm_mon = 2;
    wednesday.tm_mday = 5;
    wednesday.tm_wday = 3;
    SetLocalTimeSource([&] { return wednesday; });
    g_szTicker = "Shop open. Shop open. Shop open.";
    g_nTickerX = 320; // the window's width, as the start-up sets it
    g_bPanelVisible = false;
    g_bTickerVisible = true;
    g_bTimeVisible = true;

    // Each stage: frames to draw, then what changes for the next.
    struct Stage {
        int frames;
        std::function<void()> next;
    };
    const std::vector<Stage> stages = {
        {20, [] { SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 300); }},
        {20, [] { g_bTickerVisible = false; }},
        {5,
         [] {
             g_bPanelVisible = true;
             g_bTickerVisible = true;
         }},
        {10, [] {}},
    };
    std::vector<Seen> seen; // the last frame of each stage
    std::size_t stage = 0;
    int framesInStage = 0, resets = 0, resetsSeen = 0;
    fw::SetCallbackDeviceReset([&](gfx::Device& device, const fw::BackBufferDesc& backBuffer) {
        ++resets;
        return OnResetDevice(device, backBuffer);
    });
    fw::SetCallbackFrameRender([&](gfx::Device& device, double time, float elapsed) {
        now += 0.1;
        OnFrameRender(device, time, elapsed);
        if (stage >= stages.size())
            return;
        if (resets != resetsSeen) { // the stage starts with the new size
            resetsSeen = resets;
            framesInStage = 0;
        }
        if (++framesInStage < stages[stage].frames)
            return;
        seen.push_back(Look(ReadBackBuffer(device)));
        stages[stage].next();
        ++stage;
        framesInStage = 0;
        if (stage == stages.size())
            fw::CloseWindow();
    });
    fw::Options options;
    options.headless = true;
    options.frames = 400; // a bound only: the run closes itself when done
    options.width = 320;
    options.height = 240;
    ASSERT_EQ(fw::Init(options), S_OK);
    ASSERT_EQ(fw::CreateWindow("overlays", 0, 0), S_OK);
    ASSERT_EQ(fw::CreateDevice(0, true, 320, 240, IsDeviceAcceptable, ModifyDeviceSettings), S_OK);
    EXPECT_EQ(fw::MainLoop(), 0);
    fw::SetClock(nullptr);
    SetLocalTimeSource(nullptr);
    g_bPanelVisible = true;
    g_bTickerVisible = true;

    ASSERT_EQ(seen.size(), stages.size());
    // Panel hidden at 320 x 240: 20 frames from the right edge, 2 pixels each; the date line.
    EXPECT_EQ(seen[0].width, 320);
    EXPECT_EQ(seen[0].tickerX, 280);
    EXPECT_EQ(seen[0].tickerY, 184);
    EXPECT_GT(seen[0].tickerBand, 20);
    EXPECT_EQ(seen[0].yellowLeftOfTicker, 0);
    EXPECT_GT(seen[0].dateOrange, 50);
    EXPECT_EQ(seen[0].statusWhite, 0);
    EXPECT_EQ(seen[0].litInBetween, 0);
    // After the resize to 400 x 300 the ticker runs 56 pixels above the new bottom.
    EXPECT_EQ(seen[1].height, 300);
    EXPECT_EQ(seen[1].tickerY, 244);
    EXPECT_GT(seen[1].tickerBand, 20);
    EXPECT_EQ(seen[1].yellowLeftOfTicker, 0);
    EXPECT_GT(seen[1].dateOrange, 50);
    EXPECT_EQ(seen[1].litInBetween, 0);
    // The ticker's switch off: the date line alone, while the ticker moves on.
    EXPECT_EQ(seen[2].tickerBandLit, 0);
    EXPECT_GT(seen[2].dateOrange, 50);
    EXPECT_EQ(seen[2].tickerX, seen[1].tickerX - 10);
    // The panel shown with both switches on: the status block instead of the ticker and the date.
    EXPECT_GT(seen[3].statusYellow, 50);
    EXPECT_GT(seen[3].statusWhite, 50);
    EXPECT_EQ(seen[3].dateOrange, 0);
    EXPECT_EQ(seen[3].tickerBandLit, 0);
    EXPECT_EQ(seen[3].litInBetween, 0);
    EXPECT_EQ(seen[3].tickerX, seen[2].tickerX - 20) << "it moves while it is not drawn";
}

} // namespace
