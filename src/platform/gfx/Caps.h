// What the GL context offers, in the terms of Direct3D 9 device capabilities.
#pragma once

#include <string>

#include "platform/result.h"

namespace gfx {

enum class DeviceType { Hal = 1, Ref = 2 };

// D3DPS_VERSION / D3DVS_VERSION encoding.
constexpr unsigned ShaderVersion(unsigned major, unsigned minor) {
    return 0xFFFF0000u | major << 8 | minor;
}

struct Caps {
    DeviceType deviceType = DeviceType::Hal; // Ref for a software renderer (llvmpipe, softpipe)
    int MaxSimultaneousTextures = 0;         // GL_MAX_TEXTURE_IMAGE_UNITS
    unsigned PixelShaderVersion = 0;         // 2.0 with GLSL 3.30 or better, else 0
    unsigned VertexShaderVersion = 0;        // likewise
    bool hardwareTransformAndLight = true;   // shaders run the transform on every GL device
    bool dynamicTextures = true;             // textures can be rewritten every frame
    bool persistentMapping = false;          // GL 4.4 or ARB_buffer_storage
    int glMajor = 0;
    int glMinor = 0;
    int glslMajor = 0;
    int glslMinor = 0;
    std::string renderer; // GL_RENDERER
    std::string version;  // GL_VERSION
};

// Window thread, with a current GL context.
HRESULT QueryCaps(Caps* out);

} // namespace gfx
