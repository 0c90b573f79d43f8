// The channel passes of the mixer effect on textures filled by the renderer's own frame copies:
// YUY2, UYVY and YV12 decode to the colours they were made from by the stream's matrix and range,
// into a target of the picture's own width (odd widths and heights too, the row padding never
// drawn); RGB is drawn as it is, every pixel in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "MixerFixtures.h"
#include "media/FrameCopy.h"
#include "media/TextureFormats.h"
#include "mixer/MixerParameters.h"
#include "mixer/MixerPasses.h"
#include "catalogue/TechniqueCatalogue.h"

namespace {

using namespace mixertest;

// Checks the mixer's channel passes by a round trip. A synthetic frame is built with both its YUV
// samples and the ARGB colours it must end up as, the samples are packed in a decoder layout, the
// renderer's copy functions write them into a locked texture, and the pixels drawn from it are
// compared with the expected colours. The technique is selected on the effect before each draw,
// and the picture's width and colorimetry have to be those the frame was made with. One test feeds
// mismatched bytes to show that the comparison can fail; the last two cover RGB and a chain of
// three stages.
struct Yuv {
    std::uint8_t y, u, v;
};

// Limits first, then rounds to nearest. Without the limit the cast would wrap: full-range pure red
// has a V of 128 + 127.5 = 255.5, which rounds to 256 and would be stored as 0 instead of 255.
std::uint8_t Clamp8(double value) {
    return static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
}

// The fields are the weights of red and blue in luma, then whether the range is full. Green's
// weight is what remains, here 1 - 0.299 - 0.114 = 0.587.
const media::YuvColorimetry kBt601{0.299, 0.114, false};
const media::YuvColorimetry kBt709{0.2126, 0.0722, false};
const media::YuvColorimetry kBt601Full{0.299, 0.114, true};

// As an encoder writes it, by the matrix and range.
Yuv ToYuv(std::uint32_t argb, const media::YuvColorimetry& c) {
    const double r = Channel(argb, 16), g = Channel(argb, 8), b = Channel(argb, 0);
    // The three weights add up to 1, so a grey keeps its own level as luma and both colour
    // differences come out as zero.
    const double luma = c.kr * r + (1.0 - c.kr - c.kb) * g + c.kb * b;
    // The divisors bring both differences into -127.5..127.5 whatever the weights. For pure red in
    // BT.601, luma is 76.2, cb is -76.2 / 1.772 = -43.0 and cr is 178.8 / 1.402 = 127.5.
    const double cb = (b - luma) / (2.0 * (1.0 - c.kb)), cr = (r - luma) / (2.0 * (1.0 - c.kr));
    // Limited range squeezes luma into 16..235 and chroma into 16..240, full range uses the whole
    // byte. Pure red in BT.601 is stored as Y 81, U 90, V 240 when limited and as 76, 85, 255 when
    // full.
    const double lumaScale = c.fullRange ? 1.0 : 219.0 / 255.0;
    const double chromaScale = c.fullRange ? 1.0 : 224.0 / 255.0;
    return {Clamp8((c.fullRange ? 0.0 : 16.0) + luma * lumaScale), Clamp8(128.0 + cb * chromaScale),
            Clamp8(128.0 + cr * chromaScale)};
}

// A synthetic frame: what each pixel holds and the colour it must be drawn with.
struct Frame {
    // Both vectors are row-major, top row first, and hold width * height entries, so one index
    // serves the samples and the expected colours. At() does no range check.
    int width;
    int height;
    std::vector<Yuv> pixels;
    std::vector<std::uint32_t> expected;
    const Yuv& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

constexpr std::uint32_t kColours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                      0xFFFFFFFFu, 0xFF000000u, 0xFF808080u};

// 2 x 2 tiles of known colours, each differing from its neighbours, so chroma shared within a
// tile is the tile's and a pixel drawn one place off shows another colour.
Frame ColourTiles(int width, int height, const media::YuvColorimetry& c) {
    Frame frame{width, height, {}, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // One tile to the right moves the index by 1 and one tile down by 2, so neither step
            // can land on the same colour modulo 6. Pixel (5, 3) lies in tile (2, 1): 2 + 2 = 4,
            // which is black.
            const std::uint32_t colour = kColours[(x / 2 + 2 * (y / 2)) % 6];
            frame.pixels.push_back(ToYuv(colour, c));
            // The expected value is the colour before encoding, not a decoding of the rounded
            // bytes, so the comparison has to allow for the rounding in ToYuv.
            frame.expected.push_back(colour);
        }
    }
    return frame;
}

