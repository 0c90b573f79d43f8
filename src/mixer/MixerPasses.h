// The pieces of a mixer pass the engine's build and frame share: the channel quad, the technique
// a channel pass uses for its renderer's texture, and one run of every pass of the current
// technique over the bound quad. Window thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/result.h"

namespace gfx {
class Device;
class Effect;
class VertexBuffer;
} // namespace gfx

// Bytes of the quad: four vertices of x, y, z, u, v floats.
constexpr unsigned kQuadBytes = 80;
constexpr unsigned kQuadStride = 20;

// The quad over the whole target for a width x height channel texture, with the half-texel
// offsets hu = 0.5 / width, hv = 0.5 / height in its texture coordinates (computed in double), as
// a triangle fan. A buffer that cannot be locked shows "Couldn't lock buffer!" (caption "ERROR")
// and its code is returned; the buffer is kept, unwritten, as the engine releases it with the rest.
// quarterTurns turns the picture clockwise on the target by that many quarters (the corners'
// texture coordinates move round), the last pass's output rotation.
HRESULT CreateQuadVertices(gfx::Device& device, unsigned width, unsigned height,
                           std::unique_ptr<gfx::VertexBuffer>* out, int quarterTurns = 0);

// The channel pass's technique for the renderer's texture format (CTextureRenderer's
// textureFormat): the three YUV layouts by name, anything else (RGB, none) "Simple".
const char* ChannelTechnique(std::uint32_t textureFormat);

// Every pass of the current technique as a fan of two triangles, then sampler 0 unbound. S_OK
// without drawing when the effect cannot begin; else the last draw's result (S_OK for no pass).
HRESULT DrawEffect(gfx::Device& device, gfx::Effect& effect);
