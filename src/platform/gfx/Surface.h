// A surface the device can draw into or read: level 0 of a texture, the back buffer, or the back
// buffer's depth-stencil buffer. Owned by its texture or by the device; callers hold plain
// pointers.
#pragma once

#include "platform/gfx/GlObject.h"
#include "platform/gfx/Types.h"
#include "platform/result.h"

namespace gfx {

class Texture;

class Surface {
public:
    enum class Kind { TextureLevel, BackBuffer, DepthStencil };

    Surface(Kind kind, Texture* texture, int width, int height);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HRESULT GetDesc(SurfaceDesc* out) const;
    Kind GetKind() const { return kind_; }
    Texture* GetTexture() const { return texture_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Window thread: binds the framebuffer that draws into this surface, made on first use for a
    // texture level. D3DERR_INVALIDCALL when there is none.
    HRESULT BindFramebuffer();
    // The back buffer's framebuffer, owned by the device; 0 while the device is lost.
    void SetDeviceFramebuffer(GLuint framebuffer) { deviceFramebuffer_ = framebuffer; }
    // Window thread: gives back the framebuffer; harmless when repeated.
    void ReleaseFramebuffer();
    // The back buffer's size follows the window.
    void Resize(int width, int height);

private:
    Kind kind_;
    Texture* texture_;
    int width_;
    int height_;
    GlFramebuffer framebuffer_;
    GLuint deviceFramebuffer_ = 0;
};

} // namespace gfx
