// Shared parts of the media benchmarks: a 1920 x 1080 H.264 clip made with GStreamer's encoder and
// a channel texture in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "media/CTextureRenderer.h"

namespace bench {

constexpr int kClipFrames = 250; // 10 s at 25 frames per second

// Makes the clip at `path` (H.264 in MP4, no audio); false when the encoder fails.
inline bool MakeClip(const std::string& path) {
    const std::string command =
        "gst-launch-1.0 -q videotestsrc num-buffers=" + std::to_string(kClipFrames) +
        " pattern=smpte horizontal-speed=8 ! video/x-raw,format=I420,width=1920,height=1080,"
        "framerate=25/1"
        " ! x264enc speed-preset=veryfast bitrate=8000 key-int-max=50 ! mp4mux ! filesink"
        " location=" +
        path;
    return std::system(command.c_str()) == 0;
}

class MemoryTexture : public media::ChannelTexture {
public:
    MemoryTexture(int width, int height, int texelBytes)
        : pitch_(width * texelBytes), bits_(static_cast<std::size_t>(pitch_) * height) {}
    HRESULT LockRect(int, media::TextureLock* out, unsigned) override {
        *out = {pitch_, bits_.data()};
        ++frames;
        return S_OK;
    }
    HRESULT UnlockRect(int) override { return S_OK; }
    long frames = 0;

private:
    int pitch_;
    std::vector<std::uint8_t> bits_;
};

inline media::TextureMaker MemoryTextureMaker(MemoryTexture** made) {
    return [made](int width, int height, int, media::TextureFormat format,
                  std::unique_ptr<media::ChannelTexture>* out) {
        auto texture = std::make_unique<MemoryTexture>(
            width, height, format == media::TextureFormat::A8L8 ? 2 : 4);
        *made = texture.get();
        *out = std::move(texture);
        return S_OK;
    };
}

} // namespace bench
