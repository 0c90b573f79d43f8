// The composition pass's parameters and draw.
#include "mixer/CompositionPass.h"

#include "mixer/MixerPasses.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"

// Draws the effect's current technique over a target. DrawComposition binds and clears the target,
// loads the pictures and transition values into the effect, then leaves the passes to DrawEffect.
// It neither selects a technique nor binds a quad, so the caller does both first, and the target
// stays bound afterwards.
const std::array<const char*, kCompositionSamplers> kCompositionSamplerNames = {
    "SamplerTex0", "SamplerTex1", "SamplerTex2", "SamplerTex3"};

HRESULT DrawComposition(gfx::Device& device, gfx::Effect& effect, gfx::Surface* target,
                        const CompositionPictures& pictures, const CompositionValues& values) {
    device.SetRenderTarget(0, target);
    device.SetDepthStencilSurface(nullptr);
    device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER | gfx::CLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
    effect.SetFloat("g_fAlpha", values.alpha);
    for (int j = 0; j < kCompositionSamplers; ++j)
        effect.SetTexture(kCompositionSamplerNames[j], pictures[j]);
    effect.SetFloat("Timer", values.timer);
    effect.SetFloat("Fade", values.fade);
    effect.SetFloat("Wipe", values.wipe);
    effect.SetFloat("WipeSoft", values.wipeSoft);
    effect.SetFloat("Angle", values.angle);
    effect.SetFloat("Slant", values.slant);
    // The draw reads the parameters as they stand now, so they are all set before this call.
    return DrawEffect(device, effect);
}
