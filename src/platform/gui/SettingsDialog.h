// The device settings dialog's place in the program: initialised with the resource manager and
// given the device hooks and messages like the old one, but never active: the device is chosen by
// the command line, so there is no dialog to show. Window thread only.
#pragma once

#include "platform/framework/Message.h"
#include "platform/result.h"

namespace gfx {
class Device;
}

namespace gui {

class ResourceManager;

class SettingsDialog {
public:
    // It draws nothing, so it keeps nothing of the manager.
    void Init(ResourceManager*) {}
    bool IsActive() const { return false; }
    bool MsgProc(const framework::Message&) { return false; }
    HRESULT OnRender(float) { return S_OK; }

    HRESULT OnCreateDevice(gfx::Device&) { return S_OK; }
    HRESULT OnResetDevice() { return S_OK; }
    void OnLostDevice() {}
    void OnDestroyDevice() {}
};

} // namespace gui
