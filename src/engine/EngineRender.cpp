// The engine's mixer resources and the frame: channel passes (only for channels with a new frame),
// the composition by the selected technique, and the colour-control pass into the back buffer, then
// the playlist step. The mixer's helpers make the targets and draw the passes. Window thread; a
// channel pass holds the channel's lock.
#include "engine/VideoEngine.h"

#include <array>
#include <string_view>

#include "database/Schema.h"
#include "engine/ShaderSelection.h"
#include "mixer/CompositionPass.h"
#include "mixer/MixerParameters.h"
#include "mixer/MixerPasses.h"
#include "mixer/MixerTargets.h"
#include "mixer/TechniqueCatalogue.h"
#include "platform/framework/Framework.h"

namespace {

constexpr gfx::Color kOpaqueBlack = 0xFF000000u;

void ClearTarget(gfx::Device& device, gfx::Surface* target) {
    device.SetRenderTarget(0, target);
    device.SetDepthStencilSurface(nullptr);
    device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER | gfx::CLEAR_STENCIL, kOpaqueBlack, 1.0f,
                 0);
}

} // namespace

void VideoEngine::SetUvBase(unsigned width, unsigned height) {
    if (effect != nullptr)
        ::SetUvBase(*effect, width, height);
}

// The quad and the sample offsets are those of the channel's picture, the size of its target.
HRESULT VideoEngine::CreateChannelQuad(gfx::Device& device, int channel) {
    unsigned width = 0, height = 0;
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
    if (videoTexture[channel] == nullptr)
        return E_FAIL;
    SavedTargets saved{savedBackBuffer, savedDepthStencil};
    const HRESULT hr =
        ::CreateChannelRenderTarget(device, sourceWidth[channel], sourceHeight[channel], &saved,
                                    &channelTexture[channel], &channelSurface[channel]);
    savedBackBuffer = saved.backBuffer;
    savedDepthStencil = saved.depthStencil;
    return hr;
}

HRESULT VideoEngine::CreateCompositeRenderTarget(gfx::Device& device) {
    std::array<const gfx::Texture*, kChannelCount> targets{};
    for (int c = 0; c < kChannelCount; ++c)
        targets[static_cast<std::size_t>(c)] = channelTexture[static_cast<std::size_t>(c)].get();
    std::unique_ptr<gfx::Texture> texture;
    gfx::Surface* surface = nullptr;
    HRESULT hr = ::CreateCompositeRenderTarget(device, targets, &texture, &surface);
    std::unique_ptr<gfx::VertexBuffer> quad;
    if (SUCCEEDED(hr))
        hr = CreateQuadVertices(device, static_cast<unsigned>(surface->Width()),
                                static_cast<unsigned>(surface->Height()), &quad);
    // On failure the composite made before, if any, stays.
    if (FAILED(hr))
        return hr;
    compositeTexture = std::move(texture);
    compositeSurface = surface;
    compositeQuad_ = std::move(quad);
    return hr;
}

void VideoEngine::GrowComposite(gfx::Device& device, int channel) {
    gfx::SurfaceDesc desc{};
    if (compositeSurface == nullptr || channelTexture[channel] == nullptr ||
        FAILED(channelTexture[channel]->GetLevelDesc(0, &desc)))
        return;
    if (desc.width > compositeSurface->Width() || desc.height > compositeSurface->Height())
        CreateCompositeRenderTarget(device);
}

HRESULT VideoEngine::DrawEffect(gfx::Device& device) {
    return ::DrawEffect(device, *effect);
}

