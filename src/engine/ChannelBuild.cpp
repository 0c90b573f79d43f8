// Building and releasing the channels: the whole set at every device reset and loss, one channel
// when its current file changes, and the playlist step that drives that change for looping
// channels, or the schedule (schedule/Scheduler.h) for any channel. A channel's file that cannot be
// opened is replaced by the third default file. The effect is loaded at every build and again at a
// rebuild only when its file changed.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "paths/FileTable.h"
#include "database/Database.h"
#include "database/Playlist.h"
#include "engine/Feedback.h"
#include "engine/VideoEngine.h"
#include "platform/StringFormat.h"
#include "platform/os/MessageBox.h"
#include "schedule/Scheduler.h"

namespace {

constexpr int kSilence = -10000;

// The graph's volume for the panel's 0..100 scale, in hundredths of a decibel.
int GraphVolume(bool muted, int volume) {
    return muted ? kSilence : (volume - 100) * 100;
}

// A changed effect file that did not load: the show goes on with the effect it has.
void ReportEffectKept(const std::string& reason) {
    std::fprintf(stderr,
                 "lumivex: the effect file \"%s\" could not be reloaded (%s); the effect loaded "
                 "before stays in use\n",
                 g_szEffectFile.c_str(), reason.c_str());
    ShowFeedback("The effect file could not be reloaded; the effect loaded before stays in use.");
}

} // namespace

VideoEngine::~VideoEngine() {
    ReleaseAll();
}

HRESULT VideoEngine::CreateChannelGraph(gfx::Device& /*device*/,
                                        std::unique_ptr<media::GraphBuilder>* graphSlot,
                                        const std::string& path, int channel) {
    try {
        *graphSlot = std::make_unique<media::GraphBuilder>(channel);
        (*graphSlot)->captureDevice = deviceIndex[channel];
        HRESULT hr;
        {
            // The renderer cannot write frames before it has a texture, so the build may hold
            // the lock; the texture itself is made without it (the lock is not recursive).
            std::lock_guard lock(channelLock[channel]);
            hr = (*graphSlot)->BuildGraph(path, channelLock[channel], channel);
        }
        const media::CTextureRenderer* renderer = (*graphSlot)->renderer;
        sourceWidth[channel] = renderer != nullptr ? renderer->videoWidth.load() : 640;
        sourceHeight[channel] = renderer != nullptr ? std::abs(renderer->videoHeight.load()) : 480;
        return hr;
    } catch (const std::exception&) {
    } catch (...) {
    }
    ShowFeedback(FormatString("Can't create a new render surface for Channel: %d. Load default "
                              "media.",
                              channel + 1));
    graphSlot->reset();
    return E_FAIL;
}

HRESULT VideoEngine::OpenChannelMedia(gfx::Device& device, std::unique_ptr<gfx::Texture>* texture,
                                      std::unique_ptr<media::GraphBuilder>* graphSlot,
                                      const std::string& path, int channel, gfx::Usage usage) {
    if (graphSlot == nullptr || texture == nullptr)
        return E_FAIL;
    if (*graphSlot == nullptr && FAILED(CreateChannelGraph(device, graphSlot, path, channel))) {
        graphSlot->reset();
        return E_FAIL;
    }
    if (FAILED((*graphSlot)
                   ->CreateChannelTexture(device, sourceWidth[channel], sourceHeight[channel], 1,
                                          usage, texture))) {
        graphSlot->reset();
        texture->reset();
        return E_FAIL;
    }
    return S_OK;
}

// The graph overwrites the channel's path when it falls back to a default file: it is given a
// copy, so its messages name the file that was asked for.
HRESULT VideoEngine::OpenWithDefault(gfx::Device& device, int channel) {
    const std::string requested = g_szChannelFile[channel];
    if (SUCCEEDED(OpenChannelMedia(device, &videoTexture[channel], &graph[channel], requested,
                                   channel, gfx::Usage::Dynamic)))
        return S_OK;
    g_szChannelFile[channel] = g_szDefaultFile[3];
    os::NoticeOnce(requested + "\n" + g_szChannelFile[channel],
                   FormatString("channel %d: %s cannot be opened; showing %s instead", channel + 1,
                                requested.c_str(), g_szChannelFile[channel].c_str()));
    return OpenChannelMedia(device, &videoTexture[channel], &graph[channel],
                            g_szChannelFile[channel], channel, gfx::Usage::Dynamic);
}

