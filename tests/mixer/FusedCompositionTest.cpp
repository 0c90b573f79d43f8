// The one-pass composition against the three stages it replaces, pixel for pixel: every catalogue
// technique over the contact sheet's four test channels, each channel as a video texture of its
// own layout (YUY2, UYVY, YV12 repacked, RGB) and size, at several Timer values, with neutral and
// with other colour controls. The stages: each channel's pass into its target, the composition
// into the composite, the colour pass into the back buffer; the one pass draws straight into the
// back buffer from the video textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "MixerFixtures.h"
#include "contact-sheet/TestChannels.h"
#include "media/FrameCopy.h"
#include "mixer/FusedComposition.h"
#include "mixer/MixerPasses.h"
#include "mixer/MixerTargets.h"
#include "catalogue/TechniqueCatalogue.h"

namespace {

using namespace mixertest;

// The width and height count picture pixels, not texels: VideoTexture derives the texture's width
// from them for the YUV layouts. An odd width is allowed, and 75 in the cases below makes the last
// macropixel half empty. For the RGB layout the colorimetry plays no part in writing the texture.
struct ChannelSetup {
    std::uint32_t format;
    int width;
    int height;
    media::YuvColorimetry colorimetry;
};

// The index in channels is the sampler number. SetUp takes the composite's size as the largest
// width and the largest height on their own, so in the case mixedSizes it is 96 x 60, a size none
// of its channels has.
struct Case {
    const char* name;
    ChannelSetup channels[4];
    ColourControls controls;
};

constexpr media::YuvColorimetry kBt601{};
// The two numbers are the weights of red and blue in luma; green gets the rest, here 1 - 0.2126 -
// 0.0722 = 0.7152. The flag selects full range.
constexpr media::YuvColorimetry kBt709{0.2126, 0.0722, false};
constexpr media::YuvColorimetry kBt709Full{0.2126, 0.0722, true};
constexpr ColourControls kNeutral{};
// Its Neutral() has to be false: that is what hands the controls to the one pass in DrawFused and
// raises the tolerance to two.
constexpr ColourControls kWarm{1.1f, 0.9f, 1.25f, 15.0f};
constexpr float kTimers[] = {0.0f, 2.5f, 7.75f, 17.3f};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

// The clamp must come before the cast, which would wrap. Pure blue in full range has a chroma of
// 0.5, so 128 + 255 * 0.5 = 255.5; unclamped that rounds to 256 and would be stored as 0 instead
// of 255.
std::uint8_t ToByte(double value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

// A picture as the renderer writes a frame of that layout: RGB as it is, the YUV layouts encoded
// by the channel's colorimetry with two pixels a macropixel (YV12 also two rows a chroma sample,
// repacked in the YUY2 order) and padding rows of a value no picture pixel has.
std::unique_ptr<gfx::Texture> VideoTexture(gfx::Device& device, const ChannelSetup& channel,
                                           const std::vector<std::uint32_t>& picture) {
    const int w = channel.width, h = channel.height;
    const bool rgb = channel.format == media::kTextureFormatX8R8G8B8;
    std::unique_ptr<gfx::Texture> texture;
    // A8L8 has two bytes a texel, so one texel holds one picture pixel: its luma and one of the
    // pair's two chroma bytes. The checks here are EXPECT because ASSERT needs a function that
    // returns void.
    EXPECT_EQ(gfx::Texture::Create(device, rgb ? w : media::YuvTextureWidth(w), h, 1,
                                   gfx::Usage::Dynamic,
                                   rgb ? gfx::Format::X8R8G8B8 : gfx::Format::A8L8, &texture),
              S_OK);
    gfx::LockedRect rect{};
    EXPECT_EQ(texture->LockRect(0, &rect, gfx::LOCK_DISCARD), S_OK);
    auto* bits = static_cast<std::uint8_t*>(rect.bits);
    // Copied row by row, since the pitch may be larger than the 4 * w bytes of a picture row. This
    // branch unlocks and returns by itself; the texture must be unlocked on both paths before it
    // is drawn.
    if (rgb) {
        for (int y = 0; y < h; ++y)
            std::memcpy(bits + y * rect.pitch, &picture[static_cast<std::size_t>(y * w)],
                        static_cast<std::size_t>(w) * 4);
        EXPECT_EQ(texture->UnlockRect(0), S_OK);
        return texture;
    }
    const media::YuvColorimetry& c = channel.colorimetry;
    // Limited range puts luma in 16 to 235 and chroma in 16 to 240, so white is 16 + 219 = 235;
    // full range uses 0 to 255 for both. Chroma is centred on 128 either way.
    const double lumaScale = c.fullRange ? 255.0 : 219.0, lumaBlack = c.fullRange ? 0.0 : 16.0;
    const double chromaScale = c.fullRange ? 255.0 : 224.0;
    // Gives luma from 0 to 1 and the blue and red differences from -0.5 to 0.5. The divisors set
    // that range: for pure blue luma equals kb, so the result is (1 - kb) / (2 * (1 - kb)) = 0.5.
    // Coordinates past the right or bottom edge repeat the last column or row, which odd sizes
    // need: at width 75 the partner of x = 74 is 74 again.
    const auto yuv = [&](int x, int y, double* out) {
        const std::uint32_t p =
            picture[static_cast<std::size_t>(std::min(y, h - 1) * w + std::min(x, w - 1))];
        const double r = Channel(p, 16) / 255.0, g = Channel(p, 8) / 255.0,
                     b = Channel(p, 0) / 255.0;
        const double luma = c.kr * r + (1.0 - c.kr - c.kb) * g + c.kb * b;
        out[0] = luma;
        out[1] = (b - luma) / (2.0 * (1.0 - c.kb));
        out[2] = (r - luma) / (2.0 * (1.0 - c.kr));
    };
    const bool uyvy = channel.format == media::kTextureFormatUYVY;
    const bool planar = channel.format == media::kTextureFormatYV12;
    // Fills the whole pitch before the picture is written, so bytes the loops leave alone have a
    // known value. Moved after the loops it would wipe the picture.
    std::memset(bits, 0xEB, static_cast<std::size_t>(rect.pitch) * h);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = bits + y * rect.pitch;
        // Each step writes a whole macropixel of four bytes, even at an odd width: for w = 75 the
        // last one starts at x = 74 and fills bytes 148 to 151, so the texture must be at least 76
        // texels wide.
        for (int x = 0; x < w; x += 2) {
            double a[3], b[3], chroma[2];
            yuv(x, y, a);
            yuv(x + 1, y, b);
            chroma[0] = (a[1] + b[1]) / 2.0;
            chroma[1] = (a[2] + b[2]) / 2.0;
            if (planar) {
                // Clearing the lowest bit gives the upper row of the pair, so rows 4 and 5 both
                // average the pixels of rows 4 and 5 and store the same chroma. This replaces the
                // average of two pixels made above. At height 45 the last pair is row 44 twice.
                const int pair = y & ~1;
                double c0[3], c1[3], c2[3], c3[3];
                yuv(x, pair, c0);
                yuv(x + 1, pair, c1);
                yuv(x, pair + 1, c2);
                yuv(x + 1, pair + 1, c3);
                chroma[0] = (c0[1] + c1[1] + c2[1] + c3[1]) / 4.0;
                chroma[1] = (c0[2] + c1[2] + c2[2] + c3[2]) / 4.0;
            }
            const std::uint8_t y0 = ToByte(lumaBlack + lumaScale * a[0]);
            const std::uint8_t y1 = ToByte(lumaBlack + lumaScale * b[0]);
            const std::uint8_t u = ToByte(128.0 + chromaScale * chroma[0]);
            const std::uint8_t v = ToByte(128.0 + chromaScale * chroma[1]);
            // YV12 takes the YUY2 order, as only UYVY selects the second row. A pixel has two
            // bytes, so the macropixel of x = 10 starts at byte 20.
            const std::uint8_t macropixel[2][4] = {{y0, u, y1, v}, {u, y0, v, y1}};
            std::memcpy(row + 2 * x, macropixel[uyvy ? 1 : 0], 4);
        }
    }
    EXPECT_EQ(texture->UnlockRect(0), S_OK);
    return texture;
}

// Holds everything one Case needs, built in SetUp and then drawn from again and again. DrawStages
// has to run before DrawFused, because it fills targets_, which the one pass reads for samplers
// that keep their channel pass.
class FusedCompositionTest : public ::testing::TestWithParam<Case> {
protected:
    // The order matters: the context needs the final size, MakeChannel needs the loaded effect,
    // and the composite is created from the channels' finished targets.
    void SetUp() override {
        const Case& row = GetParam();
        for (const ChannelSetup& channel : row.channels) {
            width_ = std::max(width_, channel.width);
            height_ = std::max(height_, channel.height);
        }
        gl_ = std::make_unique<GlTestContext>(width_, height_);
        ASSERT_TRUE(gl_->ok()) << gl_->error();
        effect_ = LoadMixerEffect(device());
        ASSERT_NE(effect_, nullptr);
        ASSERT_TRUE(effect_->HasFuse());
        // A failed ASSERT inside MakeChannel only returns from MakeChannel. The wrapper ends SetUp
        // as well, so no null target reaches the creation of the composite.
        for (int j = 0; j < 4; ++j)
            ASSERT_NO_FATAL_FAILURE(MakeChannel(j, row.channels[j]));
        std::array<const gfx::Texture*, 4> targets{};
        for (int j = 0; j < 4; ++j)
            targets[static_cast<std::size_t>(j)] = targets_[static_cast<std::size_t>(j)].get();
        ASSERT_EQ(::CreateCompositeRenderTarget(device(), targets, &composite_, &compositeSurface_),
                  S_OK);
        ASSERT_EQ(CreateQuadVertices(device(), static_cast<unsigned>(width_),
                                     static_cast<unsigned>(height_), &compositeQuad_),
                  S_OK);
        device().GetBackBuffer(&backBuffer_);
        // As after a full build: the offsets of the last channel's quad.
        ::SetUvBase(*effect_, static_cast<unsigned>(row.channels[3].width),
                    static_cast<unsigned>(row.channels[3].height));
    }

