// The composition pass: the effect's current technique drawn over the composite target, with the
// four channel pictures on its samplers and the values the transitions read. The engine's frame,
// the contact sheet and the technique benchmark all draw through it. Window thread only.
#pragma once

#include <array>

#include "platform/result.h"

namespace gfx {
class Device;
class Effect;
class Surface;
class Texture;
} // namespace gfx

constexpr int kCompositionSamplers = 4;

// "SamplerTex0".."SamplerTex3".
extern const std::array<const char*, kCompositionSamplers> kCompositionSamplerNames;

// The composition's parameters besides the textures, with the engine's starting values.
struct CompositionValues {
    float alpha = 0.0f; // "g_fAlpha", 0..1
    float timer = 0.0f; // "Timer", seconds
    float fade = 0.5f;
    float wipe = 0.5f;
    float wipeSoft = 0.07f;
    float angle = 0.0f;
    float slant = 0.18f;
};

// Sampler j shows pictures[j]; a null picture leaves the sampler unbound.
using CompositionPictures = std::array<gfx::Texture*, kCompositionSamplers>;

// Clears the target to opaque black, sets the values and the samplers and draws every pass of the
// current technique with the bound quad. The draw's result (S_OK when the effect cannot begin).
HRESULT DrawComposition(gfx::Device& device, gfx::Effect& effect, gfx::Surface* target,
                        const CompositionPictures& pictures, const CompositionValues& values);
