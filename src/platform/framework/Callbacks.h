// The callbacks through which the framework drives the program, in the old framework's set and
// order: device acceptable, modify settings, created, reset, (frames), lost, destroyed; and the
// window-message and keyboard callbacks. All run on the window thread.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/framework/Device.h"
#include "platform/framework/Message.h"
#include "platform/result.h"

namespace gfx {
class Device;
}

namespace framework {

using IsDeviceAcceptableCallback = std::function<bool(const DeviceCaps& caps, bool windowed)>;
// Returns false to refuse the device.
using ModifyDeviceSettingsCallback =
    std::function<bool(DeviceSettings& settings, const DeviceCaps& caps)>;
using DeviceCreatedCallback =
    std::function<HRESULT(gfx::Device& device, const BackBufferDesc& backBuffer)>;
using DeviceResetCallback = DeviceCreatedCallback;
using DeviceLostCallback = std::function<void()>;
using DeviceDestroyedCallback = std::function<void()>;
// time: application seconds (GetTime); elapsedTime: seconds since the previous frame.
using FrameCallback = std::function<void(gfx::Device& device, double time, float elapsedTime)>;
// Set noFurtherProcessing to keep the framework's own handling (resets, default keys) away.
using MsgProcCallback = std::function<void(const Message& message, bool& noFurtherProcessing)>;
using KeyboardCallback = std::function<void(std::uint32_t key, bool keyDown, bool altDown)>;

void SetCallbackDeviceCreated(DeviceCreatedCallback callback);
void SetCallbackDeviceReset(DeviceResetCallback callback);
void SetCallbackDeviceLost(DeviceLostCallback callback);
void SetCallbackDeviceDestroyed(DeviceDestroyedCallback callback);
void SetCallbackMsgProc(MsgProcCallback callback);
void SetCallbackKeyboard(KeyboardCallback callback);
void SetCallbackFrameRender(FrameCallback callback);
void SetCallbackFrameMove(FrameCallback callback);

} // namespace framework