    gfx::Device& device() { return gl_->device(); }

    // Channel j's test picture at its size, as a video texture of its layout, and its target.
    void MakeChannel(int j, const ChannelSetup& channel) {
        // The test pictures are drawn at this channel's size, and only the j-th is used. It is
        // read back into memory and encoded from there, so the textures in pictures can go when
        // the method returns.
        TestChannels pictures;
        std::string error;
        ASSERT_EQ(
            MakeTestChannels(device(), *effect_, channel.width, channel.height, &pictures, &error),
            S_OK)
            << error;
        gfx::Surface* surface = nullptr;
        ASSERT_EQ(pictures.targets[static_cast<std::size_t>(j)]->GetSurfaceLevel(0, &surface),
                  S_OK);
        const auto picture = gl_->Read(surface);
        // VideoTexture indexes the picture without a check, so an empty read-back must stop here.
        ASSERT_FALSE(picture.empty());
        video_[static_cast<std::size_t>(j)] = VideoTexture(device(), channel, picture);
        SavedTargets saved;
        ASSERT_EQ(::CreateChannelRenderTarget(device(), channel.width, channel.height, &saved,
                                              &targets_[static_cast<std::size_t>(j)],
                                              &targetSurfaces_[static_cast<std::size_t>(j)]),
                  S_OK);
        ASSERT_EQ(CreateQuadVertices(device(), static_cast<unsigned>(channel.width),
                                     static_cast<unsigned>(channel.height),
                                     &quads_[static_cast<std::size_t>(j)]),
                  S_OK);
    }

