// A channel texture in plain memory, for checking what the renderer writes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/CTextureRenderer.h"

// Implements a channel texture over a byte vector that a test can inspect, pairing each LockRect
// with one UnlockRect and returning E_FAIL for a second lock, an unlock without a lock, or a level
// other than 0.
class MemoryTexture : public media::ChannelTexture {
public:
    MemoryTexture(int width, int height, media::TextureFormat format)
        : width(width), height(height), format(format),
          pitch(width * (format == media::TextureFormat::A8L8 ? 2 : 4)),
          bits(static_cast<std::size_t>(pitch) * height, 0xCD) {}

    HRESULT LockRect(int level, media::TextureLock* out, unsigned flags) override {
        if (level != 0 || locked)
            return E_FAIL;
        locked = true;
        lastFlags = flags;
        ++locks;
        *out = {pitch, bits.data()};
        return S_OK;
    }
    HRESULT UnlockRect(int level) override {
        if (level != 0 || !locked)
            return E_FAIL;
        locked = false;
        return S_OK;
    }

    int width;
    int height;
    media::TextureFormat format;
    // Bytes a row: 320 for a 160-wide A8L8 texture, 640 for another format. It must stay declared
    // before bits, whose initial size uses it.
    int pitch;
    std::vector<std::uint8_t> bits;
    bool locked = false;
    unsigned lastFlags = 0;
    int locks = 0;
};

// A texture maker that keeps a view of the last texture it made.
inline media::TextureMaker MemoryTextureMaker(MemoryTexture** made) {
    // The caller's pointer is only borrowed: it is valid while the new owner keeps the texture.
    return [made](int width, int height, int, media::TextureFormat format,
                  std::unique_ptr<media::ChannelTexture>* out) {
        auto texture = std::make_unique<MemoryTexture>(width, height, format);
        *made = texture.get();
        *out = std::move(texture);
        return S_OK;
    };
}
