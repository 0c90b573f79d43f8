// Channel and composite render targets with the messages of each failed step.
#include "mixer/MixerTargets.h"

#include <algorithm>

#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "platform/os/MessageBox.h"

namespace {

// Creates the render targets of the channels and of the composite, each a texture handed back with
// its level-0 surface. Both kinds come from MakeTarget; a channel's target is also bound once as a
// trial. A failed step shows its own message through Fail, which returns E_FAIL in place of the
// step's code. The channel targets have to exist before the composite, which takes its size from
// them.
HRESULT Fail(const char* text) {
    os::AlertBox(text);
    return E_FAIL;
}

// A render target with its level-0 surface; on failure the step's message.
HRESULT MakeTarget(gfx::Device& device, int width, int height, const char* createFailure,
                   std::unique_ptr<gfx::Texture>* texture, gfx::Surface** surface) {
    if (FAILED(gfx::Texture::Create(device, width, height, 1, gfx::Usage::RenderTarget,
                                    gfx::Format::X8R8G8B8, texture))) {
        return Fail(createFailure);
    }
    if (FAILED((*texture)->GetSurfaceLevel(0, surface))) {
        return Fail("Can't Get to top-level texture!\n");
    }
    return S_OK;
}

} // namespace

HRESULT CreateChannelRenderTarget(gfx::Device& device, int width, int height, SavedTargets* saved,
                                  std::unique_ptr<gfx::Texture>* texture, gfx::Surface** surface) {
    // A null output is the caller's mistake and is answered without a message box.
    if (saved == nullptr || texture == nullptr || surface == nullptr) {
        return E_POINTER;
    }
    *saved = {};
    // The current surfaces are fetched before the first SetRenderTarget, which would otherwise
    // make the new surface the one that is saved and restored.
    device.GetRenderTarget(0, &saved->backBuffer);
    device.GetDepthStencilSurface(&saved->depthStencil);
    const HRESULT hr =
        MakeTarget(device, width, height, "Can't CreateTexture!\n", texture, surface);
    if (FAILED(hr)) {
        return hr;
    }
    // The new surface is bound only to see that the device accepts it; the steps below put the
    // saved surfaces back, so on success the device is left drawing where it did before.
    if (FAILED(device.SetRenderTarget(0, *surface))) {
        return Fail("Can't SetRenderTarget to new surface!\n");
    }
    if (FAILED(device.SetDepthStencilSurface(nullptr))) {
        return Fail("Can't SetDepthStencilSurface to NULL!\n");
    }
    if (FAILED(device.SetRenderTarget(0, saved->backBuffer))) {
        return Fail("Can't SetRenderTarget to original back-buffer surfaces!\n");
    }
    if (FAILED(device.SetDepthStencilSurface(saved->depthStencil))) {
        return Fail("Can't SetDepthStencilSurface to original z-buffer!\n");
    }
    return S_OK;
}

HRESULT CreateCompositeRenderTarget(gfx::Device& device,
                                    const std::array<const gfx::Texture*, 4>& channelTargets,
                                    std::unique_ptr<gfx::Texture>* texture,
                                    gfx::Surface** surface) {
    if (texture == nullptr || surface == nullptr) {
        return E_POINTER;
    }
    // Width and height grow separately, so the composite can match no single channel: 720 x 576
    // and 1280 x 480 give 1280 x 576.
    int width = 0;
    int height = 0;
    for (const gfx::Texture* target : channelTargets) {
        gfx::SurfaceDesc desc{};
        // A channel without a target, or whose description cannot be read, does not count. If none
        // counts, the size passed on is 0 x 0.
        if (target != nullptr && SUCCEEDED(target->GetLevelDesc(0, &desc))) {
            width = std::max(width, desc.width);
            height = std::max(height, desc.height);
        }
    }
    return MakeTarget(device, width, height, "CreateCompositeRenderTarget failed!\n", texture,
                      surface);
}
