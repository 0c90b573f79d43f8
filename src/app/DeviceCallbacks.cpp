// Device and frame callbacks. The fonts live from creation to destruction and only hear of
// loss and reset; the text sprite is made at every reset and given back at every loss.
#include "app/DeviceCallbacks.h"

#include "platform/framework/Framework.h"
#include "platform/gfx/Device.h"
#include "platform/os/MessageBox.h"

int g_nTickerFontHeight = 32;

namespace {

int g_nDeviceCapsFailures = 0;
bool g_bFirstDeviceSettings = true;

} // namespace

HRESULT CheckDeviceCaps(const framework::DeviceCaps& caps) {
    if (caps.MaxSimultaneousTextures >= 4)
        return S_OK;
    if (g_nDeviceCapsFailures++ == 0)
        os::AlertBox("Graphics card does not support 4 simultaneous textures!");
    return E_FAIL;
}

bool IsDeviceAcceptable(const framework::DeviceCaps& caps, bool /*windowed*/) {
    if (!caps.postPixelShaderBlending)
        return false;
    if (caps.PixelShaderVersion < framework::ShaderVersion(2, 0))
        return false;
    return CheckDeviceCaps(caps) == S_OK;
}

bool ModifyDeviceSettings(framework::DeviceSettings& settings, const framework::DeviceCaps& caps) {
    if (!caps.hardwareTransformAndLight ||
        caps.VertexShaderVersion < framework::ShaderVersion(2, 0))
        settings.behaviorFlags = framework::kCreateSoftwareVertexProcessing;
    if (g_bFirstDeviceSettings) {
        g_bFirstDeviceSettings = false;
        if (settings.deviceType == framework::DeviceType::Ref)
            framework::DisplaySwitchingToRefWarning();
    }
    settings.behaviorFlags |= framework::kCreateMultithreaded;
    return true;
}

HRESULT OnCreateDevice(gfx::Device& /*device*/, const framework::BackBufferDesc& /*backBuffer*/) {
    return S_OK;
}

HRESULT OnResetDevice(gfx::Device& device, const framework::BackBufferDesc& /*backBuffer*/) {
    device.SetRenderState(gfx::RenderState::ZEnable, 1);
    return S_OK;
}

void OnFrameMove(gfx::Device& /*device*/, double /*time*/, float /*elapsedTime*/) {}

void KeyboardProc(std::uint32_t /*key*/, bool /*keyDown*/, bool /*altDown*/) {}

void OnLostDevice() {}

void OnFrameRender(gfx::Device& device, double /*time*/, float /*elapsedTime*/) {
    device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0, 1.0f, 0);
    if (FAILED(device.BeginScene()))
        return;
    device.EndScene();
}

void OnDestroyDevice() {}
