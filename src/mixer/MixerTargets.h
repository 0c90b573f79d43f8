// The mixer's render targets: one per channel of its picture's size (a YUV video texture is wider
// by its row padding, which is never drawn), and the composite of the largest width and the
// largest height among the channel targets. Failures show their "ERROR" box (topmost) and answer
// E_FAIL. Window thread only.
#pragma once

#include <array>
#include <memory>

#include "platform/result.h"

namespace gfx {
class Device;
class Surface;
class Texture;
} // namespace gfx

// The device's render target and depth-stencil surface when the channel targets were made; every
// frame ends by drawing into them. Non-owning: the device owns both.
struct SavedTargets {
    gfx::Surface* backBuffer = nullptr;
    gfx::Surface* depthStencil = nullptr;
};

// Refreshes *saved from the device, makes an X8R8G8B8 render target of the picture's size
// (width x height) and its level-0 surface, binds it once (target, no depth) and restores the
// saved pair.
HRESULT CreateChannelRenderTarget(gfx::Device& device, int width, int height, SavedTargets* saved,
                                  std::unique_ptr<gfx::Texture>* texture, gfx::Surface** surface);

// The composite: largest width x largest height of the channel targets. A channel without a
// target adds nothing; with none at all the target cannot be made.
HRESULT CreateCompositeRenderTarget(gfx::Device& device,
                                    const std::array<const gfx::Texture*, 4>& channelTargets,
                                    std::unique_ptr<gfx::Texture>* texture, gfx::Surface** surface);
