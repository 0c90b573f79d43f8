// The application framework: one window, its graphics device and their life cycle, the main loop,
// application time and statistics, full screen and cursor, the default keys, and tasks posted from
// other threads. One framework a process, as the old one was; everything here runs on the window
// thread except PostTask, PostCopyData, PostSetTitle and PostClose, which any thread may call.
#pragma once

#include <functional>
#include <string>

#include "platform/framework/Callbacks.h"
#include "platform/framework/Options.h"

namespace framework {

// Exit codes of the framework (GetExitCode), besides 0 for a normal end.
constexpr int kExitNoVideo = 10;  // SDL video could not start
constexpr int kExitNoWindow = 11; // the window could not be made
constexpr int kExitNoAcceptableDevice = 12;
constexpr int kExitCreatingDevice = 13;  // the context failed or a create callback failed
constexpr int kExitResettingDevice = 14; // a reset callback failed
constexpr int kExitScreenshot = 15;      // --screenshot could not be written

// Message boxes for the whole run: interactive through SDL, or lines on standard error with
// --headless. Init does this too; call it earlier for boxes shown before Init.
void SetupMessageBoxes(const Options& options);

// Set before Init: true when the player runs inside a host program, which owns the process's
// signals; SDL then installs no handlers for SIGINT and SIGTERM.
void SetHostOwnsSignals(bool hostOwnsSignals);

// On the thread that ran the main loop, once the run is over: gives back what SDL keeps for this
// thread (its error text among it), so a host's thread that ran the player may end without
// leaving that behind. SDL video itself stays up for a later run.
void ReleaseThreadState();

// Starts the framework with the parsed switches. handleDefaultHotkeys: Esc closes the window;
// showMsgBoxOnError: failures of the framework are reported through the error box; handleAltEnter:
// Alt+Enter toggles full screen. Also installs the interactive message boxes.
HRESULT Init(const Options& options, bool handleDefaultHotkeys = true,
             bool showMsgBoxOnError = true, bool handleAltEnter = true);

// Makes the (hidden) window at x, y; --startx/--starty win over them.
HRESULT CreateWindow(const std::string& title, int x, int y);

// Creates the device for a width x height back buffer (the switches --width, --height,
// --windowed, --fullscreen, --vsync, --adapter win), asks the two choice callbacks, then runs the
// created and reset callbacks and shows the window.
HRESULT CreateDevice(int adapter, bool windowed, int width, int height,
                     IsDeviceAcceptableCallback isDeviceAcceptable,
                     ModifyDeviceSettingsCallback modifyDeviceSettings);

// Runs frames until the window is closed, an ending signal arrives (os/ShutdownSignals.h) or
// --frames are done; then writes --screenshot and the --frames line (when a frame was drawn),
// runs the lost and destroyed callbacks and closes the window. Returns GetExitCode().
int MainLoop();

// Tells the operator that the device is a software renderer and will be slow: a line on standard
// error and a pending notice for the feedback line (os::Notice), never a box to press.
void DisplaySwitchingToRefWarning();

// Ends the main loop after the current frame, as closing the window does.
void CloseWindow();
// Any thread: close the window as Esc does, between two frames (the message callback sees the
// close message first). False when no main loop will run it.
bool PostClose();

HRESULT ToggleFullScreen();
// The mode the device was last reset for.
bool IsWindowed();
// The window's mode now: a toggle changes it at once, the device follows at the next reset.
bool IsFullScreen();
void SetCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen);
void SetWindowTitle(const std::string& title);
// Outer position and size of the window in screen coordinates.
void GetWindowRect(int& left, int& top, int& width, int& height);
BackBufferDesc GetBackBufferDesc();
// The device between its creation and its destruction, else null.
gfx::Device* GetDevice();
const DeviceSettings& GetDeviceSettings();

// Application time in seconds since the framework started, from the clock (the steady clock
// unless a test sets another). Elapsed time: of the last frame.
double GetTime();
float GetElapsedTime();
float GetFPS();
// "renderer: ..., software renderer" and "60.00 fps, 16.7 ms a frame (1024x768), vsync on"
// (without the rate: from "16.7 ms" on); refreshed about once a second, valid until the next frame.
const char* GetDeviceStats();
const char* GetFrameStats(bool includeFps = true);
// Text appended (after a blank) to the --frames summary line, asked for once when it is printed.
void SetSummarySuffix(std::function<std::string()> suffix);
long GetFrameCount();

int GetExitCode();

// The clock behind GetTime and the settling of resizes, in seconds; null restores the steady
// clock. Set before Init.
using Clock = std::function<double()>;
void SetClock(Clock clock);

// Any thread: run task on the window thread between two frames. False when no main loop will run
// it any more (the framework has ended); the task is then dropped.
bool PostTask(std::function<void()> task);
// Any thread: hand a copy-data message with these bytes, or a title command, to the message
// callback on the window thread.
bool PostCopyData(std::string bytes);
bool PostSetTitle(std::string title);

} // namespace framework
