// Format negotiation, the channel texture and the per-frame copy of the texture renderer. The
// copy itself is in FrameCopy; this file decides which copy a frame gets and holds the locks.
#include "media/CTextureRenderer.h"

#include <algorithm>
#include <cstring>

#include "media/FrameCopy.h"

namespace media {

namespace {

// Decides which raw video formats a channel accepts and copies frames into the channel's texture.
// CheckMediaType screens offered caps, SetMediaType fixes the format, CreateChannelTexture makes a
// texture for one picture size, and DoRenderSample copies the frames that match that size. After a
// size change frames are refused until a texture of the new size exists, which then starts with
// the sink's last frame. Format fields are written under formatMutex_, the texture and its sizes
// under channelLock_; where both are held, channelLock_ is taken first.
constexpr const char* kYuvModeCaps = "video/x-raw, format=(string){ UYVY, YUY2, YVYU, YV12 }, "
                                     "width=(int)[1, 8192], height=(int)[1, 8192]";
constexpr const char* kRgbModeCaps =
    "video/x-raw, format=(string)BGR, width=(int)[1, 8192], height=(int)[1, 8192]";

struct Classified {
    // The bit count describes the source frame, not the texel: BGR gives 24 here although its
    // texture has 32-bit texels.
    std::uint32_t textureFormat;
    int bitsPerPixel;
};

// YVYU is stored with U and V exchanged and decoded as YUY2 (see CopyYvyuAsYuy2).
bool Classify(bool yuvMode, GstVideoFormat format, Classified* out) {
    if (yuvMode) {
        switch (format) {
        case GST_VIDEO_FORMAT_UYVY:
            *out = {kTextureFormatUYVY, 16};
            return true;
        case GST_VIDEO_FORMAT_YVYU:
        case GST_VIDEO_FORMAT_YUY2:
            *out = {kTextureFormatYUY2, 16};
            return true;
        // Twelve bits are 8 of luma plus 4 of chroma, since each U and V sample is shared by a
        // block of 2 by 2 pixels.
        case GST_VIDEO_FORMAT_YV12:
            *out = {kTextureFormatYV12, 12};
            return true;
        default:
            return false;
        }
    }
    if (format == GST_VIDEO_FORMAT_BGR) {
        *out = {kTextureFormatX8R8G8B8, 24};
        return true;
    }
    return false;
}

// Matrices GStreamer has no weights for (RGB, unknown) keep the BT.601 default; an unknown range
// is taken as limited, as video is.
YuvColorimetry ColorimetryOf(const GstVideoInfo& info) {
    YuvColorimetry colorimetry;
    gdouble kr = 0.0, kb = 0.0;
    if (gst_video_color_matrix_get_Kr_Kb(info.colorimetry.matrix, &kr, &kb)) {
        colorimetry.kr = kr;
        colorimetry.kb = kb;
    }
    colorimetry.fullRange = info.colorimetry.range == GST_VIDEO_COLOR_RANGE_0_255;
    return colorimetry;
}

bool IsRawSystemVideo(const GstCaps* caps) {
    // Exactly one structure is required, so the tests below on structure 0 cover the whole caps;
    // empty caps and ANY have size 0 and fail here.
    if (gst_caps_get_size(caps) != 1)
        return false;
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    // Absent features count as system memory. Frames in another kind of memory are turned down
    // because the copy reads them through a plain CPU mapping.
    GstCapsFeatures* features = gst_caps_get_features(caps, 0);
    return gst_structure_has_name(s, "video/x-raw") &&
           (features == nullptr ||
            gst_caps_features_contains(features, GST_CAPS_FEATURE_MEMORY_SYSTEM_MEMORY));
}

// Maps a frame for reading and unmaps it on every exit.
class MappedFrame {
public:
    MappedFrame(const GstVideoInfo& info, GstBuffer* buffer) {
        // The caller's info is const, so the map call is given the address of a local copy.
        GstVideoInfo copy = info;
        mapped_ = gst_video_frame_map(&frame_, &copy, buffer, GST_MAP_READ);
    }
    ~MappedFrame() {
        if (mapped_)
            gst_video_frame_unmap(&frame_);
    }
    // A copied object would unmap the same frame a second time in its destructor.
    MappedFrame(const MappedFrame&) = delete;
    MappedFrame& operator=(const MappedFrame&) = delete;
    bool ok() const { return mapped_; }
    const GstVideoFrame& frame() const { return frame_; }

private:
    GstVideoFrame frame_{};
    bool mapped_ = false;
};

// The renderer's view of a graphics texture it does not own.
class GfxTextureView : public ChannelTexture {
public:
    // Only the raw pointer is kept, so the texture must outlive this view or be taken from the
    // renderer with DropTexture first.
    explicit GfxTextureView(gfx::Texture* texture) : texture_(texture) {}
    HRESULT LockRect(int level, TextureLock* out, unsigned flags) override {
        // Zeroed first, because the result is passed on even when the lock fails; the caller has
        // to test the HRESULT before using the bits.
        gfx::LockedRect rect{};
        const HRESULT hr = texture_->LockRect(level, &rect, flags);
        *out = {rect.pitch, rect.bits};
        return hr;
    }
    HRESULT UnlockRect(int level) override { return texture_->UnlockRect(level); }

private:
    gfx::Texture* texture_;
};

} // namespace

// The lock belongs to the caller and is shared with whoever reads the channel's texture, so it
// must outlive the renderer.
CTextureRenderer::CTextureRenderer(std::mutex& channelLock, bool yuvMode)
    : channelLock_(channelLock), yuvMode_(yuvMode) {
    gst_video_info_init(&videoInfo_);
}

GstCapsPtr CTextureRenderer::ModeCaps() const {
    return GstCapsPtr(gst_caps_from_string(yuvMode_ ? kYuvModeCaps : kRgbModeCaps));
}

GstCapsPtr CTextureRenderer::InputType() const {
    std::lock_guard lock(formatMutex_);
    // A copy leaves the caller's caps valid when CheckMediaType replaces the stored ones later.
    // Before any type was offered the result is null.
    return GstCapsPtr(inputType_ ? gst_caps_copy(inputType_.get()) : nullptr);
}

std::uint32_t CTextureRenderer::TextureFormatValue() const {
    std::lock_guard lock(formatMutex_);
    return textureFormat_;
}

YuvColorimetry CTextureRenderer::Colorimetry() const {
    std::lock_guard lock(formatMutex_);
    return haveVideoInfo_ ? ColorimetryOf(videoInfo_) : YuvColorimetry{};
}

int CTextureRenderer::BitsPerPixel() const {
    std::lock_guard lock(formatMutex_);
    return bitsPerPixel_;
}

int CTextureRenderer::SourcePitch() const {
    std::lock_guard lock(formatMutex_);
    return sourcePitch_;
}

bool CTextureRenderer::DynamicTextures() const {
    std::lock_guard lock(formatMutex_);
    return dynamicTextures_;
}

int CTextureRenderer::TextureWidth() const {
    return textureWidth_;
}

HRESULT CTextureRenderer::CheckMediaType(const GstCaps* caps) {
    if (caps == nullptr)
        return E_POINTER;
    std::lock_guard lock(formatMutex_);
    // Stored before any test, so InputType reports the last type offered even when it was refused.
    inputType_.reset(gst_caps_copy(caps));
    GstVideoInfo info;
    if (!IsRawSystemVideo(caps) || !gst_video_info_from_caps(&info, caps))
        return E_INVALIDARG;
    Classified c{};
    if (!Classify(yuvMode_, GST_VIDEO_INFO_FORMAT(&info), &c)) {
        // A refusal in YUV mode clears the format and puts the depth at 16; in RGB mode both keep
        // their earlier values.
        if (yuvMode_) {
            textureFormat_ = kTextureFormatNone;
            bitsPerPixel_ = 16;
        }
        return kRendererTypeRefused;
    }
    textureFormat_ = c.textureFormat;
    bitsPerPixel_ = c.bitsPerPixel;
    return S_OK;
}

// The format is taken from the caps themselves, which the pad has already accepted, so a type
// offered to CheckMediaType in between cannot change what the frames are copied as.
HRESULT CTextureRenderer::SetMediaType(const GstCaps* caps) {
    if (caps == nullptr)
        return E_POINTER;
    // Parsed and classified into locals before the lock, so a type that fails leaves the format in
    // use untouched.
    GstVideoInfo info;
    Classified c{};
    if (!gst_video_info_from_caps(&info, caps) ||
        !Classify(yuvMode_, GST_VIDEO_INFO_FORMAT(&info), &c))
        return E_FAIL;
    std::lock_guard lock(formatMutex_);
    videoInfo_ = info;
    haveVideoInfo_ = true;
    textureFormat_ = c.textureFormat;
    bitsPerPixel_ = c.bitsPerPixel;
    // The stride of one row in bytes with its padding: a BGR picture 322 pixels wide has 966 bytes
    // of pixels and, by GStreamer's default rounding to 4, a stride of 968.
    sourcePitch_ = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    dynamicTextures_ = true;
    videoWidth = GST_VIDEO_INFO_WIDTH(&info);
    videoHeight = GST_VIDEO_INFO_HEIGHT(&info);
    return S_OK;
}

HRESULT CTextureRenderer::CreateChannelTexture(const TextureMaker& make, int width, int height,
                                               int levels, std::unique_ptr<ChannelTexture>* out) {
    if (out == nullptr || !make)
        return E_POINTER;
    // Read before channelLock_ is taken. RGB textures are as wide as the picture; otherwise
    // YuvTextureWidth converts the picture width into A8L8 texels.
    const std::uint32_t format = TextureFormatValue();
    const bool rgb = format == kTextureFormatX8R8G8B8;
    const int textureWidth = rgb ? width : YuvTextureWidth(width);
    std::unique_ptr<ChannelTexture> made;
    HRESULT hr = make(textureWidth, height, levels,
                      rgb ? TextureFormat::X8R8G8B8 : TextureFormat::A8L8, &made);
    if (FAILED(hr) || made == nullptr) {
        out->reset();
        return FAILED(hr) ? hr : E_FAIL;
    }
    GstBufferPtr previous; // released after the lock
    {
        // Pointer and sizes change under one lock, so a copy on the streaming thread sees either
        // the old texture with its sizes or the new one with its own. Clearing lastCopied_ matters
        // too: DoRenderSample would otherwise skip the frame it copied last, and the new texture
        // would stay without it.
        std::lock_guard lock(channelLock_);
        texture_ = made.get();
        previous = std::move(lastCopied_);
        textureWidth_ = textureWidth;
        pictureWidth_ = width;
        pictureHeight_ = height;
        hasTexture_ = true;
    }
    *out = std::move(made);
    // Called after the block above has released channelLock_, because DoRenderSample takes that
    // lock itself and a std::mutex cannot be locked twice by one thread.
    ShowLastFrame();
    return S_OK;
}

// The sink's newest frame: the prerolled one of a paused channel, or the first of a new size that
// was refused until now. A frame of the format before a change is left out.
void CTextureRenderer::ShowLastFrame() {
    GstSamplePtr sample(element_ != nullptr ? gst_base_sink_get_last_sample(GST_BASE_SINK(element_))
                                            : nullptr);
    // Buffer and caps are borrowed from the sample, which therefore has to live until the copy
    // below is done.
    GstBuffer* buffer = sample != nullptr ? gst_sample_get_buffer(sample.get()) : nullptr;
    const GstCaps* caps = sample != nullptr ? gst_sample_get_caps(sample.get()) : nullptr;
    GstVideoInfo info;
    if (buffer == nullptr || caps == nullptr || !gst_video_info_from_caps(&info, caps))
        return;
    {
        // The scope ends before DoRenderSample, which locks formatMutex_ again.
        std::lock_guard lock(formatMutex_);
        if (!haveVideoInfo_ || !gst_video_info_is_equal(&info, &videoInfo_))
            return;
    }
    // The result is dropped: if this copy fails, the texture simply waits for the next frame.
    DoRenderSample(buffer);
}

HRESULT CTextureRenderer::CreateChannelTexture(gfx::Device& device, int width, int height,
                                               int levels, gfx::Usage usage,
                                               std::unique_ptr<gfx::Texture>* out) {
    if (out == nullptr)
        return E_POINTER;
    // Adapts the texture maker to a graphics device: the texture itself goes to the caller through
    // out, while the renderer gets only a view of it.
    const TextureMaker make = [&](int textureWidth, int textureHeight, int textureLevels,
                                  TextureFormat format, std::unique_ptr<ChannelTexture>* view) {
        const gfx::Format gfxFormat =
            format == TextureFormat::A8L8 ? gfx::Format::A8L8 : gfx::Format::X8R8G8B8;
        const HRESULT hr = gfx::Texture::Create(device, textureWidth, textureHeight, textureLevels,
                                                usage, gfxFormat, out);
        if (SUCCEEDED(hr))
            *view = std::make_unique<GfxTextureView>(out->get());
        return hr;
    };
    std::unique_ptr<ChannelTexture> view;
    const HRESULT hr = CreateChannelTexture(make, width, height, levels, &view);
    // A failed remake leaves the renderer writing into the texture it had.
    if (SUCCEEDED(hr)) {
        // By now texture_ already points at the new view, so replacing textureView_ destroys the
        // old view with nothing left pointing to it. The view keeps its address when the pointer
        // is moved.
        std::lock_guard lock(channelLock_);
        textureView_ = std::move(view);
    }
    return hr;
}

void CTextureRenderer::DropTexture() {
    GstBufferPtr previous; // released after the lock
    // Waits for a copy in progress to finish; once this method returns, no frame is written into
    // the old texture. The buffer declared before the lock is destroyed after it, as locals go in
    // reverse order.
    std::lock_guard lock(channelLock_);
    hasTexture_ = false;
    texture_ = nullptr;
    previous = std::move(lastCopied_);
    textureView_.reset();
    textureWidth_ = 0;
    pictureWidth_ = 0;
    pictureHeight_ = 0;
    // Taken second, in the same order as in DoRenderSample; the opposite order could deadlock with
    // the streaming thread.
    std::lock_guard formatLock(formatMutex_);
    textureFormat_ = kTextureFormatNone;
}

// Streaming thread; holds the channel lock for the whole copy and no longer.
HRESULT CTextureRenderer::DoRenderSample(GstBuffer* buffer) {
    if (buffer == nullptr)
        return E_POINTER;
    // A frame before the first texture is not lost: the texture shows the prerolled frame.
    if (!hasTexture_) {
        // Refusals count only after a first frame was written, so the frames of a channel still
        // starting up do not appear as drops.
        framesRefused_ += framesWritten_ > 0 ? 1 : 0;
        return E_UNEXPECTED;
    }
    GstBufferPtr previous; // released after the lock
    std::lock_guard lock(channelLock_);
    // Tested again under the lock, since the window thread may have dropped the texture after the
    // test above.
    if (texture_ == nullptr) {
        framesRefused_ += framesWritten_ > 0 ? 1 : 0;
        return E_UNEXPECTED;
    }
    GstVideoInfo info;
    unsigned lockFlags = 0;
    {
        std::lock_guard formatLock(formatMutex_);
        if (!haveVideoInfo_)
            return E_UNEXPECTED;
        // Copied out so that formatMutex_ is not held during the frame copy; readers of the format
        // then need not wait for it.
        info = videoInfo_;
        lockFlags = dynamicTextures_ ? kLockDiscard : 0u;
    }
    // A new size waits for its own texture (made on the window thread).
    if (GST_VIDEO_INFO_WIDTH(&info) != pictureWidth_ ||
        GST_VIDEO_INFO_HEIGHT(&info) != pictureHeight_) {
        ++framesRefused_;
        return E_UNEXPECTED;
    }
    // The same buffer can arrive twice, from the sink and from ShowLastFrame. It succeeds without
    // a copy and without raising framesWritten_, so it is not taken for a new frame.
    if (buffer == lastCopied_.get())
        return S_OK;
    MappedFrame mapped(info, buffer);
    if (!mapped.ok())
        return E_FAIL;
    TextureLock rect{};
    if (FAILED(texture_->LockRect(0, &rect, lockFlags)))
        return E_FAIL;
    // The lock itself succeeded, so it must be given back even though there is nothing to write
    // to.
    if (rect.bits == nullptr) {
        texture_->UnlockRect(0);
        return E_POINTER;
    }
    HRESULT copied = CopyFrame(mapped.frame(), rect);
    // Unlocked whether or not the copy succeeded; a copy error takes precedence in the return
    // value.
    HRESULT unlocked = texture_->UnlockRect(0);
    if (SUCCEEDED(copied) && SUCCEEDED(unlocked)) {
        previous = std::move(lastCopied_);
        // The reference held here keeps the buffer from being recycled, so an equal address in the
        // test above really means the same frame.
        lastCopied_.reset(gst_buffer_ref(buffer));
        ++framesWritten_;
    }
    return FAILED(copied) ? copied : unlocked;
}

long CTextureRenderer::FramesLate() const {
    if (element_ == nullptr)
        return 0;
    // The property hands over a structure that the caller must free. The count stays 0 when there
    // are no statistics or the field is missing.
    GstStructure* stats = nullptr;
    g_object_get(element_, "stats", &stats, nullptr);
    guint64 dropped = 0;
    if (stats != nullptr) {
        gst_structure_get_uint64(stats, "dropped", &dropped);
        gst_structure_free(stats);
    }
    return static_cast<long>(dropped);
}

// Channel lock held; the frame has the texture's picture size.
HRESULT CTextureRenderer::CopyFrame(const GstVideoFrame& frame, const TextureLock& rect) const {
    const int width = GST_VIDEO_FRAME_WIDTH(&frame);
    const int height = GST_VIDEO_FRAME_HEIGHT(&frame);
    const GstVideoFormat format = GST_VIDEO_FRAME_FORMAT(&frame);
    const Destination dst{static_cast<std::uint8_t*>(rect.bits), rect.pitch};
    const auto* plane0 = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride0 = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    if (format == GST_VIDEO_FORMAT_BGR) {
        // Four bytes are written per pixel, so a picture 640 wide needs a pitch of at least 2560.
        // Without this test the copy could run past the row.
        if (width > textureWidth_ || rect.pitch < 4 * width)
            return E_FAIL;
        WidenRgb24(plane0, stride0, width, height, false, dst);
        return S_OK;
    }
    // A8L8 has two bytes per texel, and the test uses the texture's full width rather than the
    // picture's, as the copies below are given that width.
    if (YuvTextureWidth(width) > textureWidth_ || rect.pitch < 2 * textureWidth_)
        return E_FAIL;
    switch (format) {
    case GST_VIDEO_FORMAT_YUY2:
    case GST_VIDEO_FORMAT_UYVY: {
        // The plane may start inside the mapped memory, so only what follows it may be read: a
        // plane 64 bytes into a map of 614464 bytes leaves 614400, exactly a 640 by 480 picture at
        // 2 bytes per pixel.
        const std::size_t offset = plane0 - static_cast<const std::uint8_t*>(frame.map[0].data);
        CopyPacked422(plane0, stride0, frame.map[0].size - offset, width, height, dst,
                      textureWidth_);
        return S_OK;
    }
    case GST_VIDEO_FORMAT_YVYU:
        CopyYvyuAsYuy2(plane0, stride0, width, height, dst, textureWidth_);
        return S_OK;
    case GST_VIDEO_FORMAT_YV12: {
        // YV12 stores V before U, but the component macros go by meaning: component 1 is U and 2
        // is V, whatever the order of the planes.
        const PlanarFrame planes{
            plane0,
            static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&frame, 1)),
            static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&frame, 2)),
            stride0,
            GST_VIDEO_FRAME_COMP_STRIDE(&frame, 1),
            GST_VIDEO_FRAME_COMP_STRIDE(&frame, 2)};
        RepackYV12(planes, width, height, dst, textureWidth_);
        return S_OK;
    }
    default:
        return E_FAIL;
    }
}

} // namespace media