    // The three stages: channel passes, composition, colour pass into the back buffer.
    std::vector<std::uint32_t> DrawStages(const char* technique, float timer) {
        const Case& row = GetParam();
        gfx::Device& d = device();
        EXPECT_EQ(d.BeginScene(), S_OK);
        for (int j = 0; j < 4; ++j) {
            const ChannelSetup& channel = row.channels[j];
            // Effect parameters keep their values from draw to draw, and DrawFused runs between
            // two calls of this method, so each channel sets what its pass uses instead of relying
            // on an earlier value.
            effect_->SetFloat("UvOffsetToUse", 0.0f);
            effect_->SetFloat("SrcTexWidth", SourceTextureWidth(channel.width));
            effect_->SetFloat("SrcTexHeight", static_cast<float>(channel.height));
            effect_->SetMatrix("WorldViewProj", ::MixerWorldViewProj());
            d.SetStreamSource(0, quads_[static_cast<std::size_t>(j)].get(), 0, kQuadStride);
            effect_->SetTechnique(ChannelTechnique(channel.format));
            SetChannelPicture(*effect_, channel.width, channel.colorimetry);
            // The target is bound before Clear, which acts on the bound one. Clearing keeps the
            // previous technique's round from hiding pixels this pass fails to draw.
            d.SetRenderTarget(0, targetSurfaces_[static_cast<std::size_t>(j)]);
            d.SetDepthStencilSurface(nullptr);
            d.Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
            // A channel pass reads its picture from the first sampler whichever channel it is; j
            // only picks the texture and the target.
            effect_->SetTexture("SamplerTex0", video_[static_cast<std::size_t>(j)].get());
            EXPECT_EQ(::DrawEffect(d, *effect_), S_OK);
        }
        EXPECT_EQ(effect_->SetTechnique(technique), S_OK);
        CompositionPictures pictures{};
        for (int j = 0; j < 4; ++j)
            pictures[static_cast<std::size_t>(j)] = targets_[static_cast<std::size_t>(j)].get();
        d.SetStreamSource(0, compositeQuad_.get(), 0, kQuadStride);
        EXPECT_EQ(DrawComposition(d, *effect_, compositeSurface_, pictures, Values(timer)), S_OK);
        // DrawColourPass is given no surface, so the back buffer has to be bound here. The colour
        // pass runs with neutral controls too, whereas DrawFused then passes no controls at all.
        // The composite's quad is still on the stream and fits, as the back buffer has the same
        // size.
        d.SetRenderTarget(0, backBuffer_);
        EXPECT_EQ(DrawColourPass(d, *effect_, composite_.get(), row.controls), S_OK);
        d.EndScene();
        return gl_->Read(backBuffer_);
    }

