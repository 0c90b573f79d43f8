// The four test channels the contact sheet composes: a colour of its own each, soft gradients, a
// big channel number and a corner label so turns and mirrors read at a glance; the first channel
// also carries pure green and pure blue patches for the chroma keys. Window thread.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "mixer/CompositionPass.h"
#include "platform/result.h"

namespace gfx {
class Device;
class Effect;
class Texture;
} // namespace gfx

struct TestChannels {
    std::array<std::unique_ptr<gfx::Texture>, kCompositionSamplers> targets;
    CompositionPictures Pictures() const;
};

// Draws the channels into width x height render targets through the effect's "Simple" channel
// pass, then their labels. On failure *error says why.
HRESULT MakeTestChannels(gfx::Device& device, gfx::Effect& effect, int width, int height,
                         TestChannels* out, std::string* error);
