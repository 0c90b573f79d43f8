// The overlay switches, read and set directly from any thread: they are atomics, drawn by the
// next frame, and not stored in the profile. Any non-zero flag means shown.
#include "embedding/lumivex.h"
#include "panel/Panel.h"

bool PanelDateGet(void) {
    return g_bTimeVisible.load();
}

bool PanelDateSet(int32_t flag) {
    g_bTimeVisible.store(flag != 0);
    return flag != 0;
}

bool PanelGet(void) {
    return g_bPanelVisible.load();
}

bool PanelSet(int32_t flag) {
    g_bPanelVisible.store(flag != 0);
    return flag != 0;
}

bool PanelTickerGet(void) {
    return g_bTickerVisible.load();
}

bool PanelTickerSet(int32_t flag) {
    g_bTickerVisible.store(flag != 0);
    return flag != 0;
}
