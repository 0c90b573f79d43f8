// What the panel holds live for the profile save: its size (the back buffer's at the last reset),
// the ticker text and the ticker and clock switches.
#include "panel/Panel.h"

void FillPanelLiveState(ProfileLiveState& state) {
    // Never laid out (no device was made): the stored size stays.
    if (g_PanelDialog.GetWidth() > 0 && g_PanelDialog.GetHeight() > 0) {
        state.panelWidth = g_PanelDialog.GetWidth();
        state.panelHeight = g_PanelDialog.GetHeight();
    }
    state.ticker = g_szTicker;
    state.tickerVisible = g_bTickerVisible;
    state.timeVisible = g_bTimeVisible;
}
