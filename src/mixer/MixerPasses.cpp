// The channel quad, the channel technique choice and the pass loop.
#include "mixer/MixerPasses.h"

#include <cstring>

#include "media/TextureFormats.h"
#include "catalogue/TechniqueCatalogue.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/os/MessageBox.h"

namespace {

// Builds the quad a pass is drawn with, picks the technique for a channel's texture format and
// runs the current technique's passes. CreateQuadVertices writes the four corners into a buffer in
// the byte order of QuadVertex, so its fields are the vertex layout. DrawEffect draws from
// whatever vertex buffer the device has bound, so the quad must be bound and the technique
// selected before it.
struct QuadVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(QuadVertex) * 4 == kQuadBytes);

} // namespace

HRESULT CreateQuadVertices(gfx::Device& device, unsigned width, unsigned height,
                           std::unique_ptr<gfx::VertexBuffer>* out, int quarterTurns) {
    if (out == nullptr || width == 0 || height == 0) {
        return E_INVALIDARG;
    }
    const HRESULT created = gfx::VertexBuffer::Create(device, kQuadBytes, gfx::Usage::Dynamic, out);
    if (FAILED(created)) {
        return created;
    }
    void* bits = nullptr;
    const HRESULT locked = (*out)->Lock(0, kQuadBytes, &bits, 0);
    if (FAILED(locked)) {
        os::AlertBox("Couldn't lock buffer!");
        return locked;
    }
    const auto hu = static_cast<float>(0.5 / width);
    const auto hv = static_cast<float>(0.5 / height);
    // Bottom left, bottom right, top right, top left: a clockwise turn gives each corner the
    // picture's corner that comes after it in this order.
    constexpr float kCornerU[4] = {0, 1, 1, 0};
    constexpr float kCornerV[4] = {1, 1, 0, 0};
    constexpr float kCornerX[4] = {-1, 1, 1, -1};
    constexpr float kCornerY[4] = {-1, -1, 1, 1};
    // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
    // again: -1 becomes 3, and 5 becomes 1.
    const int turn = ((quarterTurns % 4) + 4) % 4;
    QuadVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        // With one turn, the bottom left corner (i = 0) takes the texture coordinates of the
        // bottom right (from = 1), and the top left (i = 3) wraps round to those of the bottom
        // left.
        const int from = (i + turn) % 4;
        vertices[i] = {kCornerX[i], kCornerY[i], 0, kCornerU[from] + hu, kCornerV[from] + hv};
    }
    std::memcpy(bits, vertices, sizeof vertices);
    (*out)->Unlock();
    return created;
}

const char* ChannelTechnique(std::uint32_t textureFormat) {
    switch (textureFormat) {
    case media::kTextureFormatUYVY:
        return kTechniqueSimpleUYVY;
    case media::kTextureFormatYUY2:
        return kTechniqueSimpleYUY2;
    case media::kTextureFormatYV12:
        return kTechniqueSimpleYV12;
    default:
        return kTechniqueSimple;
    }
}

HRESULT DrawEffect(gfx::Device& device, gfx::Effect& effect) {
    unsigned passes = 0;
    if (effect.Begin(&passes, 0) != S_OK) {
        return S_OK;
    }
    HRESULT hr = S_OK;
    for (unsigned i = 0; i < passes; ++i) {
        effect.BeginPass(i);
        // Four vertices make two triangles of the fan: 0, 1, 2 and 0, 2, 3.
        hr = device.DrawPrimitive(gfx::PrimitiveType::TriangleFan, 0, 2);
        effect.EndPass();
    }
    // A picture read here may be a render target that is drawn into next, so it must not stay
    // bound as a texture.
    device.SetTexture(0, nullptr);
    effect.End();
    return hr;
}
