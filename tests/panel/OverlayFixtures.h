// Shared setup of the overlay tests: a real GL device on llvmpipe with the two fonts and the text
// sprite the device callbacks make, one drawing on black read back, and pixel counts by colour.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/gfx/TextSprite.h"
#include "support/GlTestContext.h"

namespace overlaytest {

// 0xAARRGGBB pixels of one drawing, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

inline int Red(std::uint32_t c) {
    return static_cast<int>((c >> 16) & 0xFFu);
}
inline int Green(std::uint32_t c) {
    return static_cast<int>((c >> 8) & 0xFFu);
}
inline int Blue(std::uint32_t c) {
    return static_cast<int>(c & 0xFFu);
}
// The overlays' text colours, where a glyph covers the pixel fully or nearly so.
inline bool Yellow(std::uint32_t c) {
    return Red(c) > 200 && Green(c) > 200 && Blue(c) < 60;
}
inline bool Orange(std::uint32_t c) {
    return Red(c) > 200 && Green(c) > 100 && Green(c) < 150 && Blue(c) < 50;
}
inline bool White(std::uint32_t c) {
    return Red(c) > 200 && Green(c) > 200 && Blue(c) > 200;
}
// Touched by any drawing at all.
inline bool Lit(std::uint32_t c) {
    return (c & 0x00FFFFFFu) != 0;
}

// Pixels of the picture inside [left, right) x [top, bottom) for which colour holds.
inline int Count(const Picture& picture, const std::function<bool(std::uint32_t)>& colour, int left,
                 int top, int right, int bottom) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, picture.width); ++x)
            n += colour(picture.At(x, y)) ? 1 : 0;
    return n;
}
inline int Count(const Picture& picture, const std::function<bool(std::uint32_t)>& colour) {
    return Count(picture, colour, 0, 0, picture.width, picture.height);
}

class OverlayTest : public ::testing::Test {
protected:
    explicit OverlayTest(int width = 800, int height = 600) : gl_(width, height) {}

    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        std::string error;
        ASSERT_EQ(
            gfx::Font::Create(gl_.device(), "Vertana", 32, gfx::FW_BOLD, false, &font2_, &error),
            S_OK)
            << error;
        ASSERT_EQ(gfx::Font::Create(gl_.device(), "Arial", 15, gfx::FW_BOLD, false, &font_, &error),
                  S_OK)
            << error;
        ASSERT_EQ(gfx::TextSprite::Create(gl_.device(), &sprite_), S_OK);
    }

    // What draw puts on a black back buffer.
    Picture Draw(const std::function<void()>& draw) {
        gfx::Device& device = gl_.device();
        device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        EXPECT_EQ(device.BeginScene(), S_OK);
        draw();
        device.EndScene();
        gfx::Surface* back = nullptr;
        device.GetBackBuffer(&back);
        Picture picture{back->Width(), back->Height(), gl_.Read(back)};
        EXPECT_FALSE(picture.pixels.empty());
        return picture;
    }

    GlTestContext gl_;
    std::unique_ptr<gfx::Font> font_;  // the status font
    std::unique_ptr<gfx::Font> font2_; // the ticker and date font
    std::unique_ptr<gfx::TextSprite> sprite_;
};

} // namespace overlaytest