// Neutral chroma with a luma of its own for every pixel: the two pixels of a macropixel differ.
Frame LumaRamp(int width, int height, const media::YuvColorimetry& c) {
    Frame frame{width, height, {}, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Stays within 16..235, the limited luma range. A step of 37 modulo 220 is never zero,
            // so swapping the two lumas of a macropixel changes the picture.
            const auto luma = static_cast<std::uint8_t>(16 + (x * 37 + y * 11) % 220);
            // Limited range is stretched back to 0..255: luma 16 gives 0, 53 gives 37 * 255 / 219
            // = 43 and 235 gives 255. In full range the stored byte already is the grey level.
            const std::uint8_t grey = c.fullRange ? luma : Clamp8((luma - 16) * 255.0 / 219.0);
            frame.pixels.push_back({luma, 128, 128});
            frame.expected.push_back(gfx::ColorArgb(0xFF, grey, grey, grey));
        }
    }
    return frame;
}

// Names the byte order of the source, not of the texture: YVYU is reordered while it is copied and
// is then drawn by the YUY2 technique.
enum class Layout { YUY2, UYVY, YVYU, YV12 };

// The frame in the source layout the decoder hands the renderer.
void CopyIntoTexture(const Frame& frame, Layout layout, media::Destination dst, int textureWidth) {
    const int w = frame.width, h = frame.height;
    if (layout == Layout::YV12) {
        std::vector<std::uint8_t> y, u, v;
        for (int r = 0; r < h; ++r) {
            for (int x = 0; x < w; ++x) {
                y.push_back(frame.At(x, r).y);
            }
        }
        // Chroma is taken from the top-left pixel of every 2 x 2 block. That loses nothing, since
        // ColourTiles gives a block one colour and LumaRamp has the same chroma everywhere. On odd
        // sizes the last column or row still yields a sample: 641 x 5 has 321 x 3 of them.
        for (int r = 0; r < h; r += 2) {
            for (int x = 0; x < w; x += 2) {
                u.push_back(frame.At(x, r).u);
                v.push_back(frame.At(x, r).v);
            }
        }
        // Rounds up to match the loop above, which pushes a sample for a lone last column.
        // Rounding down would make the stride too short on odd widths and slant the chroma planes.
        const int chromaWidth = (w + 1) / 2;
        const media::PlanarFrame planes{y.data(), u.data(), v.data(), w, chromaWidth, chromaWidth};
        media::RepackYV12(planes, w, h, dst, textureWidth);
        return;
    }
    std::vector<std::uint8_t> packed;
    for (int r = 0; r < h; ++r) {
        for (int x = 0; x < w; x += 2) {
            // An odd width's last macropixel holds one pixel of the picture.
            const Yuv& p0 = frame.At(x, r);
            // The lone pixel is repeated as its own partner, which keeps the row in whole
            // macropixels without reading past its end. Width 33 makes 17 macropixels, 68 bytes.
            const Yuv& p1 = frame.At(std::min(x + 1, w - 1), r);
            if (layout == Layout::YUY2) {
                // Both pixels share the chroma of the left one. They have the same chroma in
                // either kind of frame, so the choice does not show in the expected colours.
                packed.insert(packed.end(), {p0.y, p0.u, p1.y, p0.v});
            } else if (layout == Layout::YVYU) {
                packed.insert(packed.end(), {p0.y, p0.v, p1.y, p0.u});
            } else {
                packed.insert(packed.end(), {p0.u, p0.y, p0.v, p1.y});
            }
        }
    }
    // Has to equal the bytes pushed for a row, four for every two pixels with an odd width rounded
    // up, because the rows in the vector follow each other without padding.
    const int stride = media::MacropixelRowBytes(w);
    if (layout == Layout::YVYU) {
        media::CopyYvyuAsYuy2(packed.data(), stride, w, h, dst, textureWidth);
    } else {
        media::CopyPacked422(packed.data(), stride, packed.size(), w, h, dst, textureWidth);
    }
}

