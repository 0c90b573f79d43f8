// A 2D texture with one level: GL texture on the window thread, CPU-visible staging memory that any
// thread may lock. Streaming threads write frames into the staging memory; the window thread
// uploads what changed before the texture is sampled (Device does it when it binds the texture).
//
// Threads: Create, Upload, OnLostDevice, OnResetDevice and the destructor run on the window thread.
// GetLevelDesc, LockRect and UnlockRect may run on any thread. The staging memory and its state are
// guarded by the texture's own mutex, held from LockRect to UnlockRect (lock order: the caller's
// channel lock, then this one).
#pragma once

#include <memory>

#include "platform/gfx/GlObject.h"
#include "platform/gfx/PixelStaging.h"
#include "platform/gfx/Types.h"
#include "platform/result.h"

namespace gfx {

class Device;
class Surface;

class Texture {
public:
    // levels must be 1. Usage::RenderTarget makes a texture the device can draw into (no locking).
    // Window thread.
    static HRESULT Create(Device& device, int width, int height, int levels, Usage usage,
                          Format format, std::unique_ptr<Texture>* out);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Any thread.
    HRESULT GetLevelDesc(int level, SurfaceDesc* out) const;
    // Any thread. Hands out staging memory for the whole level, rows top first. Without
    // LOCK_DISCARD the memory holds the texture's current content. Render targets cannot be locked.
    HRESULT LockRect(int level, LockedRect* out, unsigned flags);
    // Any thread: the written content is uploaded before the texture is next sampled.
    HRESULT UnlockRect(int level);

    // Window thread: level 0 as a surface (owned by the texture, valid while it lives).
    HRESULT GetSurfaceLevel(int level, Surface** out);
    // Window thread: binds the texture to the active unit and moves staged changes into it.
    HRESULT Upload();
    // Window thread: gives back the GL objects / makes them again (content after a reset: black,
    // or the last staged content for lockable textures). Both are harmless when repeated.
    void OnLostDevice();
    HRESULT OnResetDevice();

    GLuint GlName() const { return texture_.get(); }
    Device& GetDevice() const { return device_; }

private:
    Texture(Device& device, int width, int height, Usage usage, Format format);
    HRESULT CreateGlObjects();

    Device& device_;
    const SurfaceDesc desc_;
    GlTexture texture_;
    std::unique_ptr<Surface> surface_;
    PixelStaging staging_; // empty for render targets
};

} // namespace gfx
