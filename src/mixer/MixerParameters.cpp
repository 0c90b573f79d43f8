// The mixer's effect parameter values, computed as the engine's build and frame pass them.
#include "mixer/MixerParameters.h"

#include <cmath>
#include <string>

#include "platform/gfx/Effect.h"

namespace {

// The two angles of the centre group, as stored.
constexpr double kThirdTurn = 2.094395;
constexpr double kTwoThirdsTurn = 4.188790;

glm::vec4 Offset(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f};
}

} // namespace

std::array<glm::vec4, kUvBaseCount> UvBaseValues(unsigned width, unsigned height) {
    const double u = 1.0 / width;
    const double v = 1.0 / height;
    const double box = 2.0 / 3.0;
    return {{
        Offset(0, 0),
        Offset(0, 0),
        Offset(0, 0),
        Offset(0, 0),
        Offset(-u / 2, -v / 2),
        Offset(-u / 2, v / 2),
        Offset(u / 2, v / 2),
        Offset(u / 2, -v / 2),
        Offset(0.001 - u, 0.001 - v),
        Offset(0.001 - u, v - 0.001),
        Offset(u - 0.001, v - 0.001),
        Offset(u - 0.001, 0.001 - v),
        Offset(0, 0),
        Offset(u * std::sin(0.0), -v * std::cos(0.0)),
        Offset(u * std::sin(kThirdTurn), -v * std::cos(kThirdTurn)),
        Offset(u * std::sin(kTwoThirdsTurn), -v * std::cos(kTwoThirdsTurn)),
        Offset(-box * u, -box * v),
        Offset(-box * u, box * v),
        Offset(box * u, box * v),
        Offset(box * u, -box * v),
    }};
}

void SetUvBase(gfx::Effect& effect, unsigned width, unsigned height) {
    const auto values = UvBaseValues(width, height);
    for (int i = 0; i < kUvBaseCount; ++i) {
        effect.SetVector("UvBase[" + std::to_string(i) + "]", values[static_cast<std::size_t>(i)]);
    }
}

// Limited range: luma 16 + 219, chroma 128 + 224; full: 0 + 255 and 128 + 255, as GStreamer scales
// 8-bit values. The matrix inverted with Kg = 1 - Kr - Kb.
YuvDecoding YuvDecodingOf(const media::YuvColorimetry& colorimetry) {
    const double kr = colorimetry.kr;
    const double kb = colorimetry.kb;
    const double kg = 1.0 - kr - kb;
    const double luma = colorimetry.fullRange ? 255.0 : 219.0;
    const double black = colorimetry.fullRange ? 0.0 : 16.0;
    const double chroma = colorimetry.fullRange ? 255.0 : 224.0;
    // The 255 in each scale undoes the division of the fetched byte by 255. In limited range, luma
    // 16 gives 0 and 235 gives (235 - 16) / 219 = 1; chroma 128 gives 0 and 240 gives 112 / 224 =
    // 0.5.
    const glm::dvec4 range(255.0 / luma, -black / luma, 255.0 / chroma, -128.0 / chroma);
    // The order is Cr in red, Cb in green, Cr in green, Cb in blue. With kr 0.299 and kb 0.114, kg
    // is 0.587 and the weights are about 1.402, -0.344, -0.714 and 1.772. kr and kb must add up to
    // less than 1, or the division by kg breaks down.
    const glm::dvec4 matrix(2.0 * (1.0 - kr), -2.0 * kb * (1.0 - kb) / kg,
                            -2.0 * kr * (1.0 - kr) / kg, 2.0 * (1.0 - kb));
    return {glm::vec4(range), glm::vec4(matrix)};
}

void SetChannelPicture(gfx::Effect& effect, int pictureWidth,
                       const media::YuvColorimetry& colorimetry) {
    effect.SetFloat("SrcPictureWidth", static_cast<float>(pictureWidth));
    const YuvDecoding decoding = YuvDecodingOf(colorimetry);
    effect.SetVector("YuvRange", decoding.range);
    effect.SetVector("YuvMatrix", decoding.matrix);
}

float SourceTextureWidth(int sourceWidth) {
    // Adding 31 and clearing the low five bits rounds up: 720 becomes 751 and then 736, while 640
    // becomes 671 and then 640 again.
    return static_cast<float>((sourceWidth + 31) & ~31);
}

gfx::Matrix MixerWorldViewProj() {
    gfx::Matrix view, projection, viewProjection, world, result;
    gfx::MatrixLookAtLH(&view, {0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    gfx::MatrixOrthoLH(&projection, 4, 4, 0.2f, 20.0f);
    gfx::MatrixMultiply(&viewProjection, view, projection);
    gfx::MatrixScaling(&world, 2, 2, 1);
    // The world matrix goes on the left because vectors are multiplied from the left, so scaling
    // comes first. The quad's corners at -1 and 1 move to -2 and 2, the edges of the 4 x 4 view,
    // and its plane z = 0 lies 5 from the eye, within 0.2..20.
    gfx::MatrixMultiply(&result, world, viewProjection);
    return result;
}

// 2500 gives 0.25. Nothing is clamped, so the caller keeps alpha in range.
float MixerAlpha(int alpha) {
    return static_cast<float>(alpha / 10000.0);
}

float MixerTimer(double applicationSeconds) {
    // fmod keeps the sign of its first argument: 50 s gives 2, but -1 s gives -1, which the
    // addition turns into 23.
    double wrapped = std::fmod(applicationSeconds, kTimerPeriodSeconds);
    if (wrapped < 0.0)
        wrapped += kTimerPeriodSeconds;
    // Just below the period rounds up to it as a float: that is the start again.
    const auto timer = static_cast<float>(wrapped);
    // This also catches a tiny negative time, where adding the period gives exactly 24 even as a
    // double.
    return timer < static_cast<float>(kTimerPeriodSeconds) ? timer : 0.0f;
}