    // The one pass into the back buffer.
    std::vector<std::uint32_t> DrawFused(const char* technique, float timer) {
        const Case& row = GetParam();
        // Zeroed, so a source that takes a stage target sets only its texture and leaves format,
        // width and colorimetry at their defaults.
        FusedSources sources{};
        for (int j = 0; j < 4; ++j) {
            auto& source = sources[static_cast<std::size_t>(j)];
            // A sampler the technique reads many texels of: the target the stages drew.
            if (KeepsChannelPass(*effect_, technique, j))
                source.texture = targets_[static_cast<std::size_t>(j)].get();
            else
                source = {video_[static_cast<std::size_t>(j)].get(), row.channels[j].format,
                          row.channels[j].width, row.channels[j].colorimetry};
        }
        gfx::Device& d = device();
        EXPECT_EQ(d.BeginScene(), S_OK);
        effect_->SetMatrix("WorldViewProj", ::MixerWorldViewProj());
        const HRESULT selected = SelectFusedComposition(
            *effect_, technique, sources, row.controls.Neutral() ? nullptr : &row.controls);
        EXPECT_EQ(selected, S_OK) << effect_->GetLastErrors();
        // The quad of the composition stage serves here too, so pixel i of both pictures covers
        // the same point and can be compared directly.
        d.SetStreamSource(0, compositeQuad_.get(), 0, kQuadStride);
        EXPECT_EQ(DrawFusedComposition(d, *effect_, backBuffer_, sources, Values(timer)), S_OK);
        d.EndScene();
        return gl_->Read(backBuffer_);
    }