HRESULT VideoEngine::RenderChannel(gfx::Device& device, media::GraphBuilder* channelGraph,
                                   int channel) {
    const media::CTextureRenderer* renderer =
        channelGraph != nullptr ? channelGraph->renderer : nullptr;
    effect->SetTechnique(ChannelTechnique(renderer != nullptr ? renderer->TextureFormatValue()
                                                              : media::kTextureFormatNone));
    SetChannelPicture(*effect, sourceWidth[channel],
                      renderer != nullptr ? renderer->Colorimetry() : media::YuvColorimetry{});
    std::lock_guard lock(channelLock[channel]);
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

gfx::Texture* VideoEngine::ChannelPicture(int channel) const {
    if (heldPicture_[channel] != nullptr)
        return heldPicture_[channel].get();
    return channelTexture[channel].get();
}

void VideoEngine::DrawChannels(gfx::Device& device) {
    const gfx::Matrix worldViewProj = MixerWorldViewProj();
    for (int c = 0; c < kChannelCount; ++c) {
        if (!ChannelDrawable(c)) {
            // Without a graph the channel shows black until its next successful build.
            heldPicture_[c].reset();
            if (channelSurface[c] != nullptr)
                ClearTarget(device, channelSurface[c]);
            continue;
        }
        effect->SetFloat("UvOffsetToUse", 0.0f);
        effect->SetFloat("SrcTexWidth", SourceTextureWidth(sourceWidth[c]));
        effect->SetFloat("SrcTexHeight", static_cast<float>(sourceHeight[c]));
        device.SetRenderState(gfx::RenderState::FillMode, gfx::FILL_SOLID);
        effect->SetTechnique(kTechniqueSimple);
        device.SetStreamSource(0, vertexBuffer[c].get(), 0, kQuadStride);
        effect->SetMatrix("WorldViewProj", worldViewProj);
        const media::CTextureRenderer* renderer = graph[c]->renderer;
        const long written = renderer != nullptr ? renderer->FramesWritten() : 0;
        // The target still holds the picture of the last frame drawn.
        if (written == lastFrameDrawn_[c])
            continue;
        RenderChannel(device, graph[c].get(), c);
        if (lastFrameDrawn_[c] >= 0 && written > lastFrameDrawn_[c] + 1)
            overwritten_[c] += written - lastFrameDrawn_[c] - 1;
        lastFrameDrawn_[c] = written;
        if (written > 0) {
            ++framesShown_[c];
            heldPicture_[c].reset();
        }
    }
}

void VideoEngine::ComposeChannels(gfx::Device& device) {
    const bool haveTechnique =
        shaderIndex >= 0 && shaderIndex < static_cast<int>(g_TechniqueNames.size());
    // A view, not a copy: a steady frame allocates nothing.
    const std::string_view technique =
        haveTechnique ? std::string_view(g_TechniqueNames[static_cast<std::size_t>(shaderIndex)])
                      : std::string_view(kTechniqueSimple);
    effect->SetTechnique(technique);
    CompositionPictures pictures{};
    for (int j = 0; j < kChannelCount; ++j)
        pictures[static_cast<std::size_t>(j)] = ChannelPicture(g_nSamplerChannel[j]);
    const CompositionValues values{.alpha = MixerAlpha(alpha),
                                   .timer = MixerTimer(framework::GetTime()),
                                   .fade = fade,
                                   .wipe = wipe,
                                   .wipeSoft = wipeSoft,
                                   .angle = angle,
                                   .slant = slant};
    device.SetStreamSource(0, compositeQuad_.get(), 0, kQuadStride);
    DrawComposition(device, *effect, compositeSurface, pictures, values);
}

void VideoEngine::DrawFinalPass(gfx::Device& device) {
    device.SetRenderTarget(0, savedBackBuffer);
    device.SetDepthStencilSurface(savedDepthStencil);
    effect->SetTechnique(kTechniqueColorControls);
    effect->SetMatrix("WorldViewProj", MixerWorldViewProj());
    effect->SetFloat("UvOffsetToUse", 0.0f);
    effect->SetFloat("Brightness", brightness[0]);
    effect->SetFloat("Contrast", contrast[0]);
    effect->SetFloat("Saturation", saturation[0]);
    effect->SetFloat("Hue", hue[0]);
    effect->SetTexture("SamplerTex0", compositeTexture.get());
    DrawEffect(device);
}

HRESULT VideoEngine::Render(gfx::Device& device) {
    if (effect == nullptr || compositeSurface == nullptr) {
        // Nothing to mix with until the next successful build: the frame stays black.
        if (savedBackBuffer != nullptr)
            device.SetRenderTarget(0, savedBackBuffer);
        device.Clear(gfx::CLEAR_TARGET, kOpaqueBlack, 1.0f, 0);
    } else {
        FollowFrameSizes(device);
        DrawChannels(device);
        ComposeChannels(device);
        DrawFinalPass(device);
    }
    StepPlaylists(device);
    return S_OK;
}