// A channel texture as the renderer makes and fills it.
std::unique_ptr<gfx::Texture> VideoTexture(gfx::Device& device, const Frame& frame, Layout layout) {
    // May be wider than the picture. The extra columns are padding, which is why the draw is later
    // told the frame's width and not the texture's.
    const int textureWidth = media::YuvTextureWidth(frame.width);
    std::unique_ptr<gfx::Texture> video;
    // EXPECT rather than ASSERT, as gtest's ASSERT macros return without a value and only work in
    // functions returning void.
    EXPECT_EQ(gfx::Texture::Create(device, textureWidth, frame.height, 1, gfx::Usage::Dynamic,
                                   gfx::Format::A8L8, &video),
              S_OK);
    gfx::LockedRect rect{};
    EXPECT_EQ(video->LockRect(0, &rect, gfx::LOCK_DISCARD), S_OK);
    // The lock's own pitch goes along with the pointer, since rows in the texture may be further
    // apart than their pixels need. The pointer is good only until UnlockRect.
    CopyIntoTexture(frame, layout, {static_cast<std::uint8_t*>(rect.bits), rect.pitch},
                    textureWidth);
    EXPECT_EQ(video->UnlockRect(0), S_OK);
    return video;
}

// One row of the table. The name becomes the end of the test's name, so it must be unique within
// its suite and made of letters, digits or underscores. The colorimetry stands last so that rows
// can leave it out and get limited BT.601.
struct Case {
    const char* name;
    Layout layout;
    const char* technique;
    bool ramp;
    int width;
    int height;
    media::YuvColorimetry colorimetry = kBt601;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The channel pass as the engine draws it: the picture's width and decoding, a target and a quad
// of the picture's size.
std::vector<std::uint32_t> DrawChannelPass(GlTestContext& gl, gfx::Effect& effect,
                                           gfx::Texture& video, const Frame& frame,
                                           const media::YuvColorimetry& colorimetry) {
    // Works on whichever technique is current, so callers select it first. The colorimetry must be
    // the one the frame was encoded with, or the colours come out shifted.
    SetChannelPicture(effect, frame.width, colorimetry);
    effect.SetTexture("SamplerTex0", &video);
    return DrawPass(gl, effect, frame.width, frame.height);
}

class YuvChannelPass : public ::testing::TestWithParam<Case> {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use gl_ without
    // checking it again.
    void SetUp() override { ASSERT_TRUE(gl_.ok()) << gl_.error(); }
    GlTestContext gl_{8, 8};
};

TEST_P(YuvChannelPass, DecodesEveryPixelWithinTwoLevels) {
    const Case& c = GetParam();
    const Frame frame = c.ramp ? LumaRamp(c.width, c.height, c.colorimetry)
                               : ColourTiles(c.width, c.height, c.colorimetry);
    const auto video = VideoTexture(gl_.device(), frame, c.layout);

    auto effect = LoadMixerEffect(gl_.device());
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->SetTechnique(c.technique), S_OK) << effect->GetLastErrors();
    const auto shown = DrawChannelPass(gl_, *effect, *video, frame, c.colorimetry);
    // Checked before the loop, which indexes both vectors with the same i.
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(c.width * c.height));
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const auto i = static_cast<std::size_t>(y * c.width + x);
            // Two levels cover the rounding to bytes on the way in and out. Limited BT.601 red,
            // stored as 81, 90, 240, decodes to about 254, 0, 0. ASSERT stops at the first bad
            // pixel instead of reporting thousands.
            ASSERT_LE(Distance(shown[i], frame.expected[i]), 2)
                << std::hex << "pixel " << std::dec << x << "," << y << std::hex << " got 0x"
                << shown[i] << " want 0x" << frame.expected[i];
        }
    }
}

