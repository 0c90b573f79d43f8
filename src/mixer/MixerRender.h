// The mixer's drawing: the channel quad and its sample offsets, the channel and composite render
// targets, and the frame's three stages (each channel into its own target, the composition, the
// colour-control pass into the back buffer). The operations are the VideoEngine's
// (MixerRender.cpp); this header gives the values they draw with.
#pragma once

#include <array>
#include <cstdint>

struct MixerVertex {
    float x, y, z, u, v;
};
constexpr unsigned kQuadBytes = 4 * sizeof(MixerVertex);
constexpr unsigned kQuadStride = sizeof(MixerVertex);

// The quad for a W x H video texture, with Direct3D's half-texel offsets.
std::array<MixerVertex, 4> ChannelQuadVertices(unsigned width, unsigned height);
// The channel pass's technique for the renderer's texture format.
const char* ChannelTechnique(std::uint32_t textureFormat);
