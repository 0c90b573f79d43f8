// Staging memory for texture uploads: slot choice, locking, fenced uploads.
#include "platform/gfx/PixelStaging.h"

#include <cstring>

namespace gfx {

// Hands pixels from a locking thread to a texture upload. Lock gives out a slot that no upload is
// still reading, Unlock makes it the latest, and Upload copies the latest slot into the bound
// texture if it changed. Slots live in one persistently mapped buffer, guarded by fences, or in a
// single plain memory block without them. The mutex stays held from Lock to Unlock, so Upload,
// Create and Destroy wait for a writer on another thread.
PixelStaging::~PixelStaging() {
    Destroy();
}

HRESULT PixelStaging::Create(int pitch, int rows, bool persistentBuffer) {
    std::lock_guard lock(mutex_);
    if (created_) {
        return S_OK;
    }
    pitch_ = pitch;
    rows_ = rows;
    slotBytes_ = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(rows);
    persistent_ = persistentBuffer;
    latest_ = 0;
    inFlight_.fill(false);
    if (!persistent_) {
        if (memory_) {
            dirty_ = true; // the content survived a lost device; the new texture needs it
        } else {
            memory_ = std::make_unique<std::uint8_t[]>(slotBytes_);
        }
        created_ = true;
        return S_OK;
    }
    GLuint name = 0;
    glGenBuffers(1, &name);
    buffer_.reset(name);
    const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    const auto total = static_cast<GLsizeiptr>(slotBytes_ * kSlots);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, name);
    glBufferStorage(GL_PIXEL_UNPACK_BUFFER, total, nullptr, flags);
    mapped_ = static_cast<std::uint8_t*>(glMapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, total, flags));
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    if (mapped_ == nullptr) {
        buffer_.reset();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    if (keptContent_.size() == slotBytes_) {
        std::memcpy(mapped_, keptContent_.data(), slotBytes_);
        dirty_ = true;
    } else {
        std::memset(mapped_, 0, slotBytes_ * kSlots);
    }
    keptContent_ = {};
    created_ = true;
    return S_OK;
}

void PixelStaging::Destroy() {
    std::lock_guard lock(mutex_);
    if (!created_) {
        return;
    }
    created_ = false;
    fences_ = {};
    inFlight_.fill(false);
    if (persistent_ && mapped_ != nullptr) {
        keptContent_.assign(SlotBits(latest_), SlotBits(latest_) + slotBytes_);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer_.get());
        glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        mapped_ = nullptr;
        dirty_ = false;
    }
    buffer_.reset();
}

std::uint8_t* PixelStaging::SlotBits(int slot) const {
    // With a pitch of 256 and 100 rows, slot 1 starts 25600 bytes into the mapping; the plain
    // block has just one slot.
    return persistent_ ? mapped_ + slotBytes_ * static_cast<std::size_t>(slot) : memory_.get();
}

// Staying in the latest slot spares Lock a copy. The plain block is never marked in flight, so it
// always qualifies, and -1 can come up only with the mapped buffer.
int PixelStaging::FreeSlot() const {
    if (!inFlight_[static_cast<std::size_t>(latest_)]) {
        return latest_;
    }
    for (int slot = 0; slot < (persistent_ ? kSlots : 1); ++slot) {
        if (!inFlight_[static_cast<std::size_t>(slot)]) {
            return slot;
        }
    }
    return -1;
}

HRESULT PixelStaging::Lock(LockedRect* out, unsigned flags) {
    if (out == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Checked before taking the mutex, which this thread would otherwise wait for while holding it
    // itself.
    if (lockOwner_.load() == std::this_thread::get_id()) {
        return D3DERR_INVALIDCALL; // already locked by this thread
    }
    // Stays held on success, so each S_OK needs an Unlock from the same thread; the error returns
    // below release it themselves.
    mutex_.lock();
    if (!created_) {
        mutex_.unlock();
        return D3DERR_DEVICELOST;
    }
    const int slot = FreeSlot();
    if (slot < 0) {
        mutex_.unlock();
        return D3DERR_WASSTILLDRAWING; // the GPU still reads every slot; this frame is dropped
    }
    if (slot != latest_ && (flags & LOCK_DISCARD) == 0) {
        std::memcpy(SlotBits(slot), SlotBits(latest_), slotBytes_);
    }
    writing_ = slot;
    readOnlyLock_ = (flags & LOCK_READONLY) != 0;
    lockOwner_.store(std::this_thread::get_id());
    out->pitch = pitch_;
    out->bits = SlotBits(slot);
    return S_OK;
}

HRESULT PixelStaging::Unlock() {
    if (lockOwner_.load() != std::this_thread::get_id()) {
        return D3DERR_INVALIDCALL; // not locked by this thread
    }
    // A read-only lock leaves latest_ and dirty_ alone, so it causes no upload.
    if (!readOnlyLock_) {
        latest_ = writing_;
        dirty_ = true;
    }
    writing_ = -1;
    // Cleared while the mutex is still held; done afterwards, it could wipe out the id of a thread
    // that has just locked.
    lockOwner_.store(std::thread::id{});
    mutex_.unlock();
    return S_OK;
}

void PixelStaging::RetireFinishedUploads() {
    for (int slot = 0; slot < kSlots; ++slot) {
        auto& fence = fences_[static_cast<std::size_t>(slot)];
        if (fence && glClientWaitSync(fence.get(), 0, 0) != GL_TIMEOUT_EXPIRED) {
            fence.reset();
            inFlight_[static_cast<std::size_t>(slot)] = false;
        }
    }
}

HRESULT PixelStaging::Upload(int width, int height, unsigned glFormat, unsigned glType) {
    std::lock_guard lock(mutex_);
    if (!created_) {
        return D3DERR_DEVICELOST;
    }
    if (persistent_) {
        // Runs even when nothing changed, so that slots become free for Lock in quiet frames as
        // well.
        RetireFinishedUploads();
    }
    if (!dirty_) {
        return S_OK;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (persistent_) {
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer_.get());
        // While a buffer is bound here, GL reads the pointer argument as a byte offset into it.
        const auto offset = slotBytes_ * static_cast<std::size_t>(latest_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, glFormat, glType,
                        reinterpret_cast<const void*>(offset));
        // Left bound, it would turn the client pointers of other uploads, such as the glyph
        // atlas's, into offsets.
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        // The fence follows the copy command, so once it signals the GPU has finished reading this
        // slot.
        fences_[static_cast<std::size_t>(latest_)].reset(
            glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        inFlight_[static_cast<std::size_t>(latest_)] = true;
    } else {
        // GL has taken in plain memory by the time the call returns, so no fence is needed.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, glFormat, glType, memory_.get());
    }
    dirty_ = false;
    return S_OK;
}

} // namespace gfx