    // Shared by both ways of drawing, so a difference cannot come from their inputs. An alpha of
    // 0.6 is neither end nor the middle, so swapped pictures in a mix by alpha would show.
    static CompositionValues Values(float timer) {
        CompositionValues values;
        values.alpha = 0.6f;
        values.timer = timer;
        return values;
    }

    int width_ = 0, height_ = 0;
    // Declared before the effect, textures and buffers. Members are destroyed in reverse order, so
    // the context outlives all that was made on its device.
    std::unique_ptr<GlTestContext> gl_;
    std::unique_ptr<gfx::Effect> effect_;
    std::array<std::unique_ptr<gfx::Texture>, 4> video_, targets_;
    std::array<gfx::Surface*, 4> targetSurfaces_{};
    std::array<std::unique_ptr<gfx::VertexBuffer>, 4> quads_;
    std::unique_ptr<gfx::Texture> composite_;
    gfx::Surface* compositeSurface_ = nullptr;
    std::unique_ptr<gfx::VertexBuffer> compositeQuad_;
    gfx::Surface* backBuffer_ = nullptr;
};

// Within a level; with colour controls that are not neutral within two: the stages round the
// composite to a level before the controls scale it, and a gain, contrast and saturation above
// one scale that rounding too.
TEST_P(FusedCompositionTest, EveryTechniqueDrawsTheStagesPicture) {
    const int tolerance = GetParam().controls.Neutral() ? 1 : 2;
    for (const TechniqueEntry& entry : kTechniqueCatalogue) {
        for (float timer : kTimers) {
            // The stages come first in each round, because the one pass may read the channel
            // targets they have just drawn.
            const auto stages = DrawStages(entry.techniqueName, timer);
            const auto fused = DrawFused(entry.techniqueName, timer);
            ASSERT_EQ(stages.size(), fused.size());
            // The strict comparison keeps the first of equally bad pixels. Distances of 0, 3, 1, 3
            // with a tolerance of 1 give worst 3, at 1 and far 2.
            int worst = 0, far = 0, at = 0;
            for (std::size_t i = 0; i < stages.size(); ++i) {
                const int distance = Distance(stages[i], fused[i]);
                far += distance > tolerance ? 1 : 0;
                if (distance > worst) {
                    worst = distance;
                    at = static_cast<int>(i);
                }
            }
            // EXPECT lets the other techniques and times run after a mismatch. The index is turned
            // into a position by the composite's width: at = 200 with width 96 is (8, 2).
            EXPECT_LE(worst, tolerance) << entry.techniqueName << " at Timer " << timer << ": "
                                        << far << " pixels differ by more, the most at ("
                                        << at % width_ << ", " << at / width_ << ")";
        }
    }
}

constexpr std::uint32_t kYuy2 = media::kTextureFormatYUY2, kUyvy = media::kTextureFormatUYVY,
                        kYv12 = media::kTextureFormatYV12, kRgb = media::kTextureFormatX8R8G8B8;

// Over the three cases each sampler meets three different layouts. The odd width 75 falls on UYVY
// and on YUY2, and the odd height 45 on YV12, which reaches the clamping in VideoTexture. The
// generated names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, FusedCompositionTest,
                         ::testing::Values(Case{"mixedSizes",
                                                {{kYuy2, 96, 54, kBt601},
                                                 {kUyvy, 75, 60, kBt709},
                                                 {kYv12, 90, 50, kBt709Full},
                                                 {kRgb, 64, 48, kBt601}},
                                                kNeutral},
                                           Case{"layoutsTurnedColourControls",
                                                {{kRgb, 96, 54, kBt601},
                                                 {kYuy2, 75, 60, kBt709Full},
                                                 {kUyvy, 90, 50, kBt601},
                                                 {kYv12, 64, 48, kBt709}},
                                                kWarm},
                                           Case{"sameSize",
                                                {{kUyvy, 80, 45, kBt601},
                                                 {kYv12, 80, 45, kBt601},
                                                 {kRgb, 80, 45, kBt601},
                                                 {kYuy2, 80, 45, kBt601}},
                                                kNeutral}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
