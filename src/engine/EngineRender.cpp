// The engine's mixer resources and the frame in its three stages: channel passes (only for channels
// with a new frame), the composition by the selected technique, and the colour-control pass into
// the back buffer, then the playlist step. Where the technique has a fused variant, FusedFrame.cpp
// draws the frame instead. The mixer's helpers make the targets and draw the passes. Window thread;
// a channel pass holds the channel's lock.
#include "engine/VideoEngine.h"

#include <array>
#include <string_view>

#include "database/Schema.h"
#include "engine/ShaderSelection.h"
#include "mixer/CompositionPass.h"
#include "mixer/FusedComposition.h"
#include "mixer/MixerParameters.h"
#include "mixer/MixerPasses.h"
#include "mixer/MixerTargets.h"
#include "catalogue/TechniqueCatalogue.h"
#include "platform/framework/Framework.h"

namespace {

constexpr gfx::Color kOpaqueBlack = 0xFF000000u;

// Leaves the cleared target bound and no depth surface set, so whatever draws next has to bind its
// own.
void ClearTarget(gfx::Device& device, gfx::Surface* target) {
    device.SetRenderTarget(0, target);
    device.SetDepthStencilSurface(nullptr);
    device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER | gfx::CLEAR_STENCIL, kOpaqueBlack, 1.0f,
                 0);
}

} // namespace

void VideoEngine::SetUvBase(unsigned width, unsigned height) {
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function. Without an effect there is nothing to set and the call does nothing.
    if (effect != nullptr)
        ::SetUvBase(*effect, width, height);
}

// The quad and the sample offsets are those of the channel's picture, the size of its target.
HRESULT VideoEngine::CreateChannelQuad(gfx::Device& device, int channel) {
    unsigned width = 0, height = 0;
    // Without a video texture the size stays 0 by 0, and sourceWidth and sourceHeight are not
    // consulted.
    if (videoTexture[channel] != nullptr) {
        width = static_cast<unsigned>(sourceWidth[channel]);
        height = static_cast<unsigned>(sourceHeight[channel]);
    }
    const HRESULT hr = CreateQuadVertices(device, width, height, &vertexBuffer[channel]);
    if (FAILED(hr))
        return hr;
    SetUvBase(width, height);
    device.SetFVF(gfx::FVF_XYZ | gfx::FVF_TEX1);
    return hr;
}

HRESULT VideoEngine::CreateChannelRenderTarget(gfx::Device& device, int channel) {
    // The target takes the size of the source picture, so the video texture has to exist first.
    if (videoTexture[channel] == nullptr)
        return E_FAIL;
    // The helper works on a copy of the two saved surfaces. They are written back even when it
    // fails, so the members always hold what it left there; the final pass draws to
    // savedBackBuffer.
    SavedTargets saved{savedBackBuffer, savedDepthStencil};
    const HRESULT hr =
        ::CreateChannelRenderTarget(device, sourceWidth[channel], sourceHeight[channel], &saved,
                                    &channelTexture[channel], &channelSurface[channel]);
    savedBackBuffer = saved.backBuffer;
    savedDepthStencil = saved.depthStencil;
    return hr;
}

// Builds the texture and both quads in locals and moves them into the members only when all have
// succeeded, so texture, surface and quads always belong together.
HRESULT VideoEngine::CreateCompositeRenderTarget(gfx::Device& device) {
    std::array<const gfx::Texture*, kChannelCount> targets{};
    for (int c = 0; c < kChannelCount; ++c)
        targets[static_cast<std::size_t>(c)] = channelTexture[static_cast<std::size_t>(c)].get();
    std::unique_ptr<gfx::Texture> texture;
    gfx::Surface* surface = nullptr;
    HRESULT hr = ::CreateCompositeRenderTarget(device, targets, &texture, &surface);
    std::unique_ptr<gfx::VertexBuffer> quad;
    std::unique_ptr<gfx::VertexBuffer> output;
    // Surface is null until the target has been made, so each quad is attempted only after the
    // step before it succeeded.
    if (SUCCEEDED(hr))
        hr = CreateQuadVertices(device, static_cast<unsigned>(surface->Width()),
                                static_cast<unsigned>(surface->Height()), &quad);
    // Only the output quad is turned, in quarter turns: a rotation of 270 passes 3. The
    // composition itself is drawn unturned.
    if (SUCCEEDED(hr))
        hr = CreateQuadVertices(device, static_cast<unsigned>(surface->Width()),
                                static_cast<unsigned>(surface->Height()), &output,
                                outputRotation / 90);
    // On failure the composite made before, if any, stays.
    if (FAILED(hr))
        return hr;
    compositeTexture = std::move(texture);
    compositeSurface = surface;
    compositeQuad_ = std::move(quad);
    outputQuad_ = std::move(output);
    return hr;
}

