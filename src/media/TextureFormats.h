// The renderer's textureFormat values, which tell the mixer how a channel texture is laid out, and
// the colorimetry its YUV values are decoded by; kept apart from the renderer so the mixer can
// read them without the media framework's headers.
#pragma once

#include <cstdint>

namespace media {

constexpr std::uint32_t MakeFourCC(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24);
}

// textureFormat values: which decoding the mixer applies to the texture.
constexpr std::uint32_t kTextureFormatNone = 0;
constexpr std::uint32_t kTextureFormatX8R8G8B8 = 22;
constexpr std::uint32_t kTextureFormatYUY2 = MakeFourCC('Y', 'U', 'Y', '2');
constexpr std::uint32_t kTextureFormatUYVY = MakeFourCC('U', 'Y', 'V', 'Y');
constexpr std::uint32_t kTextureFormatYV12 = MakeFourCC('Y', 'V', '1', '2');

// How a stream's YUV values stand for colour: the luma weights of red and blue of its matrix
// (BT.601 0.299 and 0.114, BT.709 0.2126 and 0.0722) and its range: full (0..255) or limited
// (luma 16..235, chroma 16..240). The default is BT.601 limited, what SD video has.
struct YuvColorimetry {
    double kr = 0.299;
    double kb = 0.114;
    bool fullRange = false;
};

} // namespace media
