// What the framework tells the device callbacks about the graphics device: its capabilities (the
// graphics layer's, plus what the device check needs besides), the settings it is about to be
// created with, and the back buffer it draws to.
#pragma once

#include "platform/gfx/Caps.h"

namespace framework {

using gfx::DeviceType;
using gfx::ShaderVersion;

// Behaviour flags of a device, with the old platform's values.
constexpr unsigned kCreateMultithreaded = 0x04;
constexpr unsigned kCreateSoftwareVertexProcessing = 0x20;
constexpr unsigned kCreateHardwareVertexProcessing = 0x40;

struct DeviceCaps : gfx::Caps {
    int adapterOrdinal = 0;
    bool postPixelShaderBlending = false; // blending into an RGBA8 render target works
};

struct DeviceSettings {
    int adapter = 0;
    DeviceType deviceType = DeviceType::Hal;
    unsigned behaviorFlags = kCreateHardwareVertexProcessing;
    bool windowed = true;
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    bool vsync = true;
};

struct BackBufferDesc {
    int width = 0;
    int height = 0;
};

} // namespace framework
