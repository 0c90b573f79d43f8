// Texture creation in the GL formats that stand for the Direct3D ones, locking and upload.
#include "platform/gfx/Texture.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/Surface.h"

namespace gfx {

namespace {

// Pairs a GL texture with staging memory that callers fill through LockRect and UnlockRect; Upload
// then binds the texture and moves the content in. Render targets have no staging: they refuse
// locks, and their Upload only binds. A lost device takes the GL objects, while the description
// and the Surface object stay, so OnResetDevice can build the same texture again through
// CreateGlObjects, the function Create uses as well.
struct GlFormat {
    GLint internalFormat;
    GLenum format;
    GLenum type;
    int bytesPerTexel;
};

// The internal format, the upload format and the texel size must agree: CreateGlObjects derives
// the staging pitch from the size, and Upload passes the same format and type to GL.
GlFormat GlFormatOf(Format format) {
    if (format == Format::A8L8) {
        return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2};
    }
    return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4};
}

void SetSwizzle(Format format) {
    // A8L8 reads (L, A, L, A); X8R8G8B8 has no alpha, so it reads 1 as Direct3D does.
    const GLint swizzle[4] = {GL_RED, GL_GREEN, format == Format::A8L8 ? GL_RED : GL_BLUE,
                              format == Format::A8L8 ? GL_GREEN : GL_ONE};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

} // namespace

Texture::Texture(Device& device, int width, int height, Usage usage, Format format)
    : device_(device), desc_{format, usage, width, height} {}

// The device keeps bare pointers to the bound textures and uploads each of them at every draw: a
// destroyed texture must not stay bound (the effect rebinds only the samplers a pass reads).
Texture::~Texture() {
    for (int unit = 0; unit < Device::kMaxSamplers; ++unit) {
        if (device_.GetTexture(unit) == this) {
            device_.SetTexture(unit, nullptr);
        }
    }
}

HRESULT Texture::Create(Device& device, int width, int height, int levels, Usage usage,
                        Format format, std::unique_ptr<Texture>* out) {
    if (out == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    out->reset();
    if (width <= 0 || height <= 0 || levels != 1) {
        return D3DERR_INVALIDCALL;
    }
    if (device.IsLost()) {
        return D3DERR_DEVICELOST;
    }
    std::unique_ptr<Texture> texture(new Texture(device, width, height, usage, format));
    const HRESULT hr = texture->CreateGlObjects();
    if (FAILED(hr)) {
        return hr;
    }
    *out = std::move(texture);
    return S_OK;
}

HRESULT Texture::CreateGlObjects() {
    // A live GL name means there is nothing to rebuild, so a reset without a loss changes nothing.
    if (texture_) {
        return S_OK;
    }
    const GlFormat gl = GlFormatOf(desc_.format);
    GLuint name = 0;
    glGenTextures(1, &name);
    texture_.reset(name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Only level 0 exists. With GL's default maximum level and mipmapping filter the texture would
    // be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    SetSwizzle(desc_.format);
    // Empties the queue of earlier errors, so that the check after glTexImage2D sees only that
    // call's failure.
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, gl.internalFormat, desc_.width, desc_.height, 0, gl.format,
                 gl.type, nullptr);
    const bool failed = glGetError() != GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, 0);
    if (failed) {
        texture_.reset();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    // Made once and kept across a loss, so pointers from GetSurfaceLevel stay valid as long as the
    // texture lives.
    if (!surface_) {
        surface_ =
            std::make_unique<Surface>(Surface::Kind::TextureLevel, this, desc_.width, desc_.height);
    }
    if (desc_.usage == Usage::RenderTarget) {
        return S_OK;
    }
    // Dynamic textures take a new frame every frame: the mapped buffer is the fast way in.
    const bool persistent = desc_.usage == Usage::Dynamic && device_.GetCaps().persistentMapping;
    // Rows have no padding: an A8L8 texture 100 texels wide has a pitch of 200 bytes.
    const HRESULT hr = staging_.Create(desc_.width * gl.bytesPerTexel, desc_.height, persistent);
    if (FAILED(hr)) {
        // Without its staging the texture is given up, so the early return at the top does not
        // take it for finished and a later call tries again.
        texture_.reset();
    }
    return hr;
}

HRESULT Texture::GetLevelDesc(int level, SurfaceDesc* out) const {
    if (out == nullptr || level != 0) {
        return D3DERR_INVALIDCALL;
    }
    *out = desc_;
    return S_OK;
}

HRESULT Texture::LockRect(int level, LockedRect* out, unsigned flags) {
    if (level != 0 || desc_.usage == Usage::RenderTarget) {
        return D3DERR_INVALIDCALL;
    }
    return staging_.Lock(out, flags);
}

HRESULT Texture::UnlockRect(int level) {
    if (level != 0 || desc_.usage == Usage::RenderTarget) {
        return D3DERR_INVALIDCALL;
    }
    return staging_.Unlock();
}

HRESULT Texture::GetSurfaceLevel(int level, Surface** out) {
    if (out == nullptr || level != 0 || !surface_) {
        return D3DERR_INVALIDCALL;
    }
    *out = surface_.get();
    return S_OK;
}

HRESULT Texture::Upload() {
    if (!texture_) {
        return D3DERR_DEVICELOST;
    }
    // The staging uploads into whatever is bound to GL_TEXTURE_2D, so the bind comes first. The
    // texture unit is the one the caller made active.
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    if (desc_.usage == Usage::RenderTarget) {
        return S_OK;
    }
    const GlFormat gl = GlFormatOf(desc_.format);
    return staging_.Upload(desc_.width, desc_.height, gl.format, gl.type);
}

void Texture::OnLostDevice() {
    if (surface_) {
        // A kept framebuffer would still refer to the old GL name; once released, the next
        // BindFramebuffer attaches the new one.
        surface_->ReleaseFramebuffer();
    }
    staging_.Destroy();
    texture_.reset();
}

HRESULT Texture::OnResetDevice() {
    return CreateGlObjects();
}

} // namespace gfx
