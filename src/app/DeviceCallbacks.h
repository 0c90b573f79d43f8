// The program's answers to the framework's device and frame callbacks: which devices it accepts,
// how it adjusts their settings, what it makes and gives back at creation, reset, loss and
// destruction (and so what survives a reset), and what a frame draws in which order.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/framework/Callbacks.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextSprite.h"

// Null while no device exists. The fonts live from creation to destruction; the sprite from each
// reset to the next loss.
extern std::unique_ptr<gfx::Font> g_pFont;  // "Arial", 15, bold: status and panel texts
extern std::unique_ptr<gfx::Font> g_pFont2; // "Vertana", g_nTickerFontHeight: ticker, date line
extern std::unique_ptr<gfx::TextSprite> g_pTextSprite;

// A run begins: what the callbacks say once a run (the capability failure, the software
// renderer's notice) may be said again.
void BeginDeviceCallbacks();

bool IsDeviceAcceptable(const framework::DeviceCaps& caps, bool windowed);
bool ModifyDeviceSettings(framework::DeviceSettings& settings, const framework::DeviceCaps& caps);
HRESULT OnCreateDevice(gfx::Device& device, const framework::BackBufferDesc& backBuffer);
HRESULT OnResetDevice(gfx::Device& device, const framework::BackBufferDesc& backBuffer);
void OnFrameMove(gfx::Device& device, double time, float elapsedTime);
void KeyboardProc(std::uint32_t key, bool keyDown, bool altDown);
void OnLostDevice();
void OnFrameRender(gfx::Device& device, double time, float elapsedTime);
void OnDestroyDevice();

// The graphics capabilities the player needs beyond the device check: four simultaneous
// textures. Tells the operator once a run, however many devices are tried.
HRESULT CheckDeviceCaps(const framework::DeviceCaps& caps);
