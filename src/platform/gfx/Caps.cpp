// Device capabilities read from the current GL context.
#include "platform/gfx/Caps.h"

#include <epoxy/gl.h>

#include <cstdio>

namespace gfx {

namespace {

// Asks the current GL context for its strings and limits and turns them into Direct3D 9 style
// capabilities. QueryCaps fills a local Caps and hands it over only at the end, so a failure
// leaves the caller's copy as it was. A string GL does not give becomes an empty one.
std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

// llvmpipe, softpipe and swrast rasterise on the processor: Direct3D's reference device.
bool IsSoftwareRenderer(const std::string& renderer) {
    // A substring is enough, as renderer strings carry more than the bare name.
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (renderer.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

HRESULT QueryCaps(Caps* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    Caps caps;
    caps.renderer = GlString(GL_RENDERER);
    caps.version = GlString(GL_VERSION);
    // glGetString gives null without a current context, which shows here as an empty version.
    if (caps.version.empty()) {
        return D3DERR_NOTAVAILABLE;
    }
    glGetIntegerv(GL_MAJOR_VERSION, &caps.glMajor);
    glGetIntegerv(GL_MINOR_VERSION, &caps.glMinor);
    const std::string glsl = GlString(GL_SHADING_LANGUAGE_VERSION);
    // "4.60 NVIDIA" reads as 4 and 60; a half-read version is set back to 0.0.
    if (std::sscanf(glsl.c_str(), "%d.%d", &caps.glslMajor, &caps.glslMinor) != 2) {
        caps.glslMajor = caps.glslMinor = 0;
    }
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &caps.MaxSimultaneousTextures);
    // 3.30 gives 3 * 100 + 30 = 330.
    const bool glsl330 = caps.glslMajor * 100 + caps.glslMinor >= 330;
    caps.PixelShaderVersion = glsl330 ? ShaderVersion(2, 0) : 0;
    caps.VertexShaderVersion = glsl330 ? ShaderVersion(2, 0) : 0;
    caps.deviceType = IsSoftwareRenderer(caps.renderer) ? DeviceType::Ref : DeviceType::Hal;
    caps.persistentMapping =
        caps.glMajor * 10 + caps.glMinor >= 44 || epoxy_has_gl_extension("GL_ARB_buffer_storage");
    *out = std::move(caps);
    return S_OK;
}

} // namespace gfx
