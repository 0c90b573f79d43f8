// The frame copies on synthetic frames: padding, single-block copies, YV12 repacking, RGB widening.
#include "media/FrameCopy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using media::CopyKind;
using media::Destination;

// Fills a buffer with repeatable bytes. Because 131 is odd, any 256 consecutive bytes within a
// 512-byte block all differ, and the i >> 9 term adds one per block, so a row taken from the wrong
// place rarely matches. The seed shifts every value, which keeps the Y, U and V planes of one test
// distinguishable.
std::vector<std::uint8_t> Pattern(std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> v(size);
    for (std::size_t i = 0; i < size; ++i)
        v[i] = static_cast<std::uint8_t>((i * 131 + seed * 17 + (i >> 9)) & 0xFF);
    return v;
}

TEST(FrameCopy, TextureWidthRoundsUpTo32) {
    // 720 is 22.5 times 32, so it rounds up to 23 * 32 = 736; 640, 352 and 1920 are already
    // multiples and must stay unchanged.
    EXPECT_EQ(media::YuvTextureWidth(720), 736);
    EXPECT_EQ(media::YuvTextureWidth(640), 640);
    EXPECT_EQ(media::YuvTextureWidth(352), 352);
    EXPECT_EQ(media::YuvTextureWidth(1), 32);
    EXPECT_EQ(media::YuvTextureWidth(1920), 1920);
}

TEST(FrameCopy, Yuy2720x576RowsPaddedWithLastMacropixel) {
    const int w = 720, h = 576, tw = media::YuvTextureWidth(w);
    // Source rows take 1440 bytes and texture rows 2 * 736 = 1472, which leaves 32 bytes, or eight
    // macropixels, to pad in each row.
    const int stride = 2 * w;
    auto src = Pattern(static_cast<std::size_t>(stride) * h, 1);
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(2 * tw) * h, 0);
    EXPECT_EQ(media::CopyPacked422(src.data(), stride, src.size(), w, h, {dst.data(), 2 * tw}, tw),
              CopyKind::RowByRow);
    for (int r = 0; r < h; ++r) {
        const std::uint8_t* in = &src[static_cast<std::size_t>(r) * stride];
        const std::uint8_t* out = &dst[static_cast<std::size_t>(r) * 2 * tw];
        ASSERT_EQ(0, std::memcmp(in, out, 2 * w)) << "row " << r;
        // Padding is checked in 4-byte steps because a macropixel is the smallest unit that
        // carries both chroma samples; repeating single bytes would mix luma with chroma.
        for (int x = 2 * w; x < 2 * tw; x += 4)
            ASSERT_EQ(0, std::memcmp(out + x, in + 2 * w - 4, 4)) << "row " << r << " x " << x;
    }
}

TEST(FrameCopy, Uyvy640x480IsOneBlockBoundedByBufferSize) {
    const int w = 640, h = 480, tw = media::YuvTextureWidth(w);
    // 640 needs no padding, so source stride and texture pitch are both 1280 and the 1280 * 480 =
    // 614400 bytes are contiguous, which is what allows a single block.
    auto src = Pattern(614400, 2);
    std::vector<std::uint8_t> dst(614400, 0xEE);
    EXPECT_EQ(media::CopyPacked422(src.data(), 2 * w, src.size(), w, h, {dst.data(), 2 * tw}, tw),
              CopyKind::SingleBlock);
    EXPECT_EQ(src, dst);
    // A short buffer copies only what it holds.
    std::vector<std::uint8_t> short_dst(614400, 0xEE);
    // 1000 bytes is less than one 1280-byte row, so the size argument, not the picture's
    // dimensions, has to limit the copy.
    media::CopyPacked422(src.data(), 2 * w, 1000, w, h, {short_dst.data(), 2 * tw}, tw);
    EXPECT_EQ(0, std::memcmp(short_dst.data(), src.data(), 1000));
    // The source byte here is 0xDB, so a copy running one byte too far would replace the 0xEE
    // filler and be noticed.
    EXPECT_EQ(short_dst[1000], 0xEE);
}