// The composite is remade when the channel exceeds it in either direction: a 720 by 1280 channel
// outgrows a 1280 by 720 composite by its height. A smaller channel changes nothing here, and a
// failed remake leaves the old composite in use.
void VideoEngine::GrowComposite(gfx::Device& device, int channel) {
    gfx::SurfaceDesc desc{};
    if (compositeSurface == nullptr || channelTexture[channel] == nullptr ||
        FAILED(channelTexture[channel]->GetLevelDesc(0, &desc)))
        return;
    if (desc.width > compositeSurface->Width() || desc.height > compositeSurface->Height())
        CreateCompositeRenderTarget(device);
}

// Uses the effect without a check, so callers must know that it exists; Render tests it before any
// pass.
HRESULT VideoEngine::DrawEffect(gfx::Device& device) {
    return ::DrawEffect(device, *effect);
}

// Draws the channel's video texture into its own target. Without a graph or renderer it falls back
// to the technique for no format and to default colorimetry. The stream source and matrix are not
// set here: RefreshChannelTarget does that before the call.
HRESULT VideoEngine::RenderChannel(gfx::Device& device, media::GraphBuilder* channelGraph,
                                   int channel) {
    const media::CTextureRenderer* renderer =
        channelGraph != nullptr ? channelGraph->renderer : nullptr;
    effect->SetTechnique(ChannelTechnique(renderer != nullptr ? renderer->TextureFormatValue()
                                                              : media::kTextureFormatNone));
    SetChannelPicture(*effect, sourceWidth[channel],
                      renderer != nullptr ? renderer->Colorimetry() : media::YuvColorimetry{});
    // Held until the return, so the texture cannot be rewritten by a holder of the same lock
    // between being bound and being drawn.
    std::lock_guard lock(channelLock[channel]);
    // Each step runs only if the one before succeeded, and the first failure is what the caller
    // gets.
    HRESULT hr = device.SetRenderTarget(0, channelSurface[channel]);
    if (SUCCEEDED(hr))
        hr = device.SetDepthStencilSurface(nullptr);
    if (SUCCEEDED(hr))
        hr = device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER | gfx::CLEAR_STENCIL, kOpaqueBlack,
                          1.0f, 0);
    if (SUCCEEDED(hr))
        hr = effect->SetTexture("SamplerTex0", videoTexture[channel].get());
    if (SUCCEEDED(hr))
        hr = DrawEffect(device);
    return hr;
}

// Picks by precedence: a held picture first, then the target of a running transition, then the
// channel's own target. The composition takes its pictures through here, so it need not know which
// case applies.
gfx::Texture* VideoEngine::ChannelPicture(int channel) const {
    if (heldPicture_[channel] != nullptr)
        return heldPicture_[channel].get();
    if (transition_[channel].Running() && transition_[channel].target != nullptr)
        return transition_[channel].target.get();
    return channelTexture[channel].get();
}

// Reads graph[channel] without a check, so it may be called only for a channel that
// ChannelDrawable has accepted, as DrawChannels does.
void VideoEngine::RefreshChannelTarget(gfx::Device& device, int channel) {
    effect->SetFloat("UvOffsetToUse", 0.0f);
    effect->SetFloat("SrcTexWidth", SourceTextureWidth(sourceWidth[channel]));
    effect->SetFloat("SrcTexHeight", static_cast<float>(sourceHeight[channel]));
    device.SetRenderState(gfx::RenderState::FillMode, gfx::FILL_SOLID);
    effect->SetTechnique(kTechniqueSimple);
    device.SetStreamSource(0, vertexBuffer[channel].get(), 0, kQuadStride);
    effect->SetMatrix("WorldViewProj", MixerWorldViewProj());
    const media::CTextureRenderer* renderer = graph[channel]->renderer;
    // Read before RenderChannel takes the lock. A frame that arrives in between leaves the
    // recorded count too low, so the next call draws once more instead of missing it.
    const long written = renderer != nullptr ? renderer->FramesWritten() : 0;
    // The target still holds the picture of the last frame drawn.
    if (written == lastFrameDrawn_[channel])
        return;
    RenderChannel(device, graph[channel].get(), channel);
    lastFrameDrawn_[channel] = written;
}

