// Frame copies into a locked channel texture. Each runs in one pass straight into the texture:
// the streaming thread calls them under the channel lock, so they must stay cheap.
#include "media/FrameCopy.h"

#include <algorithm>
#include <cstring>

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
    const int rowBytes = 2 * width;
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
    const int rowBytes = 2 * width;
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* in = src + static_cast<std::size_t>(r) * srcStride;
        std::uint8_t* row = dst.bits + static_cast<std::size_t>(r) * dst.pitch;
        for (int x = 0; x + 4 <= rowBytes; x += 4) {
            row[x] = in[x];
            row[x + 1] = in[x + 3];
            row[x + 2] = in[x + 2];
            row[x + 3] = in[x + 1];
        }
        PadRow(row, rowBytes & ~3, 2 * textureWidth);
    }
}

void RepackYV12(const PlanarFrame& src, int width, int height, Destination dst, int textureWidth) {
    const int pairs = width / 2;
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* y = src.y + static_cast<std::size_t>(r) * src.yStride;
        const std::uint8_t* u = src.u + static_cast<std::size_t>(r / 2) * src.uStride;
        const std::uint8_t* v = src.v + static_cast<std::size_t>(r / 2) * src.vStride;
        std::uint8_t* row = dst.bits + static_cast<std::size_t>(r) * dst.pitch;
        for (int p = 0; p < pairs; ++p) {
            row[4 * p] = y[2 * p];
            row[4 * p + 1] = u[p];
            row[4 * p + 2] = y[2 * p + 1];
            row[4 * p + 3] = v[p];
        }
        PadRow(row, 4 * pairs, 2 * textureWidth);
    }
}

void WidenRgb24(const std::uint8_t* src, int srcStride, int width, int height, bool bottomUp,
                Destination dst) {
    for (int r = 0; r < height; ++r) {
        const int sourceRow = bottomUp ? height - 1 - r : r;
        const std::uint8_t* in = src + static_cast<std::size_t>(sourceRow) * srcStride;
        std::uint8_t* out = dst.bits + static_cast<std::size_t>(r) * dst.pitch;
        for (int x = 0; x < width; ++x) {
            out[4 * x] = in[3 * x];
            out[4 * x + 1] = in[3 * x + 1];
            out[4 * x + 2] = in[3 * x + 2];
            out[4 * x + 3] = 0xFF;
        }
    }
}

} // namespace media
