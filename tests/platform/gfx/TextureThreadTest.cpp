// Textures written by another thread (as a channel's streaming thread writes frames) are shown by
// the next frame drawn after the write, whole, through the mapped buffer and the plain path alike.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "GfxFixtures.h"
#include "support/GlTestContext.h"

namespace {

using namespace gfx;

constexpr int kSize = 32;

struct UsageCase {
    const char* name;
    Usage usage;
};

// WriteFrame fills video_ from a second thread and DrawFrame draws it onto target_ and reads that
// back. Both hold channelLock_ for their whole length, so a write falls entirely before or after a
// drawn frame.
class TextureThreadTest : public ::testing::TestWithParam<UsageCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        Device& device = gl_.device();
        // The usage is the parameter under test, which selects the way a write reaches the
        // texture. There is a single level, so locking level 0 covers the whole picture.
        ASSERT_EQ(
            Texture::Create(device, kSize, kSize, 1, GetParam().usage, Format::X8R8G8B8, &video_),
            S_OK);
        ASSERT_EQ(Texture::Create(device, kSize, kSize, 1, Usage::RenderTarget, Format::X8R8G8B8,
                                  &target_),
                  S_OK);
        target_->GetSurfaceLevel(0, &surface_);
        quad_ = gfxtest::MakeQuad(device, kSize, kSize);
        effect_ = gfxtest::LoadTestEffect(device);
        ASSERT_EQ(effect_->SetTechnique("Simple"), S_OK);
        effect_->SetMatrix("WorldViewProj", gfxtest::MixerWorldViewProj());
        // The texture is bound once, here. Later writes have to show without binding it again.
        effect_->SetTexture("SamplerTex0", video_.get());
    }

    // The frame the mixer draws for this channel, under the channel lock as the engine does.
    std::vector<std::uint32_t> DrawFrame() {
        Device& device = gl_.device();
        std::lock_guard lock(channelLock_);
        // The stride of 20 bytes is three position floats (12) and two texture coordinates (8), as
        // the vertex format on the next line declares. The two must change together.
        device.SetStreamSource(0, quad_.get(), 0, 20);
        device.SetFVF(FVF_XYZ | FVF_TEX1);
        EXPECT_EQ(device.BeginScene(), S_OK);
        device.SetRenderTarget(0, surface_);
        // The context is 8 by 8 and the target 32 by 32, so a depth surface of the context's size
        // would not cover it.
        device.SetDepthStencilSurface(nullptr);
        EXPECT_EQ(gfxtest::DrawEffect(device, *effect_), S_OK);
        device.EndScene();
        // Reading back happens with the lock still held, so the writer cannot start a new frame
        // before the pixels are copied.
        return gl_.Read(surface_);
    }

    // Streaming-thread side: one frame of a single colour.
    HRESULT WriteFrame(std::uint32_t colour) {
        std::lock_guard lock(channelLock_);
        LockedRect rect{};
        // Discarding gives up the old contents, so the loop below has to write each pixel of the
        // level. A failed lock returns at once, as there is nothing to unlock.
        const HRESULT hr = video_->LockRect(0, &rect, LOCK_DISCARD);
        if (FAILED(hr)) {
            return hr;
        }
        for (int y = 0; y < kSize; ++y) {
            // The pitch is in bytes and may be larger than the 32 * 4 = 128 a row needs, so rows
            // are stepped through a byte pointer.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(rect.bits) +
                                                         y * rect.pitch);
            std::fill(row, row + kSize, colour);
        }
        return video_->UnlockRect(0);
    }

    // Compares each pixel with the first. An empty picture counts as not uniform and gives colour
    // 0.
    static bool Uniform(const std::vector<std::uint32_t>& pixels, std::uint32_t* colour) {
        *colour = pixels.empty() ? 0 : pixels[0];
        return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(),
                                              [&](std::uint32_t p) { return p == *colour; });
    }

    GlTestContext gl_{8, 8};
    std::mutex channelLock_;
    std::unique_ptr<Texture> video_, target_;
    Surface* surface_ = nullptr;
    std::unique_ptr<VertexBuffer> quad_;
    std::unique_ptr<Effect> effect_;
};

TEST_P(TextureThreadTest, NextFrameShowsWhatAnotherThreadWrote) {
    for (const std::uint32_t colour : {0xFF102030u, 0xFFA0B0C0u, 0xFF00FF00u}) {
        HRESULT written = E_FAIL;
        std::thread streaming([&] { written = WriteFrame(colour); });
        // Joining first orders the write before the draw and lets this thread read the plain
        // variable the other one set.
        streaming.join();
        ASSERT_EQ(written, S_OK);
        std::uint32_t shown = 0;
        ASSERT_TRUE(Uniform(DrawFrame(), &shown));
        EXPECT_EQ(shown, colour);
    }
}

TEST_P(TextureThreadTest, FramesWrittenWhileDrawingArriveWhole) {
    constexpr int kFrames = 60;
    std::atomic<int> written{0};
    std::thread streaming([&] {
        for (int i = 1; i <= kFrames; ++i) {
            // The frame number is the colour's low byte, so frame 60 is 0xFF00003C and each frame
            // can be told apart. Counting from 1 keeps 0xFF000000 for a texture not yet written.
            // The counter is stored after the write has returned, so a reader that sees 60 will
            // find that frame in the texture.
            if (WriteFrame(0xFF000000u | static_cast<std::uint32_t>(i)) == S_OK) {
                written = i;
            }
        }
    });
    std::set<std::uint32_t> seen;
    while (written.load() < kFrames) {
        std::uint32_t shown = 0;
        ASSERT_TRUE(Uniform(DrawFrame(), &shown)) << "a torn frame";
        seen.insert(shown);
    }
    streaming.join();
    std::uint32_t last = 0;
    ASSERT_TRUE(Uniform(DrawFrame(), &last));
    EXPECT_EQ(last, 0xFF000000u | kFrames);
    for (const std::uint32_t colour : seen) {
        // Which frames are caught depends on timing, so neither their number nor their order is
        // checked, just that each colour is black or within the range written.
        EXPECT_TRUE(colour == 0xFF000000u || (colour & 0xFFu) <= kFrames) << std::hex << colour;
    }
}

INSTANTIATE_TEST_SUITE_P(Usages, TextureThreadTest,
                         ::testing::Values(UsageCase{"Dynamic", Usage::Dynamic},
                                           UsageCase{"Default", Usage::Default}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