// Colour rows catch wrong chroma and misplaced tiles, luma rows catch swapped pixels within a
// macropixel. The odd widths 641, 33 and 1 end in a half-filled macropixel or chroma block. YVYU
// rows name the YUY2 technique because the copy has already reordered their bytes.
INSTANTIATE_TEST_SUITE_P(
    Layouts, YuvChannelPass,
    ::testing::Values(Case{"Yuy2Colours", Layout::YUY2, kTechniqueSimpleYUY2, false, 64, 8},
                      Case{"Yuy2Luma", Layout::YUY2, kTechniqueSimpleYUY2, true, 64, 8},
                      Case{"Yuy2Padded720", Layout::YUY2, kTechniqueSimpleYUY2, false, 720, 4},
                      Case{"Yuy2Odd641x3", Layout::YUY2, kTechniqueSimpleYUY2, false, 641, 3},
                      Case{"UyvyColours", Layout::UYVY, kTechniqueSimpleUYVY, false, 64, 8},
                      Case{"UyvyLuma", Layout::UYVY, kTechniqueSimpleUYVY, true, 64, 8},
                      Case{"UyvyPadded720", Layout::UYVY, kTechniqueSimpleUYVY, false, 720, 4},
                      Case{"Uyvy1x1", Layout::UYVY, kTechniqueSimpleUYVY, false, 1, 1},
                      Case{"YvyuColoursAsYuy2", Layout::YVYU, kTechniqueSimpleYUY2, false, 64, 8},
                      Case{"YvyuOdd33x2", Layout::YVYU, kTechniqueSimpleYUY2, false, 33, 2},
                      Case{"Yv12Colours", Layout::YV12, kTechniqueSimpleYV12, false, 64, 8},
                      Case{"Yv12Luma", Layout::YV12, kTechniqueSimpleYV12, true, 64, 8},
                      Case{"Yv12Padded340", Layout::YV12, kTechniqueSimpleYV12, false, 340, 6},
                      Case{"Yv12Odd641x5", Layout::YV12, kTechniqueSimpleYV12, false, 641, 5},
                      Case{"Yv121x1", Layout::YV12, kTechniqueSimpleYV12, false, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The same test under a second prefix, which must differ from the first. A wrong matrix shows on
// the coloured tiles: red has luma 54 by BT.709 and 76 by BT.601 before scaling. A wrong range
// shows on the grey ramp too, where a full-range 16 must stay 16 and not become 0.
INSTANTIATE_TEST_SUITE_P(
    Colorimetry, YuvChannelPass,
    ::testing::Values(
        Case{"Yuy2Bt709", Layout::YUY2, kTechniqueSimpleYUY2, false, 64, 4, kBt709},
        Case{"UyvyBt709Luma", Layout::UYVY, kTechniqueSimpleUYVY, true, 64, 4, kBt709},
        Case{"Yv12Bt709", Layout::YV12, kTechniqueSimpleYV12, false, 64, 4, kBt709},
        Case{"Yuy2FullRange", Layout::YUY2, kTechniqueSimpleYUY2, false, 64, 4, kBt601Full},
        Case{"Yv12FullRangeLuma", Layout::YV12, kTechniqueSimpleYV12, true, 64, 4, kBt601Full}),
    [](const auto& info) { return std::string(info.param.name); });

// The wrong decoding must not pass: the test above would catch a layout mix-up.
TEST(YuvChannelPassSanity, UyvyBytesDrawnAsYuy2AreWrong) {
    GlTestContext gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    const Frame frame = ColourTiles(32, 2, kBt601);
    const auto video = VideoTexture(gl.device(), frame, Layout::UYVY);
    auto effect = LoadMixerEffect(gl.device());
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->SetTechnique(kTechniqueSimpleYUY2), S_OK);
    const auto shown = DrawChannelPass(gl, *effect, *video, frame, kBt601);
    int wrong = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        wrong += Distance(shown[i], frame.expected[i]) > 2 ? 1 : 0;
    }
    // More than half of the 64 pixels must be off, not all of them: a grey tile is stored as 126,
    // 128, 128, so trading luma for chroma moves it only a little.
    EXPECT_GT(wrong, 32);
}

TEST(RgbChannelPass, SimpleDrawsTheWidenedFrameExactlyAndUpright) {
    GlTestContext gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    const int w = 20, h = 6;
    // Bottom-up B G R rows, as RGB24 arrives: source row h-1 is the picture's top.
    std::vector<std::uint8_t> source;
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(w * h));
    for (int row = 0; row < h; ++row) {
        const int top = h - 1 - row;
        for (int x = 0; x < w; ++x) {
            // Green alone tells the column (7 a step, at most 133) and blue alone the row (51 a
            // step, at most 255), so no two pixels are alike and any shift or flip is caught.
            const std::uint32_t colour =
                gfx::ColorArgb(0xFF, (x * 13 + top * 40) & 0xFF, (x * 7) & 0xFF, (top * 51) & 0xFF);
            expected[static_cast<std::size_t>(top * w + x)] = colour;
            // The low byte of the ARGB value is blue, which gives the B G R order. The first
            // source row is picture row 5; its pixel x = 1 is R 213, G 7, B 255 and is stored as
            // 255, 7, 213.
            source.insert(source.end(), {static_cast<std::uint8_t>(colour),
                                         static_cast<std::uint8_t>(colour >> 8),
                                         static_cast<std::uint8_t>(colour >> 16)});
        }
    }
    std::unique_ptr<gfx::Texture> video;
    ASSERT_EQ(gfx::Texture::Create(gl.device(), w, h, 1, gfx::Usage::Dynamic, gfx::Format::X8R8G8B8,
                                   &video),
              S_OK);
    gfx::LockedRect rect{};
    ASSERT_EQ(video->LockRect(0, &rect, gfx::LOCK_DISCARD), S_OK);
    // Source rows are 60 bytes with no padding between them.
    media::WidenRgb24(source.data(), 3 * w, w, h, true,
                      {static_cast<std::uint8_t*>(rect.bits), rect.pitch});
    ASSERT_EQ(video->UnlockRect(0), S_OK);
    auto effect = LoadMixerEffect(gl.device());
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->SetTechnique(kTechniqueSimple), S_OK);
    effect->SetTexture("SamplerTex0", video.get());
    // Exact equality, size and alpha included: there is no colour conversion here that could
    // round.
    EXPECT_EQ(DrawPass(gl, *effect, w, h), expected);
}

