// Framework start-up: SDL video, the window, choosing and creating the device; and the small
// accessors. The main loop and the device life cycle live beside this file.
#include "platform/framework/Framework.h"

#include <chrono>
#include <cstring>

#include <SDL2/SDL.h>

#include "platform/StringFormat.h"
#include "platform/framework/DeviceCaps.h"
#include "platform/framework/FrameworkState.h"
#include "platform/os/DisplayPower.h"
#include "platform/os/MessageBox.h"
#include "platform/os/SdlMessageBox.h"

namespace framework {
namespace detail {
namespace {

// Brings a run up to the point where the main loop can start, and reads its state back for
// callers. Init clears the one State and starts video, CreateWindow places a window on the chosen
// display, and CreateDevice makes the context, lets the callbacks choose, then builds the device
// objects and shows the window; each step needs the one before it. Callbacks, the clock and the
// task queue lie outside State, so they survive the clearing in Init.
Clock g_clock;
bool g_hostOwnsSignals = false;

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// SDL video stays up once started, for the next run of the loop in this process (an embedding
// host may start the player again): unloading the GL driver in between costs the next start and
// leaves the driver's own caches unreachable rather than freed.
bool StartVideo(bool headless) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* current = SDL_GetCurrentVideoDriver();
        // A headless run can keep running video only if its driver is the offscreen one; with
        // another driver, video is shut down and started again below.
        if (!headless || (current != nullptr && std::strcmp(current, "offscreen") == 0)) {
            // A quit event left in the queue would end the new run at its first pump.
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // the previous run's leftovers
            return true;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The hint outlives a run, so a run with a window has to lift what a headless one set. SDL
    // reads these hints while it starts video, hence their place before SDL_InitSubSystem.
    if (headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    os::PrepareDisplayPowerHint();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, g_hostOwnsSignals ? "1" : "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    os::ApplyDisplayRequired();
    // Held for the process: SDL would unload the GL library with the last window otherwise.
    // A failure shows when the window is made.
    SDL_GL_LoadLibrary(nullptr);
    return true;
}

} // namespace

// Built at first use, so callbacks can be set before Init.
CallbackSet& Callbacks() {
    static CallbackSet callbacks;
    return callbacks;
}

State& GetState() {
    static State state;
    return state;
}

TaskQueue& Tasks() {
    static TaskQueue tasks;
    return tasks;
}

// The steady clock counts from an arbitrary point, so only differences between two readings mean
// anything; application time is a reading less startTime.
double ClockNow() {
    if (g_clock)
        return g_clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The first failure keeps its exit code: after 12, a later 13 still leaves 12. The box is shown
// for each failure when asked for.
void Fail(int exitCode, const std::string& text) {
    auto& s = GetState();
    if (s.exitCode == 0)
        s.exitCode = exitCode;
    if (s.showMsgBoxOnError)
        os::ErrorBox(text);
}

} // namespace detail

using namespace detail;

void SetCallbackDeviceCreated(DeviceCreatedCallback c) {
    Callbacks().deviceCreated = std::move(c);
}
void SetCallbackDeviceReset(DeviceResetCallback c) {
    Callbacks().deviceReset = std::move(c);
}
void SetCallbackDeviceLost(DeviceLostCallback c) {
    Callbacks().deviceLost = std::move(c);
}
void SetCallbackDeviceDestroyed(DeviceDestroyedCallback c) {
    Callbacks().deviceDestroyed = std::move(c);
}
// May be empty: the main loop then goes straight to its default handling.
void SetCallbackMsgProc(MsgProcCallback c) {
    Callbacks().msgProc = std::move(c);
}
void SetCallbackKeyboard(KeyboardCallback c) {
    Callbacks().keyboard = std::move(c);
}
void SetCallbackFrameRender(FrameCallback c) {
    Callbacks().frameRender = std::move(c);
}
void SetCallbackFrameMove(FrameCallback c) {
    Callbacks().frameMove = std::move(c);
}

void SetHostOwnsSignals(bool hostOwnsSignals) {
    g_hostOwnsSignals = hostOwnsSignals;
}

void ReleaseThreadState() {
    SDL_TLSCleanup();
}

void SetClock(Clock clock) {
    g_clock = std::move(clock);
}

void SetupMessageBoxes(const Options& options) {
    if (options.headless) {
        os::SetUnattendedBoxes(true);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // The window is looked up when a box opens, not when the handler is installed, so boxes before
    // CreateWindow get a null parent and later ones the current window.
    os::SetInteractiveBoxHandler(
        [](os::BoxKind kind, const std::string& caption, const std::string& text) {
            return os::ShowSdlMessageBox(kind, caption, text, GetState().window.Get());
        });
}

HRESULT Init(const Options& options, bool handleDefaultHotkeys, bool showMsgBoxOnError,
             bool handleAltEnter) {
    auto& s = GetState();
    // The device goes before the window whose GL context it draws with.
    s.device.reset();
    s.window.Destroy();
    // Cursor settings are made before Init, as callbacks are.
    const bool showCursor = s.showCursorWhenFullScreen, clipCursor = s.clipCursorWhenFullScreen;
    s = State{};
    s.showCursorWhenFullScreen = showCursor;
    s.clipCursorWhenFullScreen = clipCursor;
    s.options = options;
    // A given option wins even at 0: --max-fps 0 leaves a headless run uncapped, where no option
    // would give it 60.
    s.pacer.SetMaxFps(
        EffectiveMaxFps(options.headless, options.maxFps ? &*options.maxFps : nullptr));
    s.handleDefaultHotkeys = handleDefaultHotkeys;
    s.showMsgBoxOnError = showMsgBoxOnError;
    s.handleAltEnter = handleAltEnter;
    s.startTime = ClockNow();
    // Installed before video starts, so that a failure to start it is already reported the right
    // way.
    SetupMessageBoxes(options);
    if (!StartVideo(options.headless)) {
        Fail(kExitNoVideo, FormatString("The video system could not start: %s", SDL_GetError()));
        return E_FAIL;
    }
    s.videoStarted = true;
    // Shutdown closes the queue at the end of a run; opening it here lets the next run take tasks
    // again.
    Tasks().Open();
    return S_OK;
}

HRESULT CreateWindow(const std::string& title, int x, int y) {
    auto& s = GetState();
    if (!s.videoStarted)
        return E_UNEXPECTED;
    const int display = s.options.adapter;
    SDL_Rect bounds{};
    // The display is checked first because the position below is relative to its bounds.
    if (display >= SDL_GetNumVideoDisplays() || SDL_GetDisplayBounds(display, &bounds) != 0) {
        Fail(kExitNoWindow, FormatString("There is no display %d.", display));
        return E_INVALIDARG;
    }
    // Positions count from the display's corner: with a display starting at x = 1920, --startx 10
    // puts the window at 1930.
    const int left = bounds.x + s.options.startX.value_or(x);
    const int top = bounds.y + s.options.startY.value_or(y);
    std::string error;
    if (!s.window.Create(title, left, top, kDefaultWidth, kDefaultHeight, error)) {
        Fail(kExitNoWindow, "The window could not be created: " + error);
        return E_FAIL;
    }
    return S_OK;
}

namespace {

// Merges the switches with the caller's values; a switch wins where it was given. An adapter of 0
// counts as not given, --fullscreen beats --windowed, and vsync is on unless switched off.
DeviceSettings SettingsFromArguments(const Options& o, int adapter, bool windowed, int width,
                                     int height) {
    DeviceSettings settings;
    settings.adapter = o.adapter != 0 ? o.adapter : adapter;
    settings.windowed = o.fullscreen ? false : (o.windowed ? true : windowed);
    settings.backBufferWidth = o.width.value_or(width);
    settings.backBufferHeight = o.height.value_or(height);
    settings.vsync = o.vsync.value_or(true);
    return settings;
}

// Context, capabilities and the two choice callbacks; false when no device will be made.
bool ChooseDevice(const IsDeviceAcceptableCallback& isDeviceAcceptable,
                  const ModifyDeviceSettingsCallback& modifyDeviceSettings) {
    auto& s = GetState();
    std::string error;
    // A context left by an earlier CreateDevice is used again.
    if (!s.window.HasContext() && !s.window.CreateContext(error)) {
        Fail(kExitCreatingDevice, "No OpenGL 3.3 core context could be created: " + error);
        return false;
    }
    // The capabilities are read from the context, so it has to exist before the callbacks can
    // judge the device.
    if (FAILED(QueryDeviceCaps(s.settings.adapter, &s.caps))) {
        s.window.DestroyContext();
        Fail(kExitCreatingDevice, "The OpenGL context reports no version.");
        return false;
    }
    // Filled in before modifyDeviceSettings runs, so that callback has the last word on them.
    s.settings.deviceType = s.caps.deviceType;
    s.settings.behaviorFlags = s.caps.hardwareTransformAndLight ? kCreateHardwareVertexProcessing
                                                                : kCreateSoftwareVertexProcessing;
    // An empty callback counts as a yes. When the first one refuses, the second is not asked.
    const bool acceptable =
        (!isDeviceAcceptable || isDeviceAcceptable(s.caps, s.settings.windowed)) &&
        (!modifyDeviceSettings || modifyDeviceSettings(s.settings, s.caps));
    if (!acceptable) {
        // Without the old context, another CreateDevice call starts from a new one.
        s.window.DestroyContext();
        Fail(kExitNoAcceptableDevice,
             FormatString("No acceptable graphics device was found (%s, OpenGL %s).",
                          s.caps.renderer.c_str(), s.caps.version.c_str()));
    }
    return acceptable;
}

} // namespace

HRESULT CreateDevice(int adapter, bool windowed, int width, int height,
                     IsDeviceAcceptableCallback isDeviceAcceptable,
                     ModifyDeviceSettingsCallback modifyDeviceSettings) {
    auto& s = GetState();
    if (!s.window.Get())
        return E_UNEXPECTED;
    if (s.device) {
        // Objects made at reset are given up before those made at creation, the reverse of the
        // order below.
        LoseDeviceObjects();
        DestroyDeviceObjects();
    }
    // Fail keeps the first code, so without this a second attempt that succeeds would still end
    // the run with the first attempt's code.
    s.exitCode = 0;
    s.settings = SettingsFromArguments(s.options, adapter, windowed, width, height);
    if (!ChooseDevice(isDeviceAcceptable, modifyDeviceSettings))
        return E_FAIL;
    // Kept so that a run started in full screen has a size to return to when ToggleFullScreen goes
    // back to a window.
    s.windowedWidth = s.settings.backBufferWidth;
    s.windowedHeight = s.settings.backBufferHeight;
    std::string error;
    // The steps run left to right and stop at the first failure; full screen is entered only when
    // the settings ask for it.
    if (!s.window.Resize(s.settings.backBufferWidth, s.settings.backBufferHeight, error) ||
        (!s.settings.windowed && !s.window.SetFullScreen(true)) || !s.window.MatchSurface(error)) {
        Fail(kExitCreatingDevice, "The window could not take the device's size: " + error);
        return E_FAIL;
    }
    s.window.SetVsync(s.settings.vsync);
    s.stats.SetDevice(s.caps.renderer, s.caps.version, s.caps.deviceType == DeviceType::Ref);
    HRESULT hr = CreateDeviceObjects();
    if (SUCCEEDED(hr))
        hr = ResetDeviceObjects();
    if (FAILED(hr))
        return hr;
    // Shown only now, so a failed callback leaves no empty window on the screen.
    s.window.Show();
    ApplyCursorSettings();
    return S_OK;
}

// A notice, not a box: a sign with software GL must start by itself, with nobody to press OK.
void DisplaySwitchingToRefWarning() {
    os::Notice("No graphics hardware was found: the player draws with the software renderer (" +
                   GetState().caps.renderer + "), which is slow.",
               "Warning");
}

// Only sets the flag the main loop tests; unlike PostClose, it sends the message callback no close
// message.
void CloseWindow() {
    GetState().quit = true;
}

bool IsWindowed() {
    return GetState().settings.windowed;
}

bool IsFullScreen() {
    const auto& s = GetState();
    return s.window.Get() != nullptr && s.window.IsFullScreen();
}

// Before there is a window the values are only stored; Init carries them over and CreateDevice
// applies them.
void SetCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen) {
    auto& s = GetState();
    s.showCursorWhenFullScreen = showCursorWhenFullScreen;
    s.clipCursorWhenFullScreen = clipCursorWhenFullScreen;
    if (s.window.Get())
        ApplyCursorSettings();
}

void SetWindowTitle(const std::string& title) {
    if (GetState().window.Get())
        GetState().window.SetTitle(title);
}

void GetWindowRect(int& left, int& top, int& width, int& height) {
    left = top = width = height = 0;
    SDL_Window* w = GetState().window.Get();
    if (w == nullptr)
        return;
    int x = 0, y = 0, border[4] = {0, 0, 0, 0};
    SDL_GetWindowPosition(w, &x, &y);
    SDL_GetWindowSize(w, &width, &height);
    // SDL gives the borders as top, left, bottom, right, and the position and size without them. A
    // 640x480 window at (100, 80) with borders 30, 1, 1, 1 comes out as (99, 50), 642x511.
    SDL_GetWindowBordersSize(w, &border[0], &border[1], &border[2], &border[3]);
    left = x - border[1];
    top = y - border[0];
    width += border[1] + border[3];
    height += border[0] + border[2];
}

BackBufferDesc GetBackBufferDesc() {
    return GetState().backBuffer;
}
// State keeps ownership; the pointer must not be deleted or kept past the destroyed callback.
gfx::Device* GetDevice() {
    return GetState().device.get();
}
const DeviceSettings& GetDeviceSettings() {
    return GetState().settings;
}
double GetTime() {
    return GetState().time;
}
float GetElapsedTime() {
    return GetState().elapsedTime;
}
float GetFPS() {
    return GetState().stats.Fps();
}
const char* GetDeviceStats() {
    return GetState().stats.DeviceLine();
}
const char* GetFrameStats(bool includeFps) {
    return GetState().stats.FrameLine(includeFps);
}
long GetFrameCount() {
    return GetState().stats.Frames();
}
int GetExitCode() {
    return GetState().exitCode;
}

bool PostTask(std::function<void()> task) {
    return Tasks().Post(std::move(task));
}

// The task owns the bytes, so they live until the callback has returned. The callback is called
// directly and its noFurtherProcessing answer is not used, as no default handling follows.
bool PostCopyData(std::string bytes) {
    return Tasks().Post([bytes = std::move(bytes)] {
        Message m;
        m.type = MessageType::CopyData;
        m.text = bytes;
        bool noFurtherProcessing = false;
        if (Callbacks().msgProc)
            Callbacks().msgProc(m, noFurtherProcessing);
    });
}

bool PostSetTitle(std::string title) {
    return Tasks().Post([title = std::move(title)] {
        Message m;
        m.type = MessageType::Command;
        // Key 0 goes with the title text in the command message.
        m.key = 0;
        m.text = title;
        bool noFurtherProcessing = false;
        if (Callbacks().msgProc)
            Callbacks().msgProc(m, noFurtherProcessing);
    });
}

} // namespace framework
