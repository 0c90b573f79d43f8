// The framework's one state, shared by its implementation files (not a public header). Window
// thread only, except tasks, whose queue has its own lock.
#pragma once

#include <memory>

#include "platform/framework/Callbacks.h"
#include "platform/framework/FramePacer.h"
#include "platform/framework/FrameStats.h"
#include "platform/framework/Framework.h"
#include "platform/framework/Screenshot.h"
#include "platform/framework/TaskQueue.h"
#include "platform/framework/Window.h"
#include "platform/gfx/Device.h"

namespace framework::detail {

struct CallbackSet {
    DeviceCreatedCallback deviceCreated;
    DeviceResetCallback deviceReset;
    DeviceLostCallback deviceLost;
    DeviceDestroyedCallback deviceDestroyed;
    MsgProcCallback msgProc;
    KeyboardCallback keyboard;
    FrameCallback frameRender;
    FrameCallback frameMove;
};

struct State {
    Options options;
    bool handleDefaultHotkeys = true;
    bool showMsgBoxOnError = true;
    bool handleAltEnter = true;
    bool videoStarted = false;

    Window window;
    std::unique_ptr<gfx::Device> device;
    DeviceCaps caps;
    DeviceSettings settings;
    BackBufferDesc backBuffer;
    bool objectsCreated = false; // the created callback succeeded; destroyed is owed
    bool objectsReset = false;   // the reset callback succeeded; lost is owed

    int windowedWidth = 0; // the window's size before it went full screen
    int windowedHeight = 0;
    bool showCursorWhenFullScreen = true;
    bool clipCursorWhenFullScreen = true;

    // A size or full-screen change waits until no further change came for a moment.
    bool resetPending = false;
    bool resetNow = false; // a full-screen switch: no settling
    double lastChangeTime = 0;

    double startTime = 0;
    double time = 0;
    float elapsedTime = 0;
    bool quit = false;
    bool framePending = false; // drawn, not yet shown (--screenshot keeps it back a moment)
    int exitCode = 0;
    FrameStats stats;
    FramePacer pacer;
    Screenshot screenshot;
};

CallbackSet& Callbacks();
State& GetState();
TaskQueue& Tasks();
// Seconds on the framework's clock.
double ClockNow();

// Reports a framework failure (error box when asked for at Init) and records the exit code.
void Fail(int exitCode, const std::string& text);

// Device life cycle (DeviceLifecycle.cpp).
HRESULT CreateDeviceObjects();
HRESULT ResetDeviceObjects();
void LoseDeviceObjects();
void DestroyDeviceObjects();
// Lost -> reset for the window's current size and full-screen state, if either changed.
void ApplyWindowChange();
void ApplyCursorSettings();

} // namespace framework::detail
