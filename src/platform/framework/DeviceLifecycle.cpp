// The device life cycle in the old framework's order: created -> reset, then lost -> reset for
// every change of back-buffer size or full-screen state, and lost -> destroyed at the end. Each
// callback that succeeded is owed its counterpart; a failed create or reset still gets it, so
// whatever the callback made before failing is given back while the context exists.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/StringFormat.h"
#include "platform/framework/FrameworkState.h"

namespace framework::detail {

namespace {

void UpdateBackBuffer() {
    auto& s = GetState();
    s.window.ClientSize(s.backBuffer.width, s.backBuffer.height);
    s.settings.backBufferWidth = s.backBuffer.width;
    s.settings.backBufferHeight = s.backBuffer.height;
    s.settings.windowed = !s.window.IsFullScreen();
    s.stats.Refresh(s.backBuffer.width, s.backBuffer.height, s.settings.vsync);
}

} // namespace

HRESULT CreateDeviceObjects() {
    auto& s = GetState();
    UpdateBackBuffer();
    HRESULT hr = gfx::Device::Create(s.backBuffer.width, s.backBuffer.height, &s.device);
    if (FAILED(hr)) {
        Fail(kExitCreatingDevice,
             FormatString("The graphics device could not be created (hr=0x%x).",
                          static_cast<unsigned>(hr)));
        return hr;
    }
    hr = Callbacks().deviceCreated ? Callbacks().deviceCreated(*s.device, s.backBuffer) : S_OK;
    s.objectsCreated = true;
    if (FAILED(hr)) {
        Fail(kExitCreatingDevice,
             FormatString("The graphics device objects could not be created (hr=0x%x).",
                          static_cast<unsigned>(hr)));
        DestroyDeviceObjects();
    }
    return hr;
}

HRESULT ResetDeviceObjects() {
    auto& s = GetState();
    UpdateBackBuffer();
    HRESULT hr = s.device->OnResetDevice(s.backBuffer.width, s.backBuffer.height);
    if (SUCCEEDED(hr) && Callbacks().deviceReset)
        hr = Callbacks().deviceReset(*s.device, s.backBuffer);
    s.objectsReset = true;
    if (FAILED(hr)) {
        Fail(kExitResettingDevice, FormatString("The graphics device could not be reset (hr=0x%x).",
                                                static_cast<unsigned>(hr)));
        LoseDeviceObjects();
        DestroyDeviceObjects();
        s.quit = true;
    }
    return hr;
}

void LoseDeviceObjects() {
    auto& s = GetState();
    if (!s.objectsReset)
        return;
    s.objectsReset = false;
    if (Callbacks().deviceLost)
        Callbacks().deviceLost();
    s.device->OnLostDevice();
}

void DestroyDeviceObjects() {
    auto& s = GetState();
    if (s.objectsCreated) {
        s.objectsCreated = false;
        if (Callbacks().deviceDestroyed)
            Callbacks().deviceDestroyed();
    }
    s.device.reset();
}

void ApplyWindowChange() {
    auto& s = GetState();
    s.resetPending = false;
    s.resetNow = false;
    if (!s.device)
        return;
    int width = 0, height = 0;
    s.window.ClientSize(width, height);
    if (width == s.backBuffer.width && height == s.backBuffer.height &&
        s.window.IsFullScreen() == !s.settings.windowed)
        return;
    if (width <= 0 || height <= 0)
        return; // minimised: wait for a real size
    LoseDeviceObjects();
    std::string error;
    if (!s.window.MatchSurface(error)) {
        Fail(kExitResettingDevice, "The window could not take its new size: " + error);
        DestroyDeviceObjects();
        s.quit = true;
        return;
    }
    ResetDeviceObjects();
}

void ApplyCursorSettings() {
    auto& s = GetState();
    const bool fullScreen = s.window.IsFullScreen();
    SDL_ShowCursor(!fullScreen || s.showCursorWhenFullScreen ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetWindowGrab(s.window.Get(),
                      fullScreen && s.clipCursorWhenFullScreen ? SDL_TRUE : SDL_FALSE);
}

} // namespace framework::detail
