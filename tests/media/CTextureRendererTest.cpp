// The texture renderer on its own and in a small real pipeline: which formats each mode takes,
// the texture it sizes, what a frame writes, and the frame it shows once its texture exists.
#include "media/CTextureRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "media/FrameCopy.h"
#include "media/MediaSettings.h"
#include "MemoryTexture.h"

namespace {

using media::CTextureRenderer;
using media::GstCapsPtr;
using media::GstMiniPtr;
using media::GstPtr;

// The lock is handed to the renderer by reference, so it is declared first: members are destroyed
// in reverse order, and the element lets go before the mutex does. The renderer pointer holds no
// reference of its own.
struct Made {
    std::mutex lock;
    GstPtr<GstElement> element;
    CTextureRenderer* renderer = nullptr;
};

// Fills a struct of the caller because a mutex can be neither copied nor moved, and returns void
// because gtest's ASSERT macros need that.
void Make(Made& m, bool yuvMode) {
    ASSERT_EQ(CTextureRenderer::Create(m.lock, yuvMode, &m.element, &m.renderer), S_OK);
    ASSERT_NE(m.renderer, nullptr);
}

GstCapsPtr Caps(const std::string& format, int width = 64, int height = 32) {
    return GstCapsPtr(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, format.c_str(),
                                          "width", G_TYPE_INT, width, "height", G_TYPE_INT, height,
                                          "framerate", GST_TYPE_FRACTION, 25, 1, nullptr));
}

struct TypeRow {
    bool yuvMode;
    const char* format;
    HRESULT expect;
    std::uint32_t textureFormat;
};

// Several stream formats can share a texture format: YVYU is reported as YUY2. I420 is refused
// although YV12, which differs only in the order of its chroma planes, is taken.
TEST(CTextureRenderer, EachModeTakesItsFormatsAndRefusesTheOthers) {
    const TypeRow rows[] = {
        {true, "UYVY", S_OK, media::kTextureFormatUYVY},
        {true, "YUY2", S_OK, media::kTextureFormatYUY2},
        {true, "YVYU", S_OK, media::kTextureFormatYUY2},
        {true, "YV12", S_OK, media::kTextureFormatYV12},
        {true, "BGR", media::kRendererTypeRefused, media::kTextureFormatNone},
        {true, "I420", media::kRendererTypeRefused, media::kTextureFormatNone},
        {false, "BGR", S_OK, media::kTextureFormatX8R8G8B8},
        {false, "YUY2", media::kRendererTypeRefused, media::kTextureFormatNone},
        {false, "UYVY", media::kRendererTypeRefused, media::kTextureFormatNone},
        {false, "RGB", media::kRendererTypeRefused, media::kTextureFormatNone},
    };
    for (const TypeRow& row : rows) {
        // A fresh renderer for each row, so that the format accepted in one row cannot show up as
        // the result of a refused one.
        Made m;
        Make(m, row.yuvMode);
        GstCapsPtr caps = Caps(row.format);
        EXPECT_EQ(m.renderer->CheckMediaType(caps.get()), row.expect) << row.format;
        EXPECT_EQ(m.renderer->TextureFormatValue(), row.textureFormat) << row.format;
        // The type offered last is kept even when it was refused, so the caller can still see what
        // the stream brought.
        GstCapsPtr seen = m.renderer->InputType();
        ASSERT_NE(seen, nullptr);
        EXPECT_TRUE(gst_caps_is_equal(seen.get(), caps.get())) << row.format;
    }
}

TEST(CTextureRenderer, RefusesWhatIsNotRawVideo) {
    Made m;
    Make(m, true);
    // Three kinds of refusal stay distinct: E_POINTER for no caps, E_INVALIDARG for anything but
    // raw video, and kRendererTypeRefused for raw video in a format the mode does not take.
    // SetMediaType answers E_FAIL instead.
    EXPECT_EQ(m.renderer->CheckMediaType(nullptr), E_POINTER);
    GstCapsPtr audio(gst_caps_from_string("audio/x-raw, format=S16LE, rate=48000, channels=2"));
    EXPECT_EQ(m.renderer->CheckMediaType(audio.get()), E_INVALIDARG);
    GstCapsPtr coded(gst_caps_from_string("video/x-h264, width=64, height=32"));
    EXPECT_EQ(m.renderer->CheckMediaType(coded.get()), E_INVALIDARG);
    EXPECT_EQ(m.renderer->SetMediaType(audio.get()), E_FAIL);
}