TEST(FrameCopy, PaddedSourceStrideCopiesRowByRow) {
    // The width already fits the texture, so only the 64 spare bytes per source row (stride 1344
    // against pitch 1280) rule out a single block.
    const int w = 640, h = 4, tw = 640, stride = 2 * w + 64;
    auto src = Pattern(static_cast<std::size_t>(stride) * h, 3);
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(2 * tw) * h, 0);
    EXPECT_EQ(media::CopyPacked422(src.data(), stride, src.size(), w, h, {dst.data(), 2 * tw}, tw),
              CopyKind::RowByRow);
    for (int r = 0; r < h; ++r)
        EXPECT_EQ(0, std::memcmp(&src[r * stride], &dst[r * 2 * tw], 2 * w));
}

TEST(FrameCopy, Yv12352x288RepackedWithChromaRowPerRowPair) {
    const int w = 352, h = 288, tw = media::YuvTextureWidth(w);
    ASSERT_EQ(tw, 352);
    auto y = Pattern(static_cast<std::size_t>(w) * h, 4);
    auto u = Pattern(static_cast<std::size_t>(w / 2) * (h / 2), 5);
    auto v = Pattern(static_cast<std::size_t>(w / 2) * (h / 2), 6);
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(2 * tw) * h, 0);
    media::RepackYV12({y.data(), u.data(), v.data(), w, w / 2, w / 2}, w, h, {dst.data(), 2 * tw},
                      tw);
    for (int r = 0; r < h; ++r) {
        for (int x = 0; x < w; x += 2) {
            // Each 4-byte group holds Y, U, Y, V for pixels x and x + 1. At r = 3, x = 10 the luma
            // comes from 3 * 352 + 10 = 1066 and the chroma from 1 * 176 + 5 = 181, the same
            // chroma row that r = 2 uses.
            const std::uint8_t* t = &dst[static_cast<std::size_t>(r) * 2 * tw + 2 * x];
            ASSERT_EQ(t[0], y[r * w + x]);
            ASSERT_EQ(t[1], u[(r / 2) * (w / 2) + x / 2]);
            ASSERT_EQ(t[2], y[r * w + x + 1]);
            ASSERT_EQ(t[3], v[(r / 2) * (w / 2) + x / 2]);
        }
    }
}

