// The composition in one pass: the selected technique's fused variant reads each sampler's channel
// straight from its video texture, decoding it as the channel pass would, and when it draws into
// the back buffer it applies the colour controls itself. A sampler may also read a picture as it
// is (a channel target, an RGB frame), so a channel can keep its channel pass. Window thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "media/TextureFormats.h"
#include "mixer/CompositionPass.h"
#include "platform/result.h"

namespace gfx {
class Device;
class Effect;
class Surface;
class Texture;
} // namespace gfx

// What one sampler of a fused composition reads.
struct FusedSource {
    gfx::Texture* texture = nullptr; // null: black
    // The renderer's format of a video texture; X8R8G8B8 or none: a picture read as it is.
    std::uint32_t textureFormat = media::kTextureFormatNone;
    int pictureWidth = 0; // of a YUV texture, whose rows are padded beyond it
    media::YuvColorimetry colorimetry;
};
using FusedSources = std::array<FusedSource, kCompositionSamplers>;

// The final pass's "Brightness", "Contrast", "Saturation" and "Hue".
struct ColourControls {
    float brightness = 1.0f;
    float contrast = 1.0f;
    float saturation = 1.0f;
    float hue = 0.0f;

    // At these values the colour pass gives back the composite unchanged.
    bool Neutral() const;
};

// Whether the technique's fused variant reads sampler j from a picture drawn by the channel pass
// (it reads many texels of it), not from the video texture.
bool KeepsChannelPass(const gfx::Effect& effect, std::string_view technique, int sampler);

// Selects the fused variant of the technique for the sources' layouts; with `finish` its passes
// apply those colour controls (their parameters are set here). The effect's answer: a failure
// leaves the current technique, and the caller draws the composition in stages.
HRESULT SelectFusedComposition(gfx::Effect& effect, std::string_view technique,
                               const FusedSources& sources, const ColourControls* finish);

// The composition pass of the selected fused variant into the target (cleared first), each sampler
// on its source with that source's picture width and YUV decoding.
HRESULT DrawFusedComposition(gfx::Device& device, gfx::Effect& effect, gfx::Surface* target,
                             const FusedSources& sources, const CompositionValues& values);

// The final pass: the composite stretched over the bound target through "ColorControls".
HRESULT DrawColourPass(gfx::Device& device, gfx::Effect& effect, gfx::Texture* composite,
                       const ColourControls& controls);
