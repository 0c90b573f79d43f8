// The control panel's settings that the overlays read, taken from the profile at start-up until
// the panel's own build reads them: whether the panel is shown (tb_others.visible), the current
// channel (tb_control.curchan) and the ticker's switches and text (tb_ticker). Window thread only.
#pragma once

// Whether the panel is drawn; while it is, the status block replaces the ticker and the date line.
extern bool g_bPanelVisible;
// The channel that the panel's per-channel controls show, 0..3.
extern int g_nCurrentChannel;

// Reads the settings above from the first rows (the first tb_control row by key; its curchan
// clamped to 0..3). A missing value, or one that is not a number, takes the profile's default.
// The ticker starts again at the right edge of a window windowWidth wide.
void ReadOverlaySettings(int windowWidth);
