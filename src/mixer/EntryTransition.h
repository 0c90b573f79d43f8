// A transition between two entries of one channel: the outgoing entry's last picture and the
// incoming entry's picture drawn through one of the catalogue's two-channel transitions (the fade,
// the five wipes, the four curtains) into a target of the channel's size, which the composition
// then reads as that channel's picture. Window thread only.
#pragma once

#include <string_view>

#include "mixer/CompositionPass.h"
#include "platform/result.h"

namespace gfx {
class Device;
class Effect;
class Surface;
class Texture;
} // namespace gfx

// Whether the catalogue technique can carry a channel from one entry to the next.
bool IsEntryTransition(std::string_view technique);

// The values that put the transition at `progress` (0 all outgoing, 1 all incoming): the fade's
// alpha, and the "Timer" at which the wipes' and curtains' sweep has got that far, with the
// sweep's centre, edge and lean at their starting values.
CompositionValues EntryTransitionValues(float progress);

// Draws the technique into the target (cleared first) with the bound quad: sampler 0 the outgoing
// picture, sampler 1 the incoming one.
HRESULT DrawEntryTransition(gfx::Device& device, gfx::Effect& effect, std::string_view technique,
                            gfx::Surface* target, gfx::Texture* outgoing, gfx::Texture* incoming,
                            float progress);
