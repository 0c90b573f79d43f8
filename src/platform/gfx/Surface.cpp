// Surfaces: their description and the framebuffer that draws into a texture level.
#include "platform/gfx/Surface.h"

#include "platform/gfx/Texture.h"

namespace gfx {

// Describes a drawing target and binds the framebuffer that draws into it. The back buffer uses
// the name given to SetDeviceFramebuffer; a texture level makes its own on the first
// BindFramebuffer and keeps it until ReleaseFramebuffer, after which the next bind makes one from
// the texture's current GL name.
Surface::Surface(Kind kind, Texture* texture, int width, int height)
    : kind_(kind), texture_(texture), width_(width), height_(height) {}

HRESULT Surface::GetDesc(SurfaceDesc* out) const {
    if (out == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (texture_ != nullptr) {
        return texture_->GetLevelDesc(0, out);
    }
    *out = {Format::X8R8G8B8, Usage::RenderTarget, width_, height_};
    return S_OK;
}

HRESULT Surface::BindFramebuffer() {
    if (kind_ == Kind::BackBuffer) {
        if (deviceFramebuffer_ == 0) {
            return D3DERR_INVALIDCALL;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, deviceFramebuffer_);
        return S_OK;
    }
    // The kind is tested before texture_ is used; a depth-stencil surface is turned away here as
    // well.
    if (kind_ != Kind::TextureLevel || texture_->GlName() == 0) {
        return D3DERR_INVALIDCALL;
    }
    if (!framebuffer_) {
        GLuint name = 0;
        glGenFramebuffers(1, &name);
        framebuffer_.reset(name);
        glBindFramebuffer(GL_FRAMEBUFFER, name);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               texture_->GlName(), 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Nothing incomplete is kept: with the handle empty again, the next call starts over.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            framebuffer_.reset();
            return D3DERR_INVALIDCALL;
        }
        return S_OK;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
    return S_OK;
}

void Surface::ReleaseFramebuffer() {
    framebuffer_.reset();
}

void Surface::Resize(int width, int height) {
    width_ = width;
    height_ = height;
}

} // namespace gfx
