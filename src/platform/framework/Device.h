// What the framework tells the device callbacks about the graphics device: its capabilities (GL's
// in place of the old platform's caps), the settings it is about to be created with, and the back
// buffer it draws to.
#pragma once

#include <string>

namespace framework {

enum class DeviceType {
    Hal, // a hardware renderer
    Ref, // a software renderer (llvmpipe, softpipe, swrast)
};

// Behaviour flags of a device, with the old platform's values.
constexpr unsigned kCreateMultithreaded = 0x04;
constexpr unsigned kCreateSoftwareVertexProcessing = 0x20;
constexpr unsigned kCreateHardwareVertexProcessing = 0x40;

// Shader versions encoded as the old platform encoded them (0xFFFF0200 for 2.0).
constexpr unsigned ShaderVersion(unsigned major, unsigned minor) {
    return 0xFFFF0000u | major << 8 | minor;
}

struct DeviceCaps {
    int adapterOrdinal = 0;
    DeviceType deviceType = DeviceType::Hal;
    int MaxSimultaneousTextures = 0;  // texture image units of the fragment stage
    unsigned PixelShaderVersion = 0;  // 2.0 with GLSL 3.30 or better, else 0
    unsigned VertexShaderVersion = 0; // likewise
    // Shaders do the transform on every GL device, the software renderers included.
    bool hardwareTransformAndLight = true;
    bool postPixelShaderBlending = false; // blending into an RGBA8 render target works
    int maxTextureSize = 0;
    std::string renderer; // GL_RENDERER
    std::string version;  // GL_VERSION
    int glslVersion = 0;  // 330, 450, ...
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
