// The values the mixer hands its effect besides the textures: the sample offsets "UvBase", the
// source width as the effect expects it, a channel's picture width and YUV decoding, the quad's
// matrix, the mixer alpha and the timer.
#pragma once

#include <glm/glm.hpp>

#include <array>

#include "media/TextureFormats.h"
#include "platform/gfx/Matrix.h"

namespace gfx {
class Effect;
} // namespace gfx

constexpr int kUvBaseCount = 20;

// "Timer" runs 0..24 s and starts again: the least common multiple of the effect's animations
// (the 12 s cycle of the wipes and curtains, the 4 s ripple, the 8 s turn, 24 grain frames a
// second), so each of them joins up at the wrap. A float of the time itself would move in steps of
// a quarter second after 30 days.
constexpr double kTimerPeriodSeconds = 24.0;

// The twenty offsets for a channel texture of width x height texels: groups of four, zero, half
// a texel, one texel less 0.001, centre and three points at 120 degrees, two thirds of a texel.
std::array<glm::vec4, kUvBaseCount> UvBaseValues(unsigned width, unsigned height);

// Sets "UvBase[0]".."UvBase[19]"; results ignored, as a parameter the effect lacks is not set.
void SetUvBase(gfx::Effect& effect, unsigned width, unsigned height);

// "SrcTexWidth": the source width rounded up to a multiple of 32, as the YUV textures are made.
float SourceTextureWidth(int sourceWidth);

// How the YUV passes decode a stream. "YuvRange" takes Y, U and V as fetched (bytes / 255) to luma
// 0..1 and chroma -0.5..0.5: (luma scale, luma offset, chroma scale, chroma offset). "YuvMatrix"
// holds the chroma weights of the matrix: (Cr in red, Cb in green, Cr in green, Cb in blue); luma
// counts fully in each. Seven multiply-adds a pixel, where a whole matrix takes twelve.
struct YuvDecoding {
    glm::vec4 range;
    glm::vec4 matrix;
};
YuvDecoding YuvDecodingOf(const media::YuvColorimetry& colorimetry);

// Before a channel pass: "SrcPictureWidth", the picture's own width in texels (a YUV texture's
// rows are padded beyond it), "YuvRange" and "YuvMatrix". Results ignored, as for every parameter.
void SetChannelPicture(gfx::Effect& effect, int pictureWidth,
                       const media::YuvColorimetry& colorimetry);

// "WorldViewProj": scaling (2, 2, 1), look-at from (0, 0, -5), orthographic 4 x 4, 0.2..20; the
// unit quad then covers the whole target.
gfx::Matrix MixerWorldViewProj();

// "g_fAlpha": the engine's alpha 0..10000 as 0..1.
float MixerAlpha(int alpha);

// "Timer": the application time wrapped to 0..kTimerPeriodSeconds before it is cut to float.
float MixerTimer(double applicationSeconds);