// Byte i is (i * 7 + seed) mod 256, so seed 1 gives 1, 8, 15 and so on. Neighbouring bytes differ,
// and with rows of 1440 bytes each row starts 96 higher than the one before, so a shifted column
// or a neighbouring row shows up in a comparison. The caller owns the returned buffer.
GstBuffer* FilledBuffer(const GstVideoInfo& info, unsigned seed) {
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info), nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (gsize i = 0; i < map.size; ++i)
        map.data[i] = static_cast<guint8>((i * 7 + seed) & 0xFF);
    gst_buffer_unmap(buffer, &map);
    return buffer;
}

TEST(CTextureRenderer, Yuy2720x576GetsA736TexelTextureWithPaddedRows) {
    Made m;
    Make(m, true);
    GstCapsPtr caps = Caps("YUY2", 720, 576);
    ASSERT_EQ(m.renderer->CheckMediaType(caps.get()), S_OK);
    ASSERT_EQ(m.renderer->SetMediaType(caps.get()), S_OK);
    EXPECT_EQ(m.renderer->videoWidth, 720);
    EXPECT_EQ(m.renderer->videoHeight, 576);
    // YUY2 takes two bytes per pixel: 720 * 2 = 1440.
    EXPECT_EQ(m.renderer->SourcePitch(), 1440);
    EXPECT_EQ(m.renderer->BitsPerPixel(), 16);

    GstVideoInfo info;
    gst_video_info_from_caps(&info, caps.get());
    GstMiniPtr<GstBuffer> buffer(FilledBuffer(info, 1));
    // The refused buffer must not be remembered as shown, since the same one has to be written
    // below once a texture exists.
    EXPECT_EQ(m.renderer->DoRenderSample(buffer.get()), E_UNEXPECTED); // no texture yet

    // The maker gives the test a bare pointer to look into the texture, while `owned` holds it and
    // decides how long that pointer is valid.
    MemoryTexture* texture = nullptr;
    std::unique_ptr<media::ChannelTexture> owned;
    ASSERT_EQ(m.renderer->CreateChannelTexture(MemoryTextureMaker(&texture), 720, 576, 1, &owned),
              S_OK);
    ASSERT_NE(texture, nullptr);
    // 736 is 23 * 32, the next multiple of 32 above 720. An A8L8 texel has two bytes and so
    // carries one YUY2 pixel, which makes a row 1472 bytes, 32 of them padding.
    EXPECT_EQ(texture->width, 736);
    EXPECT_EQ(texture->format, media::TextureFormat::A8L8);
    ASSERT_EQ(m.renderer->DoRenderSample(buffer.get()), S_OK);
    EXPECT_EQ(texture->lastFlags, media::kLockDiscard);
    EXPECT_FALSE(texture->locked);
    GstMapInfo map;
    gst_buffer_map(buffer.get(), &map, GST_MAP_READ);
    // Checks rows 0, 113, 226, 339, 452 and 565, from the top to near the bottom.
    for (int r = 0; r < 576; r += 113) {
        const std::uint8_t* out = &texture->bits[r * texture->pitch];
        EXPECT_EQ(0, std::memcmp(out, map.data + r * 1440, 1440)) << r;
        // The last four bytes of the padded row (1468 to 1471) repeat the last pixel pair of the
        // source (1436 to 1439). YUY2 shares chroma between two pixels, so the padding has to
        // repeat whole pairs.
        EXPECT_EQ(0, std::memcmp(out + 1468, map.data + r * 1440 + 1436, 4)) << r;
    }
    gst_buffer_unmap(buffer.get(), &map);

    // The renderer forgets the texture, but `owned` keeps it alive, so its bytes can still be
    // checked. The buffer is the one written last, and the answer is still E_UNEXPECTED: a missing
    // texture counts before a repeated buffer.
    m.renderer->DropTexture();
    EXPECT_EQ(m.renderer->TextureFormatValue(), media::kTextureFormatNone);
    std::fill(texture->bits.begin(), texture->bits.end(), 0x11);
    EXPECT_EQ(m.renderer->DoRenderSample(buffer.get()), E_UNEXPECTED);
    EXPECT_EQ(texture->bits[0], 0x11);
}