HRESULT VideoEngine::CreateChannelDrawing(gfx::Device& device, int channel) {
    std::lock_guard lock(channelLock[channel]);
    HRESULT hr = CreateChannelQuad(device, channel);
    if (FAILED(hr)) {
        os::ErrorBox("Create vertex buffer error!");
        return hr;
    }
    hr = CreateChannelRenderTarget(device, channel);
    if (FAILED(hr)) {
        os::ErrorBox("Create texture render target error!");
        return hr;
    }
    lastFrameDrawn_[channel] = -1;
    lastFrameShown_[channel] = -1;
    return S_OK;
}

HRESULT VideoEngine::BuildChannels(gfx::Device& device) {
    HRESULT hr = effectFile_.Load(device, g_szEffectFile, "Simple", &effect);
    if (FAILED(hr)) {
        os::ErrorBox("Could not load shader file!");
        return hr;
    }
    ShowFeedback("Building channels.");
    for (int c = 0; c < kChannelCount; ++c)
        if (FAILED(OpenWithDefault(device, c)))
            return E_FAIL;
    for (int c = 0; c < kChannelCount; ++c)
        if (hr = CreateChannelDrawing(device, c); FAILED(hr))
            return hr;
    hr = CreateCompositeRenderTarget(device);
    if (FAILED(hr)) {
        os::ErrorBox("Create composite render target error!");
        return hr;
    }
    for (int c = 0; c < kChannelCount; ++c) {
        RestoreChannelPosition(c);
        if (mute[c])
            graph[c]->SetVolume(kSilence);
        graph[c]->Run();
    }
    SignalChannelsBuilt(true);
    return S_OK;
}

void VideoEngine::ResumeChannels() {
    for (int c = 0; c < kChannelCount; ++c) {
        if (graph[c] == nullptr)
            continue;
        graph[c]->SetVolume(GraphVolume(mute[c], volume[c]));
        if (playState[c] == 0)
            graph[c]->Run();
        else if (playState[c] == 1 || playState[c] == 2)
            graph[c]->Pause();
    }
}

void VideoEngine::ApplyChannelVolume(int channel) {
    if (graph[channel] != nullptr)
        graph[channel]->SetVolume(GraphVolume(mute[channel], volume[channel]));
}

// A rule's entry goes back to where the channel was at the loss, kept in position.
void VideoEngine::RestoreChannelPosition(int channel) {
    if (scheduledEntry_[channel]) {
        if (graph[channel] != nullptr)
            graph[channel]->SetPositionPercent(position[channel]);
        return;
    }
    Table rows;
    g_Database.GetTable(FormatString("SELECT curpos FROM tb_control WHERE ((channel = %d) AND "
                                     "(curfile = 1)) ",
                                     channel),
                        rows);
    const char* curpos = rows.Value(0, 0);
    if (graph[channel] != nullptr && rows.rowCount() > 0)
        graph[channel]->SetPositionPercent(curpos != nullptr ? std::strtod(curpos, nullptr) : 0.0);
}

HRESULT VideoEngine::SaveAndRelease(gfx::Device& /*device*/) {
    for (int c = 0; c < kChannelCount; ++c) {
        if (graph[c] != nullptr) {
            duration[c] = graph[c]->GetDuration();
            if (duration[c] != 0.0)
                position[c] = graph[c]->GetPosition() * 100.0 / duration[c];
        }
        if (!scheduledEntry_[c])
            g_Database.ExecuteFormat(
                "UPDATE tb_control SET curpos = %lf WHERE (channel = %d) AND (curfile = 1)",
                position[c], c);
        g_Database.ExecuteFormat(
            "UPDATE tb_control SET mute = %d WHERE (channel = %d) AND (curfile = 1)",
            mute[c] ? 1 : 0, c);
        g_Database.ExecuteFormat(
            "UPDATE tb_control SET loop = %d WHERE (channel = %d) AND (curfile = 1)",
            loop[c] ? 1 : 0, c);
    }
    ReleaseAll();
    SignalChannelsBuilt(false);
    return S_OK;
}

