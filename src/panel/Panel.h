// The on-screen control panel: its dialogs, controls and settings, built once at start-up before
// the window exists (BuildPanel, BuildChannelControls, BuildTickerControls, in that order), the
// capture devices listed into it once the device exists, and laid out for the back buffer at
// every reset. What a control does when used is OnGUIEvent's (PanelEvents.cpp). Window thread
// only, except the three overlay switches (atomics, below).
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "database/Profile.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ResourceManager.h"
#include "platform/framework/Message.h"
#include "platform/gui/SettingsDialog.h"

// Control identifiers.
enum ControlId {
    IDC_TOGGLEFULLSCREEN = 10,
    IDC_SHADERLIST = 110,
    IDC_SHADERLABEL = 160,
    IDC_SAVEPROFILE = 210,
    IDC_HELP = 220,
    IDC_LANGUAGE = 230,
    IDC_CHANNEL = 280,
    IDC_SWAPLABEL = 285,
    IDC_PLAYPAUSE = 300,
    IDC_STOP = 310,
    IDC_NEXT = 316,
    IDC_LOOP = 320,
    IDC_VOLUME = 330,
    IDC_TIMETEXT = 340,
    IDC_SOURCE = 350,
    IDC_MUTE = 360,
    IDC_POSITION = 370,
    IDC_ALPHA = 380,
    IDC_ALPHALABEL = 385,
    IDC_PAUSEALL = 700,
    IDC_STOPALL = 710,
    IDC_TICKERLABEL = 810,
    IDC_CLOCK = 920,
    IDC_TICKERSHOW = 960,
    IDC_TICKERTEXT = 1000,
    IDC_FEEDBACK = 1110,
    IDC_SWAP0 = 2000, // IDC_SWAP0 + i for sampler i = 0..3
};

// The dialogs, owned for the whole run.
extern gui::ResourceManager g_DialogResourceManager;
extern gui::SettingsDialog g_SettingsDialog;
extern gui::Dialog g_CornerDialog; // top-right corner: the full-screen button
extern gui::Dialog g_PanelDialog;  // the whole window: every other control

// Settings read at start-up (PanelSettings.cpp says from where and with which defaults). The
// three overlay switches (panel, ticker, date line) are atomics: the exported functions read and
// set them from the host's threads, and the next frame on the window thread draws accordingly.
extern std::atomic<bool> g_bPanelVisible;
extern int g_bFullScreen; // 0 or 1
extern int g_nWindowX, g_nWindowY;
extern int g_nWindowWidth, g_nWindowHeight;
extern std::string g_szWindowTitle;
extern int g_nStoredAlpha;    // 0..10000
extern int g_nLanguage;       // 0..9
extern int g_nCurrentChannel; // 0..3: the channel the per-channel controls act on
extern std::atomic<bool> g_bTickerVisible;
extern std::atomic<bool> g_bTimeVisible;
extern std::string g_szTicker; // UTF-8, cut by TickerText (Ticker.h)

// The media source list: "Open File", "Open URL", then the capture devices found, at most 64
// entries in all. Entry i >= g_nFixedSourceItems is capture device i - g_nFixedSourceItems.
constexpr int kMaxSourceItems = 64;
constexpr int g_nFixedSourceItems = 2;
extern std::vector<std::string> g_szSourceItems;
extern int g_nSourceItems;

void BuildPanel();
void BuildChannelControls();
void BuildTickerControls();
// Lists the video capture devices into the source list. False (after the error box) when no
// device enumerator could be made; the list then keeps its fixed entries.
bool EnumerateCaptureDevices();
// Places both dialogs and their controls for a W x H back buffer; the loop and mute check boxes
// show the current channel.
void LayoutPanel(int W, int H);
void RefreshPlayPauseButton();
void RefreshLocalizedButtons();
// The frame's panel: the feedback line takes the notices kept for it, then both dialogs draw.
void RenderPanel(float elapsedTime);
// Every control goes and the panel's hold on the engine's feedback ends, so a later start in the
// same process builds the panel anew.
void ReleasePanel();

// The panel's size, the ticker text and the ticker and clock switches into what the profile save
// writes.
void FillPanelLiveState(ProfileLiveState& state);

// The dialogs' event callback (PanelEvents.cpp) and the panel's own handlers.
void OnGUIEvent(unsigned event, int controlId, gui::Control* control, void* userContext);
void OnShaderSelected(gui::ListBox* list, unsigned event);
void OnLanguageSelected(gui::ComboBox* combo, unsigned event);
// The framework's full-screen toggle; the stored mode is the one the window is in afterwards.
void ToggleFullScreenMode();
void ToggleClock();
// Also the F4 key.
void ToggleTicker();
void OnTickerEdit(gui::EditBox* edit, unsigned event);
// Two presses exchange two entries of the sampler order (g_nSamplerChannel).
void OnSwapButton(int i);
// The pending exchange: the first entry chosen (-1: none yet) and the second.
extern int g_nSwapFirst;
extern int g_nSwapSecond;

// The window's message callback.
void MsgProc(const framework::Message& message, bool& noFurtherProcessing);
