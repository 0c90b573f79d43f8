// CPU-visible memory for one texture level: written by any thread between Lock and Unlock, moved
// into the GL texture by the window thread. With GL 4.4 (or ARB_buffer_storage) it is a
// persistently mapped pixel buffer with a few slots, so a writer never touches a slot the GPU may
// still be reading (each upload is fenced); otherwise plain memory uploaded with glTexSubImage2D.
//
// Threads: Create, Destroy and Upload on the window thread; Lock and Unlock on any thread. mutex_
// guards every field below it and is held from Lock to Unlock (by the locking thread).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gfx/GlObject.h"
#include "platform/gfx/Types.h"
#include "platform/result.h"

namespace gfx {

class PixelStaging {
public:
    PixelStaging() = default;
    ~PixelStaging();
    PixelStaging(const PixelStaging&) = delete;
    PixelStaging& operator=(const PixelStaging&) = delete;

    // Window thread. Keeps the content across Destroy/Create of the same size.
    HRESULT Create(int pitch, int rows, bool persistentBuffer);
    void Destroy();

    // Any thread.
    HRESULT Lock(LockedRect* out, unsigned flags);
    HRESULT Unlock();

    // Window thread: uploads the newest complete content into the bound GL_TEXTURE_2D.
    HRESULT Upload(int width, int height, unsigned glFormat, unsigned glType);
    bool UsesPersistentBuffer() const { return persistent_; }

private:
    static constexpr int kSlots = 3;
    std::uint8_t* SlotBits(int slot) const;
    void RetireFinishedUploads();
    int FreeSlot() const;

    std::atomic<std::thread::id> lockOwner_{};
    std::mutex mutex_;
    bool created_ = false;
    bool persistent_ = false;
    int pitch_ = 0;
    int rows_ = 0;
    std::size_t slotBytes_ = 0;
    GlBuffer buffer_;                // persistent mode: kSlots slots, mapped for the buffer's life
    std::uint8_t* mapped_ = nullptr; // persistent mode
    std::unique_ptr<std::uint8_t[]> memory_; // plain mode: one slot
    std::vector<std::uint8_t> keptContent_;  // persistent mode, between Destroy and Create
    std::array<GlFence, kSlots> fences_{};   // window thread only
    std::array<bool, kSlots> inFlight_{};
    int latest_ = 0;   // slot with the newest complete content
    int writing_ = -1; // slot between Lock and Unlock
    bool dirty_ = false;
    bool readOnlyLock_ = false;
};

} // namespace gfx
