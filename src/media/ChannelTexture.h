// What the texture renderer needs of a channel texture: lock level 0 for CPU writes and unlock it.
// The graphics layer's texture satisfies it; tests satisfy it with plain memory.
#pragma once

#include "platform/result.h"

namespace media {

enum class TextureFormat { A8L8, X8R8G8B8 };

struct TextureLock {
    int pitch;
    void* bits;
};

class ChannelTexture {
public:
    virtual ~ChannelTexture() = default;
    // Any thread: the streaming thread calls these under the channel lock.
    virtual HRESULT LockRect(int level, TextureLock* out, unsigned flags) = 0;
    virtual HRESULT UnlockRect(int level) = 0;
};

} // namespace media
