// The renderer's frame copies as pure functions from source planes and strides to a locked texture
// (bits and pitch). They convert nothing but what the texture format needs: packed YUV is copied
// as it comes, YV12 is repacked to Y0 U Y1 V, RGB24 is widened to 32 bits with alpha 0xFF.
#pragma once

#include <cstddef>
#include <cstdint>

namespace media {

struct Destination {
    std::uint8_t* bits;
    int pitch; // bytes between texture rows
};

// Texture width in texels for a YUV picture of `width` pixels: rounded up to a multiple of 32.
constexpr int YuvTextureWidth(int width) {
    return (width + 31) & ~31;
}

// Bytes of a row of 4:2:2 macropixels (4 bytes for 2 pixels) holding `width` pixels: an odd width
// ends in a whole macropixel whose second pixel is not shown.
constexpr int MacropixelRowBytes(int width) {
    return 4 * ((width + 1) / 2);
}

enum class CopyKind { SingleBlock, RowByRow };

// Packed 4:2:2 rows (YUY2, UYVY): width x height pixels in whole macropixels, source rows
// `srcStride` apart, at most `srcSize` bytes readable. The texture is `textureWidth` texels wide;
// the texels right of the picture repeat the row's last macropixel. When the source rows are
// exactly as long as the texture rows the frame is copied in one block.
CopyKind CopyPacked422(const std::uint8_t* src, int srcStride, std::size_t srcSize, int width,
                       int height, Destination dst, int textureWidth);

// YVYU rows copied with U and V exchanged, so the texture holds Y0 U Y1 V (the YUY2 order) and is
// drawn with the YUY2 decoding. Padding as CopyPacked422.
void CopyYvyuAsYuy2(const std::uint8_t* src, int srcStride, int width, int height, Destination dst,
                    int textureWidth);

struct PlanarFrame {
    const std::uint8_t* y;
    const std::uint8_t* u;
    const std::uint8_t* v;
    int yStride;
    int uStride;
    int vStride;
};

// Planar 4:2:0 repacked to Y0 U Y1 V texels, each chroma row serving two picture rows, padded as
// CopyPacked422.
void RepackYV12(const PlanarFrame& src, int width, int height, Destination dst, int textureWidth);

// RGB24 in B G R byte order to B G R 0xFF. A bottom-up source (rows stored last row first) is
// flipped so texture row 0 is always the top of the picture.
void WidenRgb24(const std::uint8_t* src, int srcStride, int width, int height, bool bottomUp,
                Destination dst);

} // namespace media