void VideoEngine::ReleaseAll() {
    effect.reset();
    for (int c = 0; c < kChannelCount; ++c) {
        if (graph[c] != nullptr && graph[c]->renderer != nullptr)
            droppedBefore_[c] +=
                graph[c]->renderer->FramesLate() + graph[c]->renderer->FramesRefused();
        graph[c].reset();
        videoTexture[c].reset();
        vertexBuffer[c].reset();
        channelSurface[c] = nullptr;
        channelTexture[c].reset();
        heldPicture_[c].reset();
        transition_[c].Reset();
        ReleasePreroll(c);
    }
    savedBackBuffer = nullptr;
    savedDepthStencil = nullptr;
    compositeSurface = nullptr;
    compositeTexture.reset();
    compositeQuad_.reset();
    outputQuad_.reset();
}

HRESULT VideoEngine::ReleaseChannel(gfx::Device& /*device*/, int channel) {
    // A rule's entry is no row of the playlist: its position is not the playlist's to keep.
    if (!scheduledEntry_[channel])
        g_Database.ExecuteFormat(
            "UPDATE tb_control SET curpos = %lf WHERE ((channel = %d) AND (curfile = 1))",
            position[channel], channel);
    g_Database.ExecuteFormat(
        "UPDATE tb_control SET mute = %d WHERE ((channel = %d) AND (curfile = 1))",
        mute[channel] ? 1 : 0, channel);
    if (graph[channel] != nullptr && graph[channel]->renderer != nullptr)
        droppedBefore_[channel] +=
            graph[channel]->renderer->FramesLate() + graph[channel]->renderer->FramesRefused();
    graph[channel].reset();
    // Not the effect: all channels share it, and the rebuild loads it again only when its file
    // changed.
    videoTexture[channel].reset();
    vertexBuffer[channel].reset();
    channelSurface[channel] = nullptr;
    channelTexture[channel].reset();
    transition_[channel].Reset();
    ReleasePreroll(channel);
    SignalChannelsBuilt(false);
    return S_OK;
}

HRESULT VideoEngine::RebuildChannel(gfx::Device& device, int channel) {
    const HRESULT hr = ReloadEffectForRebuild(device);
    if (FAILED(hr))
        return hr;
    if (FAILED(OpenWithDefault(device, channel)))
        return E_FAIL;
    return StartRebuiltChannel(device, channel);
}

HRESULT VideoEngine::ReloadEffectForRebuild(gfx::Device& device) {
    std::string effectFailure;
    const HRESULT hr =
        effectFile_.Reload(device, g_szEffectFile, "Simple", &effect, &effectFailure);
    if (FAILED(hr)) {
        os::ErrorBox("Could not load shader file!");
        return hr;
    }
    if (effectFailure.empty())
        ShowFeedback("Building channels.");
    else
        ReportEffectKept(effectFailure);
    return hr;
}

HRESULT VideoEngine::StartRebuiltChannel(gfx::Device& device, int channel) {
    if (const HRESULT hr = CreateChannelDrawing(device, channel); FAILED(hr))
        return hr;
    GrowComposite(device, channel);
    graph[channel]->SetVolume(GraphVolume(mute[channel], volume[channel]));
    // Run first in every state: the graph's events are polled only once it has run.
    graph[channel]->Run();
    if (playState[channel] == 1 || playState[channel] == 2)
        graph[channel]->Pause();
    SignalChannelsBuilt(true);
    return S_OK;
}

