// The frame in one pass where the technique allows it: the composition reads the channels' video
// textures itself, and when the composite has the back buffer's size it draws straight into the
// back buffer with the colour controls in the same program. What the channel targets give the
// three stages stays: a channel without a new frame shows its last picture, the last picture of a
// playlist entry stays until the next entry's first frame, a channel without a graph is black.
// Window thread; each channel's lock is held while its newest frame is taken into its texture.
#include <array>

#include "database/Schema.h"
#include "engine/VideoEngine.h"
#include "mixer/FusedComposition.h"
#include "mixer/MixerParameters.h"
#include "mixer/MixerPasses.h"
#include "platform/gfx/Device.h"

namespace {

void ClearToBlack(gfx::Device& device, gfx::Surface* target) {
    device.SetRenderTarget(0, target);
    device.SetDepthStencilSurface(nullptr);
    device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER | gfx::CLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
}

} // namespace

bool VideoEngine::DrawFusedFrame(gfx::Device& device) {
    if (referenceMixer || !effect->HasFuse())
        return false;
    const std::string_view technique = CompositionTechnique();
    std::array<bool, kChannelCount> taken{};
    for (int c = 0; c < kChannelCount; ++c) {
        if (!ChannelDrawable(c)) {
            heldPicture_[c].reset();
            if (channelSurface[c] != nullptr)
                ClearToBlack(device, channelSurface[c]);
        }
    }
    FusedSources sources{};
    for (int j = 0; j < kCompositionSamplers; ++j) {
        const int c = g_nSamplerChannel[j];
        FusedSource& source = sources[static_cast<std::size_t>(j)];
        // A transition between entries is drawn from the channel's target.
        if (!ChannelDrawable(c) || KeepsChannelPass(*effect, technique, j) ||
            TransitionPending(c)) {
            if (ChannelDrawable(c)) {
                RefreshChannelTarget(device, c);
                CountShownFrame(c, lastFrameDrawn_[c]);
                DrawTransitionPass(device, c);
            }
            source.texture = ChannelPicture(c);
            continue;
        }
        const media::CTextureRenderer* renderer = graph[c]->renderer;
        if (!taken[c]) {
            taken[c] = true;
            std::lock_guard lock(channelLock[c]);
            CountShownFrame(c, renderer != nullptr ? renderer->FramesWritten() : 0);
            videoTexture[c]->Upload();
        }
        // Until the new file's first frame the picture of the previous one.
        if (heldPicture_[c] != nullptr) {
            source.texture = heldPicture_[c].get();
            continue;
        }
        source = {videoTexture[c].get(),
                  renderer != nullptr ? renderer->TextureFormatValue() : media::kTextureFormatNone,
                  sourceWidth[c],
                  renderer != nullptr ? renderer->Colorimetry() : media::YuvColorimetry{}};
    }
    // Channels no sampler reads still go on to their new files' pictures.
    for (int c = 0; c < kChannelCount; ++c) {
        if (!taken[c] && ChannelDrawable(c) && graph[c]->renderer != nullptr)
            CountShownFrame(c, graph[c]->renderer->FramesWritten());
        EndTransitionWhenDone(c);
    }

    // A turned picture needs the final pass: the technique draws in the picture's own axes.
    const bool direct = outputRotation == 0 && savedBackBuffer != nullptr &&
                        savedBackBuffer->Width() == compositeSurface->Width() &&
                        savedBackBuffer->Height() == compositeSurface->Height();
    const ColourControls controls{brightness[0], contrast[0], saturation[0], hue[0]};
    const bool finish = direct && !controls.Neutral();
    if (FAILED(SelectFusedComposition(*effect, technique, sources, finish ? &controls : nullptr)))
        return false;
    device.SetRenderState(gfx::RenderState::FillMode, gfx::FILL_SOLID);
    effect->SetMatrix("WorldViewProj", MixerWorldViewProj());
    effect->SetFloat("UvOffsetToUse", 0.0f);
    device.SetStreamSource(0, compositeQuad_.get(), 0, kQuadStride);
    DrawFusedComposition(device, *effect, direct ? savedBackBuffer : compositeSurface, sources,
                         CompositionParameters());
    if (direct)
        device.SetDepthStencilSurface(savedDepthStencil);
    else
        DrawFinalPass(device);
    return true;
}
