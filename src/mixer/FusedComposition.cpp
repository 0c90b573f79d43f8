// The fused variant's choice, its per-sampler parameters and the colour controls.
#include "mixer/FusedComposition.h"

#include "mixer/MixerParameters.h"
#include "mixer/MixerPasses.h"
#include "catalogue/TechniqueCatalogue.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"

namespace {

// Element names spelt out, so a frame builds no string.
constexpr std::array<const char*, kCompositionSamplers> kPictureWidthNames = {
    "FusedPictureWidth[0]", "FusedPictureWidth[1]", "FusedPictureWidth[2]", "FusedPictureWidth[3]"};
constexpr std::array<const char*, kCompositionSamplers> kYuvRangeNames = {
    "FusedYuvRange[0]", "FusedYuvRange[1]", "FusedYuvRange[2]", "FusedYuvRange[3]"};
constexpr std::array<const char*, kCompositionSamplers> kYuvMatrixNames = {
    "FusedYuvMatrix[0]", "FusedYuvMatrix[1]", "FusedYuvMatrix[2]", "FusedYuvMatrix[3]"};

// The effect's FUSE_LAYOUT numbers: 0 a picture as it is, 1 YUY2, 2 UYVY, 3 YV12 (repacked).
std::uint8_t Layout(const FusedSource& source) {
    // An empty sampler counts as a picture read as it is, whatever its textureFormat says.
    if (source.texture == nullptr)
        return 0;
    switch (source.textureFormat) {
    case media::kTextureFormatYUY2:
        return 1;
    case media::kTextureFormatUYVY:
        return 2;
    case media::kTextureFormatYV12:
        return 3;
    default:
        return 0;
    }
}

void SetColourControls(gfx::Effect& effect, const ColourControls& controls) {
    effect.SetFloat("Brightness", controls.brightness);
    effect.SetFloat("Contrast", controls.contrast);
    effect.SetFloat("Saturation", controls.saturation);
    effect.SetFloat("Hue", controls.hue);
}

} // namespace

// The comparison is exact: a brightness of 1.001 already counts as a change.
bool ColourControls::Neutral() const {
    return brightness == 1.0f && contrast == 1.0f && saturation == 1.0f && hue == 0.0f;
}

// The sampler must be 0..3: it indexes the name array unchecked, and a negative value would turn
// into a huge index.
bool KeepsChannelPass(const gfx::Effect& effect, std::string_view technique, int sampler) {
    return effect.KeepsUnfused(technique,
                               kCompositionSamplerNames[static_cast<std::size_t>(sampler)]);
}

HRESULT SelectFusedComposition(gfx::Effect& effect, std::string_view technique,
                               const FusedSources& sources, const ColourControls* finish) {
    // The variant is described by four layouts and the finish flag. Sources of YUY2, YV12, none
    // and RGB with a finish give layouts 1, 3, 0, 0 and finish true.
    gfx::FusedVariant variant;
    for (int j = 0; j < kCompositionSamplers; ++j)
        variant.layouts[static_cast<std::size_t>(j)] = Layout(sources[static_cast<std::size_t>(j)]);
    variant.finish = finish != nullptr;
    const HRESULT hr = effect.SetFusedTechnique(technique, variant);
    // The controls are set only once the variant is selected, so after a failure the effect's
    // colour parameters are as they were.
    if (SUCCEEDED(hr) && finish != nullptr)
        SetColourControls(effect, *finish);
    return hr;
}

// Call it after SelectFusedComposition has succeeded with sources of the same layouts. The
// selected variant fixes how each sampler is unpacked, and only textures, widths and decoding
// values are set here, so a source whose format has changed since would be read in the wrong
// layout.
HRESULT DrawFusedComposition(gfx::Device& device, gfx::Effect& effect, gfx::Surface* target,
                             const FusedSources& sources, const CompositionValues& values) {
    CompositionPictures pictures{};
    for (int j = 0; j < kCompositionSamplers; ++j) {
        const FusedSource& source = sources[static_cast<std::size_t>(j)];
        pictures[static_cast<std::size_t>(j)] = source.texture;
        // Set for each sampler, also for an empty one or a picture read as it is, so no sampler
        // keeps the decoding of an earlier source.
        const YuvDecoding decoding = YuvDecodingOf(source.colorimetry);
        effect.SetFloat(kPictureWidthNames[static_cast<std::size_t>(j)],
                        static_cast<float>(source.pictureWidth));
        effect.SetVector(kYuvRangeNames[static_cast<std::size_t>(j)], decoding.range);
        effect.SetVector(kYuvMatrixNames[static_cast<std::size_t>(j)], decoding.matrix);
    }
    return DrawComposition(device, effect, target, pictures, values);
}

HRESULT DrawColourPass(gfx::Device& device, gfx::Effect& effect, gfx::Texture* composite,
                       const ColourControls& controls) {
    // This replaces the current technique, so a composition drawn afterwards has to select its own
    // again.
    effect.SetTechnique(kTechniqueColorControls);
    effect.SetMatrix("WorldViewProj", MixerWorldViewProj());
    effect.SetFloat("UvOffsetToUse", 0.0f);
    // The same four parameters serve the fused finish, so both routes take their colour controls
    // through one function.
    SetColourControls(effect, controls);
    effect.SetTexture("SamplerTex0", composite);
    return DrawEffect(device, effect);
}