// The renderer refuses frames of a new size until this makes their texture: the new texture takes
// over from the old one inside the renderer before the old one is released, and the quad and the
// target follow (the composite keeps its size and scales the channel's picture). The first frame
// of the new size may still be waiting for its time: until it is written the screen keeps the
// last picture of the old size, as across a playlist step.
void VideoEngine::FollowFrameSizes(gfx::Device& device) {
    for (int c = 0; c < kChannelCount; ++c) {
        const media::CTextureRenderer* renderer =
            graph[c] != nullptr ? graph[c]->renderer : nullptr;
        if (renderer == nullptr || videoTexture[c] == nullptr)
            continue;
        const int width = renderer->videoWidth;
        const int height = renderer->videoHeight;
        if (width <= 0 || height <= 0 || (width == sourceWidth[c] && height == sourceHeight[c]))
            continue;
        BringTargetUpToDate(device, c);
        // Tried once a size: a texture that cannot be made leaves the last picture shown.
        sourceWidth[c] = width;
        sourceHeight[c] = height;
        const long writtenBefore = renderer->FramesWritten();
        std::unique_ptr<gfx::Texture> texture;
        if (FAILED(graph[c]->CreateChannelTexture(device, width, height, 1, gfx::Usage::Dynamic,
                                                  &texture)))
            continue;
        videoTexture[c] = std::move(texture);
        if (heldPicture_[c] == nullptr)
            heldPicture_[c] = std::move(channelTexture[c]);
        if (FAILED(CreateChannelDrawing(device, c)))
            continue;
        lastFrameDrawn_[c] = writtenBefore;
        lastFrameShown_[c] = writtenBefore;
        GrowComposite(device, c);
    }
}

// The one-pass frame does not draw a channel's target: before the target is held as the
// channel's last picture it is brought up to that picture (and the device's targets put back,
// which a new channel target saves as the back buffer).
void VideoEngine::BringTargetUpToDate(gfx::Device& device, int channel) {
    if (heldPicture_[channel] != nullptr)
        return;
    RefreshChannelTarget(device, channel);
    device.SetRenderTarget(0, savedBackBuffer);
    device.SetDepthStencilSurface(savedDepthStencil);
}

void VideoEngine::StepPlaylists(gfx::Device& device) {
    bool stepped = false;
    for (int c = 0; c < kChannelCount; ++c) {
        const bool watched = ChannelDrawable(c) && (loop[c] || ScheduleWatches(c));
        const bool atEnd = watched && graph[c]->CheckEvent() == 2;
        const ScheduleStep step = ScheduledStep(c, atEnd);
        if (step.action == StepAction::Switch) {
            g_szChannelFile[c] = step.path;
            deviceIndex[c] = step.device;
            ChangeChannelFile(device, c, !step.ownPlaylist);
            stepped = true;
            continue;
        }
        if (!atEnd)
            continue;
        // A playlist of one entry starts its file again.
        if (step.action == StepAction::Restart || !AdvancePlaylist(c, 8, 11)) {
            graph[c]->SetPositionPercent(0);
            prerollTried_[c] = false;
            continue;
        }
        ChangeChannelFile(device, c, false);
        stepped = true;
    }
    // A frame that stepped a channel has done enough; the next one opens what comes next.
    if (!stepped)
        PrerollNextEntries(device);
}

// The screen keeps the last picture of the file until the next one is drawn: the picture of a
// transition still running when it is the one shown.
void VideoEngine::ChangeChannelFile(gfx::Device& device, int channel, bool scheduled) {
    if (ChannelDrawable(channel)) {
        BringTargetUpToDate(device, channel);
        if (heldPicture_[channel] == nullptr)
            heldPicture_[channel] = transition_[channel].target != nullptr
                                        ? std::move(transition_[channel].target)
                                        : std::move(channelTexture[channel]);
    }
    // The pre-rolled entry is the next one of the channel's own playlist.
    const bool ownPlaylist = !scheduled && !scheduledEntry_[channel];
    if (!ownPlaylist)
        ReleasePreroll(channel);
    if (!ownPlaylist || !TakePreroll(device, channel)) {
        ReleaseChannel(device, channel);
        scheduledEntry_[channel] = scheduled;
        RebuildChannel(device, channel);
    }
    ArmTransition(channel);
}

long VideoEngine::FramesDropped(int channel) const {
    long dropped = droppedBefore_[channel] + overwritten_[channel];
    if (graph[channel] != nullptr && graph[channel]->renderer != nullptr)
        dropped +=
            graph[channel]->renderer->FramesLate() + graph[channel]->renderer->FramesRefused();
    return dropped;
}

bool VideoEngine::ChannelDrawable(int channel) const {
    return effect != nullptr && graph[channel] != nullptr && videoTexture[channel] != nullptr &&
           channelSurface[channel] != nullptr && vertexBuffer[channel] != nullptr;
}