void VideoEngine::CountShownFrame(int channel, long written) {
    if (written == lastFrameShown_[channel])
        return;
    // Counts the frames that were replaced before they could be drawn: going from 5 to 8 adds 2,
    // for frames 6 and 7. A negative last value means there is no earlier frame to compare with,
    // and a count that fell adds nothing.
    if (lastFrameShown_[channel] >= 0 && written > lastFrameShown_[channel] + 1)
        overwritten_[channel] += written - lastFrameShown_[channel] - 1;
    lastFrameShown_[channel] = written;
    // A count of 0 means that nothing has been written yet. The held picture therefore stays up
    // until the first real frame, and an armed transition waits for that frame too.
    if (written > 0) {
        ++framesShown_[channel];
        StartArmedTransition(channel);
        heldPicture_[channel].reset();
    }
}

void VideoEngine::DrawChannels(gfx::Device& device) {
    for (int c = 0; c < kChannelCount; ++c) {
        if (!ChannelDrawable(c)) {
            // Without a graph the channel shows black until its next successful build.
            heldPicture_[c].reset();
            if (channelSurface[c] != nullptr)
                ClearTarget(device, channelSurface[c]);
            continue;
        }
        RefreshChannelTarget(device, c);
        // By now lastFrameDrawn_ equals the renderer's count whether or not the target was
        // redrawn, so a repeated frame is passed in again and not counted twice.
        CountShownFrame(c, lastFrameDrawn_[c]);
        DrawTransitionPass(device, c);
    }
}

// An index outside the list falls back to the simple technique. The view borrows the name from
// g_TechniqueNames, so it must be used before that list changes.
std::string_view VideoEngine::CompositionTechnique() const {
    const bool haveTechnique =
        shaderIndex >= 0 && shaderIndex < static_cast<int>(g_TechniqueNames.size());
    // A view, not a copy: a steady frame allocates nothing.
    return haveTechnique ? std::string_view(g_TechniqueNames[static_cast<std::size_t>(shaderIndex)])
                         : std::string_view(kTechniqueSimple);
}

void VideoEngine::ComposeChannels(gfx::Device& device) {
    effect->SetTechnique(CompositionTechnique());
    CompositionPictures pictures{};
    // Samplers are assigned to channels through g_nSamplerChannel: with 1, 0, 2, 3 the first
    // sampler shows the second channel. The values are used as indices unchecked, so each must be
    // a valid channel.
    for (int j = 0; j < kChannelCount; ++j)
        pictures[static_cast<std::size_t>(j)] = ChannelPicture(g_nSamplerChannel[j]);
    device.SetStreamSource(0, compositeQuad_.get(), 0, kQuadStride);
    DrawComposition(device, *effect, compositeSurface, pictures, CompositionParameters());
}

CompositionValues VideoEngine::CompositionParameters() const {
    // The parameters are read anew at each call, so a changed fade or angle shows in the next
    // composition. Designated initialisers must keep the order in which the struct declares its
    // fields.
    return {.alpha = MixerAlpha(alpha),
            .timer = MixerTimer(framework::GetTime()),
            .fade = fade,
            .wipe = wipe,
            .wipeSoft = wipeSoft,
            .angle = angle,
            .slant = slant};
}

void VideoEngine::DrawFinalPass(gfx::Device& device) {
    // The earlier passes bound other targets, so the back buffer and its depth surface have to be
    // set again before the colour pass.
    device.SetRenderTarget(0, savedBackBuffer);
    device.SetDepthStencilSurface(savedDepthStencil);
    device.SetStreamSource(0, outputQuad_.get(), 0, kQuadStride);
    // The colour pass works on the finished mix, so one set of values applies to the whole
    // picture: element 0 of each array.
    DrawColourPass(device, *effect, compositeTexture.get(),
                   {brightness[0], contrast[0], saturation[0], hue[0]});
}

HRESULT VideoEngine::Render(gfx::Device& device) {
    if (effect == nullptr || compositeSurface == nullptr) {
        // Nothing to mix with until the next successful build: the frame stays black.
        if (savedBackBuffer != nullptr)
            device.SetRenderTarget(0, savedBackBuffer);
        device.Clear(gfx::CLEAR_TARGET, kOpaqueBlack, 1.0f, 0);
    } else {
        FollowFrameSizes(device);
        // True means the whole frame has been drawn, back buffer included. Otherwise the three
        // stages run in this order, as each reads what the one before drew.
        if (!DrawFusedFrame(device)) {
            DrawChannels(device);
            ComposeChannels(device);
            DrawFinalPass(device);
        }
    }
    // Runs after the drawing and also when there was nothing to mix with, so the playlists go on
    // while the screen is black.
    StepPlaylists(device);
    return S_OK;
}