// The sink renders its prerolled buffer again when the channel starts playing: the texture holds
// it already, so it is neither copied nor counted twice (a still has no timestamp to tell them
// apart). A remade texture takes the same buffer again.
TEST(CTextureRenderer, TheSameBufferAgainIsNotANewFrame) {
    Made m;
    Make(m, true);
    GstCapsPtr caps = Caps("YUY2", 320, 240);
    // SetMediaType is enough by itself; a CheckMediaType call before it is not required.
    ASSERT_EQ(m.renderer->SetMediaType(caps.get()), S_OK);
    GstVideoInfo info;
    gst_video_info_from_caps(&info, caps.get());
    GstMiniPtr<GstBuffer> still(FilledBuffer(info, 1));
    // Without a timestamp the repeat has to be recognised by the buffer itself.
    GST_BUFFER_PTS(still.get()) = GST_CLOCK_TIME_NONE;
    GstMiniPtr<GstBuffer> next(FilledBuffer(info, 2));
    MemoryTexture* texture = nullptr;
    std::unique_ptr<media::ChannelTexture> owned;
    ASSERT_EQ(m.renderer->CreateChannelTexture(MemoryTextureMaker(&texture), 320, 240, 1, &owned),
              S_OK);
    ASSERT_EQ(m.renderer->DoRenderSample(still.get()), S_OK);
    ASSERT_EQ(m.renderer->DoRenderSample(still.get()), S_OK);
    EXPECT_EQ(m.renderer->FramesWritten(), 1);
    EXPECT_EQ(texture->locks, 1);
    // Only the buffer written last counts as a repeat. After `next`, `still` is a new frame again,
    // so the total goes from 1 to 2 to 3.
    ASSERT_EQ(m.renderer->DoRenderSample(next.get()), S_OK);
    ASSERT_EQ(m.renderer->DoRenderSample(still.get()), S_OK);
    EXPECT_EQ(m.renderer->FramesWritten(), 3);

    // The pointer now leads to the new texture, whose lock count starts afresh, while
    // FramesWritten runs on across textures. That is why the checks below expect 1 and 4.
    ASSERT_EQ(m.renderer->CreateChannelTexture(MemoryTextureMaker(&texture), 320, 240, 1, &owned),
              S_OK);
    ASSERT_EQ(m.renderer->DoRenderSample(still.get()), S_OK);
    EXPECT_EQ(texture->locks, 1);
    EXPECT_EQ(m.renderer->FramesWritten(), 4);
}

TEST(CTextureRenderer, ColorimetryComesFromTheNegotiatedCaps) {
    // The numeric strings read range:matrix:transfer:primaries, with range 1 for full range and
    // matrix 3 for BT.709 or 4 for BT.601. The named rows pair a matrix with a size whose default
    // is the other one, such as bt601 at 1280x720, so a renderer going by size alone would fail.
    // The green weight is what remains: 1 - 0.2126 - 0.0722 = 0.7152.
    const struct {
        const char* colorimetry; // null: not in the caps
        int width, height;
        double kr, kb;
        bool fullRange;
    } rows[] = {
        {"bt709", 720, 576, 0.2126, 0.0722, false},
        {"bt601", 1280, 720, 0.299, 0.114, false},
        {"1:4:0:0", 640, 480, 0.299, 0.114, true}, // JPEG
        {"1:3:5:1", 1280, 720, 0.2126, 0.0722, true},
        {nullptr, 720, 576, 0.299, 0.114, false},     // GStreamer's default for SD
        {nullptr, 1920, 1080, 0.2126, 0.0722, false}, // and for HD
    };
    for (const auto& row : rows) {
        Made m;
        Make(m, true);
        // Made anew for each row: caps with a single reference are writable, which
        // gst_caps_set_simple needs.
        GstCapsPtr caps = Caps("YUY2", row.width, row.height);
        if (row.colorimetry != nullptr)
            gst_caps_set_simple(caps.get(), "colorimetry", G_TYPE_STRING, row.colorimetry, nullptr);
        // A std::string must not be built from a null pointer, so the rows without colorimetry get
        // a name of their own.
        const std::string name = row.colorimetry != nullptr ? row.colorimetry : "none";
        ASSERT_EQ(m.renderer->SetMediaType(caps.get()), S_OK) << name;
        const media::YuvColorimetry got = m.renderer->Colorimetry();
        EXPECT_DOUBLE_EQ(got.kr, row.kr) << name;
        EXPECT_DOUBLE_EQ(got.kb, row.kb) << name;
        EXPECT_EQ(got.fullRange, row.fullRange) << name;
    }
}

