// Frame copies into a locked channel texture. Each runs in one pass straight into the texture:
// the streaming thread calls them under the channel lock, so they must stay cheap.
#include "media/FrameCopy.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace media {

namespace {

// Fills the texture row right of `usedBytes` with copies of the row's last 4-byte macropixel.
void PadRow(std::uint8_t* row, int usedBytes, int rowBytes) {
    if (usedBytes < 4)
        return;
    const std::uint8_t* last = row + usedBytes - 4;
    std::uint32_t macro;
    std::memcpy(&macro, last, 4);
    for (int x = usedBytes; x + 4 <= rowBytes; x += 4)
        std::memcpy(row + x, &macro, 4);
}

} // namespace

CopyKind CopyPacked422(const std::uint8_t* src, int srcStride, std::size_t srcSize, int width,
                       int height, Destination dst, int textureWidth) {
    const int rowBytes = MacropixelRowBytes(width);
    const int textureRowBytes = 2 * textureWidth;
    if (srcStride == textureRowBytes && dst.pitch == textureRowBytes) {
        const std::size_t frameBytes = static_cast<std::size_t>(srcStride) * height;
        std::memcpy(dst.bits, src, std::min(frameBytes, srcSize));
        return CopyKind::SingleBlock;
    }
    for (int r = 0; r < height; ++r) {
        const std::size_t offset = static_cast<std::size_t>(r) * srcStride;
        if (offset + rowBytes > srcSize)
            break;
        std::uint8_t* row = dst.bits + static_cast<std::size_t>(r) * dst.pitch;
        std::memcpy(row, src + offset, rowBytes);
        PadRow(row, rowBytes, textureRowBytes);
    }
    return CopyKind::RowByRow;
}

void CopyYvyuAsYuy2(const std::uint8_t* src, int srcStride, int width, int height, Destination dst,
                    int textureWidth) {
    const int rowBytes = MacropixelRowBytes(width);
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* in = src + static_cast<std::size_t>(r) * srcStride;
        std::uint8_t* row = dst.bits + static_cast<std::size_t>(r) * dst.pitch;
        for (int x = 0; x < rowBytes; x += 4) {
            row[x] = in[x];
            row[x + 1] = in[x + 3];
            row[x + 2] = in[x + 2];
            row[x + 3] = in[x + 1];
        }
        PadRow(row, rowBytes, 2 * textureWidth);
    }
}

// Y0 U Y1 V per pixel pair; sixteen pixels at a time where SSE2 is there (every x86-64).
static void RepackRow(const std::uint8_t* __restrict y, const std::uint8_t* __restrict u,
                      const std::uint8_t* __restrict v, int pairs, std::uint8_t* __restrict row) {
    int p = 0;
#if defined(__SSE2__)
    for (; p + 8 <= pairs; p += 8) {
        const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + 2 * p));
        const __m128i chroma =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + p)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + p)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * p), _mm_unpacklo_epi8(luma, chroma));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * p + 16),
                         _mm_unpackhi_epi8(luma, chroma));
    }
#endif
    for (; p < pairs; ++p) {
        const std::uint32_t word = std::uint32_t{y[2 * p]} | (std::uint32_t{u[p]} << 8) |
                                   (std::uint32_t{y[2 * p + 1]} << 16) |
                                   (std::uint32_t{v[p]} << 24);
        std::memcpy(row + 4 * p, &word, 4);
    }
}

// An odd width ends in a macropixel of the last pixel alone (its luma twice), so no byte beyond the
// picture's own row is read.
void RepackYV12(const PlanarFrame& src, int width, int height, Destination dst, int textureWidth) {
    const int pairs = width / 2;
    for (int r = 0; r < height; ++r) {
        std::uint8_t* row = dst.bits + static_cast<std::size_t>(r) * dst.pitch;
        const std::uint8_t* y = src.y + static_cast<std::size_t>(r) * src.yStride;
        const std::uint8_t* u = src.u + static_cast<std::size_t>(r / 2) * src.uStride;
        const std::uint8_t* v = src.v + static_cast<std::size_t>(r / 2) * src.vStride;
        RepackRow(y, u, v, pairs, row);
        if (width % 2 != 0) {
            const std::uint8_t last[4] = {y[width - 1], u[pairs], y[width - 1], v[pairs]};
            std::memcpy(row + 4 * pairs, last, 4);
        }
        PadRow(row, MacropixelRowBytes(width), 2 * textureWidth);
    }
}

// Four pixels (three source words) at a time; little-endian words hold B G R in their low bytes.
static void WidenRow(const std::uint8_t* __restrict in, int width, std::uint8_t* __restrict out) {
    constexpr std::uint32_t kAlpha = 0xFF000000u;
    constexpr std::uint32_t kRgb = 0x00FFFFFFu;
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        std::uint32_t w[3];
        std::memcpy(w, in + 3 * x, 12);
        const std::uint32_t px[4] = {
            (w[0] & kRgb) | kAlpha, (((w[0] >> 24) | (w[1] << 8)) & kRgb) | kAlpha,
            (((w[1] >> 16) | (w[2] << 16)) & kRgb) | kAlpha, (w[2] >> 8) | kAlpha};
        std::memcpy(out + 4 * x, px, 16);
    }
    for (; x < width; ++x) {
        out[4 * x] = in[3 * x];
        out[4 * x + 1] = in[3 * x + 1];
        out[4 * x + 2] = in[3 * x + 2];
        out[4 * x + 3] = 0xFF;
    }
}

void WidenRgb24(const std::uint8_t* src, int srcStride, int width, int height, bool bottomUp,
                Destination dst) {
    for (int r = 0; r < height; ++r) {
        const int sourceRow = bottomUp ? height - 1 - r : r;
        WidenRow(src + static_cast<std::size_t>(sourceRow) * srcStride, width,
                 dst.bits + static_cast<std::size_t>(r) * dst.pitch);
    }
}

} // namespace media
