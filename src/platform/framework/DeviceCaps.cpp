// GL capabilities standing in for the old device caps: texture image units, the shading language
// version, software or hardware rasterizer, and whether an RGBA8 render target takes blending.
#include "platform/framework/DeviceCaps.h"

#include <cstdio>

#include <epoxy/gl.h>

namespace framework {
namespace {

std::string GlString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s != nullptr ? s : "";
}

// "4.50" or "3.30 NVIDIA via Cg" -> 450, 330.
int ParseGlslVersion(const std::string& text) {
    int major = 0, minor = 0;
    if (std::sscanf(text.c_str(), "%d.%d", &major, &minor) != 2)
        return 0;
    return major * 100 + (minor < 10 ? minor * 10 : minor);
}

// Blending into an RGBA8 colour attachment: a complete framebuffer with one is what GL offers.
bool RenderTargetTakesBlending() {
    GLuint texture = 0, framebuffer = 0;
    GLint oldFramebuffer = 0, oldTexture = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &oldFramebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTexture);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(oldTexture));
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    return complete;
}

} // namespace

bool IsSoftwareRenderer(const std::string& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (renderer.find(name) != std::string::npos)
            return true;
    return false;
}

DeviceCaps QueryDeviceCaps(int adapterOrdinal) {
    DeviceCaps caps;
    caps.adapterOrdinal = adapterOrdinal;
    caps.renderer = GlString(GL_RENDERER);
    caps.version = GlString(GL_VERSION);
    caps.glslVersion = ParseGlslVersion(GlString(GL_SHADING_LANGUAGE_VERSION));
    caps.deviceType = IsSoftwareRenderer(caps.renderer) ? DeviceType::Ref : DeviceType::Hal;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &caps.MaxSimultaneousTextures);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &caps.maxTextureSize);
    const unsigned shaderVersion = caps.glslVersion >= 330 ? ShaderVersion(2, 0) : 0;
    caps.PixelShaderVersion = shaderVersion;
    caps.VertexShaderVersion = shaderVersion;
    caps.postPixelShaderBlending = RenderTargetTakesBlending();
    return caps;
}

} // namespace framework