// A stream that changes its frame size while it plays: frames of the new size are not written into
// the texture of the old one (no corner of stale pixels), and a texture of the new size takes them.
TEST(CTextureRenderer, AFrameOfANewSizeWaitsForATextureOfThatSize) {
    Made m;
    Make(m, true);
    GstCapsPtr large = Caps("YUY2", 64, 32);
    ASSERT_EQ(m.renderer->SetMediaType(large.get()), S_OK);
    MemoryTexture* first = nullptr;
    std::unique_ptr<media::ChannelTexture> owned;
    ASSERT_EQ(m.renderer->CreateChannelTexture(MemoryTextureMaker(&first), 64, 32, 1, &owned),
              S_OK);
    GstVideoInfo info;
    gst_video_info_from_caps(&info, large.get());
    // The temporary pointer lives until the call has returned and then releases the buffer.
    ASSERT_EQ(m.renderer->DoRenderSample(GstMiniPtr<GstBuffer>(FilledBuffer(info, 2)).get()), S_OK);

    GstCapsPtr small = Caps("YUY2", 32, 16);
    ASSERT_EQ(m.renderer->SetMediaType(small.get()), S_OK);
    // The reported size follows the new caps at once, while the attached texture still has the old
    // size. The renderer has to compare the two before it writes.
    EXPECT_EQ(m.renderer->videoWidth, 32);
    EXPECT_EQ(m.renderer->videoHeight, 16);
    gst_video_info_from_caps(&info, small.get());
    GstMiniPtr<GstBuffer> frame(FilledBuffer(info, 3));
    // A full copy, so that a write anywhere in the old texture is noticed. The lock count staying
    // at 1 also shows that the frame is refused before the texture is locked.
    const std::vector<std::uint8_t> before = first->bits;
    EXPECT_EQ(m.renderer->DoRenderSample(frame.get()), E_UNEXPECTED);
    EXPECT_EQ(first->bits, before);
    EXPECT_EQ(first->locks, 1);
    EXPECT_EQ(m.renderer->FramesRefused(), 1);

    MemoryTexture* second = nullptr;
    // A second owner keeps the first texture alive, so its lock count can still be read at the
    // end.
    std::unique_ptr<media::ChannelTexture> remade;
    ASSERT_EQ(m.renderer->CreateChannelTexture(MemoryTextureMaker(&second), 32, 16, 1, &remade),
              S_OK);
    EXPECT_EQ(second->width, 32);
    ASSERT_EQ(m.renderer->DoRenderSample(frame.get()), S_OK);
    GstMapInfo map;
    gst_buffer_map(frame.get(), &map, GST_MAP_READ);
    // One row: 32 pixels of two bytes. The width is already a multiple of 32, so there is no
    // padding.
    EXPECT_EQ(0, std::memcmp(second->bits.data(), map.data, 64));
    gst_buffer_unmap(frame.get(), &map);
    EXPECT_EQ(first->locks, 1) << "the old texture is not written again";
}

