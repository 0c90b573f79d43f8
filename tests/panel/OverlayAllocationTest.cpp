// A steady frame of the player's frame callbacks (the engine's picture, then the ticker and the
// date line, or the status block with its refresh of the panel's position and time text and the
// panel itself) allocates nothing on the heap.
#include "engine/EngineFixtures.h"

#include "app/DeviceCallbacks.h"
#include "panel/DateTime.h"
#include "panel/Panel.h"
#include "panel/Ticker.h"
#include "support/AllocationCounter.h"

namespace {

using namespace enginetest;

class OverlayAllocation : public EngineTest {
protected:
    void TearDown() override {
        // Without the destroy callback: it would save a profile this test does not have.
        OnLostDevice();
        g_pFont.reset();
        g_pFont2.reset();
        g_DialogResourceManager.OnDestroyDevice();
        SetLocalTimeSource(nullptr);
        g_bPanelVisible = true;
        g_nCurrentChannel = 0;
        g_szTicker.clear();
        EngineTest::TearDown();
    }
};

TEST_F(OverlayAllocation, SteadyFramesWithEitherOverlayAllocateNothing) {
    // A clip that keeps delivering frames, and stills that do not.
    g_Database.ExecuteFormat("UPDATE tb_control SET path = %s, loop = 0 WHERE channel = 0",
                             SqlText(Media2().longClip()).c_str());
    ASSERT_TRUE(StartUp());
    gfx::Device& device = gl_.device();
    const framework::BackBufferDesc backBuffer{gl_.width(), gl_.height()};
    ASSERT_EQ(OnCreateDevice(device, backBuffer), S_OK);
    ASSERT_EQ(OnResetDevice(device, backBuffer), S_OK);
    // Longer than any string kept without the heap, in two scripts.
    g_szTicker =
        "Welcome to the shop, open every day \xe6\xac\xa2\xe8\xbf\x8e\xe5\x85\x89\xe4\xb8\xb4";
    g_nTickerX = gl_.width();
    g_bTickerVisible = true;
    g_bTimeVisible = true;
    g_nCurrentChannel = 1; // a still image: its time stands still
    int second = 0;
    SetLocalTimeSource([&] {
        std::tm t{};
        t.tm_year = 108;
        t.tm_mon = 2;
        t.tm_mday = 5;
        t.tm_wday = 3;
        t.tm_sec = second++ % 60;
        return t;
    });
    auto frame = [&](bool panelVisible) {
        g_bPanelVisible = panelVisible;
        OnFrameMove(device, 0.0, 0.0f);
        OnFrameRender(device, 0.0, 0.0f);
    };
    // Until the clip's own frames have been drawn and every digit of the date line has been drawn
    // once: a glyph is rasterised at its first use.
    for (int n = 0; n < 2000 && (g_pVideoEngine->FramesShown(0) < 3 || n < 120); ++n)
        frame(n % 2 == 0);
    ASSERT_GE(g_pVideoEngine->FramesShown(0), 3);
    for (const bool panelVisible : {false, true}) {
        StartCountingAllocations();
        const long before = CountedAllocations();
        for (int n = 0; n < 5; ++n)
            frame(panelVisible);
        StopCountingAllocations();
        EXPECT_EQ(CountedAllocations() - before, 0) << (panelVisible ? "panel" : "ticker");
    }
    EXPECT_EQ(g_PanelDialog.GetStatic(IDC_TIMETEXT)->GetText(), " 0:00.00 - 0:10.00 ")
        << "the status block's refresh ran";
}

} // namespace
