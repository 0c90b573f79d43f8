// The graphics layer's capabilities, and whether an RGBA8 render target takes blending (what the
// old platform asked of the back-buffer format).
#include "platform/framework/DeviceCaps.h"

#include <epoxy/gl.h>

#include "platform/gfx/GlObject.h"

namespace framework {
namespace {

// A complete framebuffer with an RGBA8 colour attachment is what GL offers for blending into it.
bool RenderTargetTakesBlending() {
    GLint oldFramebuffer = 0, oldTexture = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &oldFramebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTexture);
    GLuint name = 0;
    glGenTextures(1, &name);
    gfx::GlTexture texture(name);
    glGenFramebuffers(1, &name);
    gfx::GlFramebuffer framebuffer(name);
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer.get());
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.get(),
                           0);
    const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(oldTexture));
    return complete;
}

} // namespace

HRESULT QueryDeviceCaps(int adapterOrdinal, DeviceCaps* out) {
    DeviceCaps caps;
    const HRESULT hr = gfx::QueryCaps(&caps);
    if (FAILED(hr))
        return hr;
    caps.adapterOrdinal = adapterOrdinal;
    caps.postPixelShaderBlending = RenderTargetTakesBlending();
    *out = std::move(caps);
    return S_OK;
}

} // namespace framework