TEST(CTextureRenderer, RgbModeMakesAnUprightX8R8G8B8Texture) {
    Made m;
    Make(m, false);
    // A width of 5 gives 15 bytes per BGR row, which GStreamer rounds up to a stride of 16. Code
    // that took the rows as tightly packed would read the wrong bytes from the second row on.
    GstCapsPtr caps = Caps("BGR", 5, 3);
    ASSERT_EQ(m.renderer->CheckMediaType(caps.get()), S_OK);
    ASSERT_EQ(m.renderer->SetMediaType(caps.get()), S_OK);
    MemoryTexture* texture = nullptr;
    std::unique_ptr<media::ChannelTexture> owned;
    ASSERT_EQ(m.renderer->CreateChannelTexture(MemoryTextureMaker(&texture), 5, 3, 1, &owned),
              S_OK);
    // In this mode the width is not rounded up.
    EXPECT_EQ(texture->width, 5);
    EXPECT_EQ(texture->format, media::TextureFormat::X8R8G8B8);
    GstVideoInfo info;
    gst_video_info_from_caps(&info, caps.get());
    GstMiniPtr<GstBuffer> buffer(FilledBuffer(info, 9));
    ASSERT_EQ(m.renderer->DoRenderSample(buffer.get()), S_OK);
    GstMapInfo map;
    gst_buffer_map(buffer.get(), &map, GST_MAP_READ);
    const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    EXPECT_EQ(texture->bits[0], map.data[0]); // top row first
    // The red byte of the last pixel in the last row. The source has it at 4 * 3 + 2 = 14 in a
    // three-byte pixel row, the texture at 4 * 4 + 2 = 18 in a four-byte one; the unused fourth
    // byte is set to 0xFF.
    EXPECT_EQ(texture->bits[2 * texture->pitch + 4 * 4 + 2], map.data[2 * stride + 14]);
    EXPECT_EQ(texture->bits[2 * texture->pitch + 4 * 4 + 3], 0xFF);
    gst_buffer_unmap(buffer.get(), &map);
}

// A real pipeline: the converter negotiates one of the renderer's formats, the pipeline
// prerolls with no texture, and the prerolled frame appears as soon as the texture exists.
TEST(CTextureRenderer, PausedPipelineShowsItsPrerolledFrameOnceTheTextureExists) {
    media::InitializeMedia();
    for (bool yuvMode : {true, false}) {
        // Declared before the pipeline, so the pipeline is destroyed first and the renderer's
        // mutex outlives the streaming.
        Made m;
        Make(m, yuvMode);
        GstPtr<GstElement> pipeline(gst_pipeline_new(nullptr));
        GstElement* src = gst_element_factory_make("videotestsrc", nullptr);
        g_object_set(src, "pattern", 2 /* white */, nullptr);
        GstElement* caps = gst_element_factory_make("capsfilter", nullptr);
        // Fixes only the size, leaving the converter free to choose a format the renderer takes.
        GstCapsPtr size(gst_caps_from_string("video/x-raw, width=100, height=20"));
        g_object_set(caps, "caps", size.get(), nullptr);
        GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
        gst_bin_add_many(GST_BIN(pipeline.get()), src, caps, convert,
                         GST_ELEMENT(gst_object_ref(m.element.get())), nullptr);
        ASSERT_TRUE(gst_element_link_many(src, caps, convert, m.element.get(), nullptr));
        // The change to PAUSED completes on another thread, once the sink holds a frame. The wait
        // below is bounded at five seconds and succeeds only if the missing texture is not treated
        // as a streaming error.
        gst_element_set_state(pipeline.get(), GST_STATE_PAUSED);
        ASSERT_EQ(gst_element_get_state(pipeline.get(), nullptr, nullptr, 5 * GST_SECOND),
                  GST_STATE_CHANGE_SUCCESS);
        EXPECT_EQ(m.renderer->videoWidth, 100);
        EXPECT_EQ(m.renderer->videoHeight, 20);
        MemoryTexture* texture = nullptr;
        std::unique_ptr<media::ChannelTexture> owned;
        ASSERT_EQ(
            m.renderer->CreateChannelTexture(MemoryTextureMaker(&texture), 100, 20, 1, &owned),
            S_OK);
        // 100 is rounded up to 128, the next multiple of 32, in YUV mode only.
        EXPECT_EQ(texture->width, yuvMode ? 128 : 100);
        // The test renders nothing itself here: CreateChannelTexture has written the waiting frame
        // before it returned.
        EXPECT_EQ(texture->locks, 1);
        EXPECT_NE(texture->bits[0], 0xCD); // written by the prerolled frame
        // Stops the streaming threads while the texture still exists, and GStreamer requires the
        // NULL state before an element's last reference goes.
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    }
}

} // namespace
