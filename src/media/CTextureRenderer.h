// The program's own video renderer: a GstVideoSink subclass that accepts a fixed set of raw
// formats by mode and copies every frame into the channel texture under the channel lock.
//
// Threads: CheckMediaType and SetMediaType run where GStreamer negotiates (a streaming thread or
// the thread that prerolls); DoRenderSample runs on the channel's streaming thread; the texture
// operations run on the window thread. The negotiated format is guarded by formatMutex_; the
// texture pointer and the picture size it was made for by the channel lock (lock order: channel
// lock, then formatMutex_). The channel lock is the engine's std::mutex: not recursive, so callers
// of CreateChannelTexture and DropTexture must not hold it.
//
// A stream whose frame size changes while it plays only negotiates the new size here (videoWidth
// and videoHeight); its frames are refused until the window thread has made a texture of that
// size, which shows the newest frame at once. No GL call is made on a streaming thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <gst/gst.h>
#include <gst/video/video.h>

#include "media/ChannelTexture.h"
#include "media/GstHandle.h"
#include "media/TextureFormats.h"
#include "platform/gfx/Texture.h"
#include "platform/result.h"

namespace media {

// A format outside the renderer's mode.
constexpr HRESULT kRendererTypeRefused = MakeHResult(0x88760091u);
// Lock flag for dynamic textures: the previous contents may be thrown away.
constexpr unsigned kLockDiscard = 0x2000u;

constexpr const char* kRendererElementName = "Quillbox Video Renderer";

// Makes a channel texture of the given size and format; the engine owns what it returns.
using TextureMaker = std::function<HRESULT(int width, int height, int levels, TextureFormat format,
                                           std::unique_ptr<ChannelTexture>* out)>;

class CTextureRenderer {
public:
    // Makes the renderer's element. The element owns the renderer: the renderer lives until the
    // element's last reference goes. `renderer` is a non-owning view for the graph builder.
    static HRESULT Create(std::mutex& channelLock, bool yuvMode, GstPtr<GstElement>* element,
                          CTextureRenderer** renderer);

    HRESULT CheckMediaType(const GstCaps* caps);
    HRESULT SetMediaType(const GstCaps* caps);
    // S_OK when the frame was written; E_UNEXPECTED when there is no texture or the frame is not
    // of the picture size the texture was made for (the frame is dropped, the pipeline goes on).
    HRESULT DoRenderSample(GstBuffer* buffer);

    // Window thread. Sizes the texture for the negotiated format and a picture of width x height
    // (YUV: width rounded up to 32 texels, A8L8; RGB: X8R8G8B8), makes it through `make`, and shows
    // the newest frame in it (the prerolled one of a paused channel). The renderer then writes into
    // the new texture; the one made before may be released once this returns.
    HRESULT CreateChannelTexture(const TextureMaker& make, int width, int height, int levels,
                                 std::unique_ptr<ChannelTexture>* out);
    // Window thread. The same for the engine's graphics device: the caller owns the texture.
    HRESULT CreateChannelTexture(gfx::Device& device, int width, int height, int levels,
                                 gfx::Usage usage, std::unique_ptr<gfx::Texture>* out);
    // Window thread: forgets the texture (its owner releases it).
    void DropTexture();

    // The caps this renderer accepts in its mode.
    GstCapsPtr ModeCaps() const;
    // The type most recently offered to CheckMediaType, null before any.
    GstCapsPtr InputType() const;

    bool YuvMode() const { return yuvMode_; }
    // The renderer's element (its base sink's properties, e.g. sync).
    GstElement* Element() const { return element_; }
    std::uint32_t TextureFormatValue() const;
    // The negotiated stream's matrix and range, for the mixer's YUV decoding.
    YuvColorimetry Colorimetry() const;
    int BitsPerPixel() const;
    int SourcePitch() const;
    int TextureWidth() const;
    bool DynamicTextures() const;

    // Frames written into the texture, and frames refused for want of one after the first was
    // written (streaming thread counts, any thread reads).
    long FramesWritten() const { return framesWritten_; }
    long FramesRefused() const { return framesRefused_; }
    // Frames the base sink dropped as too late (window thread).
    long FramesLate() const;

    // Negotiated frame size; read by the engine after the graph is built and at every frame (a
    // change while the stream plays asks for a texture of the new size).
    std::atomic<int> videoWidth{0};
    std::atomic<int> videoHeight{0};

private:
    CTextureRenderer(std::mutex& channelLock, bool yuvMode);
    friend struct TextureSinkAccess;

    HRESULT CopyFrame(const GstVideoFrame& frame, const TextureLock& rect) const;
    void ShowLastFrame();

    std::mutex& channelLock_;
    const bool yuvMode_;
    GstElement* element_ = nullptr; // the owning element, for the prerolled frame

    mutable std::mutex formatMutex_;
    GstCapsPtr inputType_;
    GstVideoInfo videoInfo_{};
    bool haveVideoInfo_ = false;
    std::uint32_t textureFormat_ = kTextureFormatNone;
    int bitsPerPixel_ = 16;
    int sourcePitch_ = 0;
    bool dynamicTextures_ = false;

    // Guarded by the channel lock; hasTexture_ lets a frame without a texture be dropped without
    // waiting for the lock (the window thread may hold it while the pipeline prerolls).
    ChannelTexture* texture_ = nullptr;
    std::unique_ptr<ChannelTexture> textureView_; // the renderer's view of a gfx texture
    std::atomic<int> textureWidth_{0};            // written under the channel lock, read without it
    int pictureWidth_ = 0;                        // the picture size the texture was made for
    int pictureHeight_ = 0;
    std::atomic<bool> hasTexture_{false};
    // The buffer last copied into texture_, held so that it cannot be recycled under the same
    // address: the sink renders the prerolled buffer again when it starts playing, and that is
    // not a new frame (a still has no timestamp to tell them apart).
    GstBufferPtr lastCopied_;
    std::atomic<long> framesWritten_{0};
    std::atomic<long> framesRefused_{0};
};

// Registers the renderer's element factory in this process (idempotent).
void RegisterTextureRenderer();

} // namespace media