// The three stages of a frame on one YUY2 channel, each into a target of its own (of the picture's
// size, as the channel target is): channel pass, solo composition, colour controls at their
// neutral values. The picture arrives unchanged.
TEST(MixerStages, AYuy2FrameReachesTheLastTargetUprightAndUnshifted) {
    GlTestContext gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    gfx::Device& device = gl.device();
    const Frame frame = ColourTiles(720, 6, kBt601);
    const int w = frame.width, h = frame.height;
    const auto video = VideoTexture(device, frame, Layout::YUY2);
    auto effect = LoadMixerEffect(device);
    ASSERT_NE(effect, nullptr);
    std::unique_ptr<gfx::Texture> targets[3];
    gfx::Surface* surfaces[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Every stage gets a texture to draw into that the next one can sample, so no stage reads
        // the target it is writing.
        ASSERT_EQ(gfx::Texture::Create(device, w, h, 1, gfx::Usage::RenderTarget,
                                       gfx::Format::X8R8G8B8, &targets[i]),
                  S_OK);
        targets[i]->GetSurfaceLevel(0, &surfaces[i]);
    }
    std::unique_ptr<gfx::VertexBuffer> quad;
    ASSERT_EQ(CreateQuadVertices(device, w, h, &quad), S_OK);
    // The quad and its vertex format stay set on the device for all three draws, which works
    // because all targets have the same size.
    device.SetStreamSource(0, quad.get(), 0, kQuadStride);
    device.SetFVF(gfx::FVF_XYZ | gfx::FVF_TEX1);
    // Each stage samples what the one before it drew. The first technique is looked up from the
    // texture format rather than named, so that mapping is tested as well.
    const struct {
        const char* technique;
        gfx::Texture* source;
    } stages[3] = {{ChannelTechnique(media::kTextureFormatYUY2), video.get()},
                   {"SoloChannel_1", targets[0].get()},
                   {kTechniqueColorControls, targets[1].get()}};
    effect->SetFloat("Brightness", 1.0f);
    effect->SetFloat("Contrast", 1.0f);
    effect->SetFloat("Saturation", 1.0f);
    SetChannelPicture(*effect, frame.width, kBt601);
    ASSERT_EQ(device.BeginScene(), S_OK);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(effect->SetTechnique(stages[i].technique), S_OK) << effect->GetLastErrors();
        device.SetRenderTarget(0, surfaces[i]);
        // Comes after SetRenderTarget, since Clear acts on the target that is current.
        device.Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        // All three techniques read their input from this one sampler, so it must be bound anew
        // for each stage.
        effect->SetTexture("SamplerTex0", stages[i].source);
        EXPECT_EQ(DrawEffect(device, *effect), S_OK) << stages[i].technique;
    }
    device.EndScene();
    const auto shown = gl.Read(surfaces[2]);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto i = static_cast<std::size_t>(y * w + x);
            // The tolerance is that of the channel pass alone, so the two later stages may add
            // hardly any error of their own.
            ASSERT_LE(Distance(shown[i], frame.expected[i]), 2) << x << "," << y;
        }
    }
}

} // namespace
