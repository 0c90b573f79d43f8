// Device and frame callbacks. The fonts live from creation to destruction and only hear of
// loss and reset; the text sprite is made at every reset and given back at every loss.
#include "app/DeviceCallbacks.h"

#include "app/RemoteControl.h"
#include "database/Profile.h"
#include "engine/ChannelHealth.h"
#include "engine/VideoEngine.h"
#include "panel/DateTime.h"
#include "panel/Panel.h"
#include "panel/StatusBlock.h"
#include "panel/Ticker.h"
#include "platform/StringFormat.h"
#include "platform/framework/Framework.h"
#include "platform/gfx/Device.h"
#include "platform/os/MessageBox.h"
#include "platform/os/ServiceNotify.h"

std::unique_ptr<gfx::Font> g_pFont;
std::unique_ptr<gfx::Font> g_pFont2;
std::unique_ptr<gfx::TextSprite> g_pTextSprite;

namespace {

int g_nDeviceCapsFailures = 0;
bool g_bFirstDeviceSettings = true;
// The device between its creation and destruction: the lost callback hands it to the engine.
gfx::Device* g_pDevice = nullptr;

} // namespace

void BeginDeviceCallbacks() {
    g_nDeviceCapsFailures = 0;
    g_bFirstDeviceSettings = true;
}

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

namespace {

HRESULT CreateFont(gfx::Device& device, const char* face, int height,
                   std::unique_ptr<gfx::Font>& font) {
    std::string error;
    HRESULT hr = gfx::Font::Create(device, face, height, gfx::FW_BOLD, false, &font, &error);
    if (FAILED(hr))
        os::ErrorBox(FormatString("Cannot create the font \"%s\": %s", face, error.c_str()));
    return hr;
}

} // namespace

HRESULT OnCreateDevice(gfx::Device& device, const framework::BackBufferDesc& /*backBuffer*/) {
    g_pDevice = &device;
    HRESULT hr = g_DialogResourceManager.OnCreateDevice(device);
    if (SUCCEEDED(hr))
        hr = g_SettingsDialog.OnCreateDevice(device);
    if (SUCCEEDED(hr))
        hr = CreateFont(device, "Arial", 15, g_pFont);
    if (FAILED(hr))
        return hr;
    return CreateFont(device, "Vertana", g_nTickerFontHeight, g_pFont2);
}

HRESULT OnResetDevice(gfx::Device& device, const framework::BackBufferDesc& backBuffer) {
    g_pDevice = &device;
    HRESULT hr = g_DialogResourceManager.OnResetDevice();
    if (SUCCEEDED(hr))
        hr = g_SettingsDialog.OnResetDevice();
    if (FAILED(hr))
        return hr;
    if (g_pVideoEngine != nullptr) {
        hr = g_pVideoEngine->BuildChannels(device);
        if (FAILED(hr))
            return hr;
        // The stored volume, not full volume: a resize must not change what the operator set.
        g_pVideoEngine->ResumeChannels();
        os::NotifyServiceReady();
    }
    for (auto* font : {g_pFont.get(), g_pFont2.get()}) {
        HRESULT hr = font != nullptr ? font->OnResetDevice() : S_OK;
        if (FAILED(hr))
            return hr;
    }
    hr = gfx::TextSprite::Create(device, &g_pTextSprite);
    if (FAILED(hr))
        return hr;
    LayoutPanel(backBuffer.width, backBuffer.height);
    device.SetRenderState(gfx::RenderState::ZEnable, 1);
    return S_OK;
}

// Also while the ticker is not drawn, so it comes back at its running position. The panel's size
// is the back buffer's at the last reset.
void OnFrameMove(gfx::Device& /*device*/, double /*time*/, float /*elapsedTime*/) {
    AdvanceTicker(g_pFont2.get(), g_PanelDialog.GetWidth(), g_PanelDialog.GetHeight());
}

void KeyboardProc(std::uint32_t /*key*/, bool /*keyDown*/, bool /*altDown*/) {}

void OnLostDevice() {
    g_DialogResourceManager.OnLostDevice();
    g_SettingsDialog.OnLostDevice();
    if (g_pVideoEngine != nullptr && g_pDevice != nullptr)
        g_pVideoEngine->SaveAndRelease(*g_pDevice);
    if (g_pFont)
        g_pFont->OnLostDevice();
    if (g_pFont2)
        g_pFont2->OnLostDevice();
    g_pTextSprite.reset();
}

void OnFrameRender(gfx::Device& device, double /*time*/, float elapsedTime) {
    if (g_SettingsDialog.IsActive()) {
        g_SettingsDialog.OnRender(elapsedTime);
        return;
    }
    device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0, 1.0f, 0);
    if (FAILED(device.BeginScene()))
        return;
    if (g_pVideoEngine != nullptr) {
        g_pVideoEngine->Render(device);
        PlayerChannelHealth().Watch(*g_pVideoEngine);
    }
    if (g_bPanelVisible) {
        DrawStatus(g_pFont.get(), g_pTextSprite.get());
        RenderPanel(elapsedTime);
    } else {
        if (g_bTickerVisible)
            DrawTicker(g_pFont2.get(), g_pTextSprite.get());
        if (g_bTimeVisible)
            DrawDateTime(g_pFont2.get(), g_pTextSprite.get());
    }
    device.EndScene();
}

void OnDestroyDevice() {
    // No statement may run after the save: it would be answered "OK" and lost.
    StopControlSocket();
    SaveProfile();
    g_pDevice = nullptr;
    g_pFont.reset();
    g_pFont2.reset();
    g_DialogResourceManager.OnDestroyDevice();
    g_SettingsDialog.OnDestroyDevice();
}