TEST(FrameCopy, Yv12NarrowPictureRepeatsLastMacropixel) {
    const int w = 4, h = 2, tw = 32;
    const std::uint8_t y[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::uint8_t u[] = {10, 11};
    const std::uint8_t v[] = {20, 21};
    std::vector<std::uint8_t> dst(2 * tw * h, 0);
    media::RepackYV12({y, u, v, w, 2, 2}, w, h, {dst.data(), 2 * tw}, tw);
    // Row 1 takes luma 5 to 8 but shares the only chroma row with row 0, hence 10, 20, 11, 21
    // again.
    const std::uint8_t row1[] = {5, 10, 6, 20, 7, 11, 8, 21};
    EXPECT_EQ(0, std::memcmp(&dst[2 * tw], row1, 8));
    for (int x = 8; x < 2 * tw; x += 4)
        EXPECT_EQ(0, std::memcmp(&dst[2 * tw + x], row1 + 4, 4));
}

// An odd width ends in a whole macropixel: its chroma byte after the last pixel is copied, and the
// padding repeats that macropixel, in step with the texture's 4-byte groups.
TEST(FrameCopy, OddWidthsEndInAWholeMacropixel) {
    // Row bytes come to 4, 8 and 1284 against pitches of 64, 64 and 1344, so every width here also
    // leaves padding to check.
    for (int w : {1, 3, 641}) {
        const int h = 3, tw = media::YuvTextureWidth(w), rowBytes = media::MacropixelRowBytes(w);
        ASSERT_EQ(rowBytes, 2 * w + 2);
        const auto packed = Pattern(static_cast<std::size_t>(rowBytes) * h, 9);
        std::vector<std::uint8_t> dst(static_cast<std::size_t>(2 * tw) * h, 0);
        media::CopyPacked422(packed.data(), rowBytes, packed.size(), w, h, {dst.data(), 2 * tw},
                             tw);
        const auto y = Pattern(static_cast<std::size_t>(w) * h, 10);
        // Three luma rows need two chroma rows, the second serving row 2 alone; the width is
        // rounded up likewise so the last odd pixel has its own sample.
        const auto u = Pattern(static_cast<std::size_t>((w + 1) / 2) * 2, 11);
        const auto v = Pattern(static_cast<std::size_t>((w + 1) / 2) * 2, 12);
        std::vector<std::uint8_t> repacked(dst.size(), 0);
        media::RepackYV12({y.data(), u.data(), v.data(), w, (w + 1) / 2, (w + 1) / 2}, w, h,
                          {repacked.data(), 2 * tw}, tw);
        for (int r = 0; r < h; ++r) {
            const std::uint8_t* in = &packed[static_cast<std::size_t>(r) * rowBytes];
            const std::uint8_t* out = &dst[static_cast<std::size_t>(r) * 2 * tw];
            ASSERT_EQ(0, std::memcmp(in, out, rowBytes)) << w << " row " << r;
            const std::uint8_t* row = &repacked[static_cast<std::size_t>(r) * 2 * tw];
            // Index of the last chroma sample in the row: for w = 3, r = 2 it is 1 * 2 + 1 = 3,
            // the final byte of a four-byte plane.
            const std::size_t chroma = static_cast<std::size_t>(r / 2) * ((w + 1) / 2) + w / 2;
            // The last pixel has no right-hand neighbour, so its luma fills both Y slots.
            const std::uint8_t last[4] = {y[static_cast<std::size_t>(r * w + w - 1)], u[chroma],
                                          y[static_cast<std::size_t>(r * w + w - 1)], v[chroma]};
            ASSERT_EQ(0, std::memcmp(row + rowBytes - 4, last, 4)) << w << " row " << r;
            for (int x = rowBytes; x < 2 * tw; x += 4) {
                ASSERT_EQ(0, std::memcmp(out + x, in + rowBytes - 4, 4)) << w << " x " << x;
                ASSERT_EQ(0, std::memcmp(row + x, last, 4)) << w << " x " << x;
            }
        }
    }
}

TEST(FrameCopy, YvyuStoredInYuy2Order) {
    const std::uint8_t src[] = {1, 2, 3, 4, 5, 6, 7, 8}; // Y0 V Y1 U, two macropixels
    std::vector<std::uint8_t> dst(2 * 32, 0);
    media::CopyYvyuAsYuy2(src, 8, 4, 1, {dst.data(), 64}, 32);
    // Bytes 1 and 3 of each macropixel trade places while the luma stays put: 1, 2, 3, 4 becomes
    // 1, 4, 3, 2.
    const std::uint8_t expect[] = {1, 4, 3, 2, 5, 8, 7, 6};
    EXPECT_EQ(0, std::memcmp(dst.data(), expect, 8));
    // Offset 60 is the last group of the 64-byte row; the padding must repeat the macropixel after
    // its swap, not as it was in the source.
    EXPECT_EQ(0, std::memcmp(&dst[60], expect + 4, 4));
}

TEST(FrameCopy, Rgb24TopDownShownUprightWithOpaqueAlpha) {
    const int w = 7, h = 480, stride = 24; // 21 bytes of pixels, padded to 24
    auto src = Pattern(static_cast<std::size_t>(stride) * h, 7);
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(4 * w) * h, 0);
    media::WidenRgb24(src.data(), stride, w, h, false, {dst.data(), 4 * w});
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            // Source rows advance by the padded stride and output rows by 4 * w: pixel 2 of row 1
            // is read at 24 + 6 = 30 and written at 28 + 8 = 36.
            const std::uint8_t* in = &src[r * stride + 3 * x];
            const std::uint8_t* out = &dst[r * 4 * w + 4 * x];
            ASSERT_EQ(out[0], in[0]);
            ASSERT_EQ(out[1], in[1]);
            ASSERT_EQ(out[2], in[2]);
            ASSERT_EQ(out[3], 0xFF);
        }
}

TEST(FrameCopy, Rgb24BottomUpIsFlipped) {
    const int w = 2, h = 480, stride = 8;
    auto src = Pattern(static_cast<std::size_t>(stride) * h, 8);
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(4 * w) * h, 0);
    media::WidenRgb24(src.data(), stride, w, h, true, {dst.data(), 4 * w});
    // The first output row comes from the last stored row, 479.
    EXPECT_EQ(dst[0], src[479 * stride]);
    // The last output row comes from the first stored row; checking byte 2 also shows that the
    // flip leaves the byte order within a pixel alone.
    EXPECT_EQ(dst[479 * 4 * w + 2], src[2]);
}

} // namespace
