// The video engine: the one object that owns the four channels (graph, video texture, quad,
// render target, play state, loop, mute, volume, position), the mixer effect and the composite
// render target. It builds them at every device reset, gives them back at every loss, rebuilds a
// single channel when its file changes and advances looping channels through their playlists.
//
// Threads: everything runs on the window thread. The channels' streaming threads enter only
// through their renderers, which write videoTexture[c] holding channelLock[c].
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/EntryTransitionState.h"
#include "media/EntryPreroll.h"
#include "media/GraphBuilder.h"
#include "mixer/CompositionPass.h"
#include "mixer/EffectFile.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/os/NamedEvent.h"
#include "platform/result.h"

constexpr int kChannelCount = 4;

class VideoEngine {
public:
    VideoEngine();
    ~VideoEngine();
    VideoEngine(const VideoEngine&) = delete;
    VideoEngine& operator=(const VideoEngine&) = delete;

    // Device life cycle.
    HRESULT BuildChannels(gfx::Device& device);
    HRESULT SaveAndRelease(gfx::Device& device);
    // After a reset: every channel's stored volume (silence when muted) and its play state.
    void ResumeChannels();
    // The channel's volume into its graph (silence while muted), when it has one.
    void ApplyChannelVolume(int channel);

    // One channel, always as the pair release-then-rebuild.
    HRESULT ReleaseChannel(gfx::Device& device, int channel);
    HRESULT RebuildChannel(gfx::Device& device, int channel);

    HRESULT OpenChannelMedia(gfx::Device& device, std::unique_ptr<gfx::Texture>* texture,
                             std::unique_ptr<media::GraphBuilder>* graphSlot,
                             const std::string& path, int channel, gfx::Usage usage);
    HRESULT CreateChannelGraph(gfx::Device& device, std::unique_ptr<media::GraphBuilder>* graphSlot,
                               const std::string& path, int channel);
    void RestoreChannelPosition(int channel);
    void LoadCaptureDevices();
    void ResetParameters();
    void ReleaseAll();

    // Mixer resources and the frame (EngineRender.cpp).
    HRESULT CreateChannelQuad(gfx::Device& device, int channel);
    void SetUvBase(unsigned width, unsigned height);
    HRESULT CreateChannelRenderTarget(gfx::Device& device, int channel);
    HRESULT CreateCompositeRenderTarget(gfx::Device& device);
    HRESULT RenderChannel(gfx::Device& device, media::GraphBuilder* channelGraph, int channel);
    HRESULT DrawEffect(gfx::Device& device);
    HRESULT Render(gfx::Device& device);

    // The end of every frame: the schedule changes a channel's entries where a rule says so;
    // looping channels at their end move to the next playlist entry.
    void StepPlaylists(gfx::Device& device);

    // The frame in the three stages (every channel's pass, the composition, the colour pass)
    // even where one pass could draw it, to compare against; LUMIVEX_MIXER=reference at
    // construction or --mixer=reference. Otherwise the one-pass frame where the technique allows.
    bool referenceMixer = false;
    // The last pass turns the whole picture clockwise by 0, 90, 180 or 270 degrees; set before
    // the channels are built (the composite's build makes the turned quad).
    int outputRotation = 0;
    // Seconds for the transitions between entries: the application time unless a test sets
    // another.
    std::function<double()> clock;

    // Frames of the channel's media drawn by its channel pass, and frames the renderer dropped
    // as late or refused, since the engine was made.
    long FramesShown(int channel) const { return framesShown_[channel]; }
    // True while the channel plays an entry of a schedule rule, not its own playlist: its
    // position is kept out of the playlist's current row.
    bool PlaysScheduledEntry(int channel) const { return scheduledEntry_[channel]; }
    long FramesDropped(int channel) const;
    // The graph of the channel's next entry, opened ahead in the last second of its entry; null
    // when there is none.
    const media::GraphBuilder* PrerolledGraph(int channel) const;
    // Whether the channel shows a transition between two of its entries now.
    bool TransitionRunning(int channel) const { return transition_[channel].Running(); }

    std::unique_ptr<gfx::Effect> effect;
    // For other processes: "VideoFilterInit" is set while the channels are built,
    // "ReadyToExit" while they are released. Invalid when the system refused to make them.
    os::NamedEvent videoFilterInitEvent;
    os::NamedEvent readyToExitEvent;
    int shaderIndex = 0;
    std::array<std::unique_ptr<gfx::VertexBuffer>, kChannelCount> vertexBuffer;
    gfx::Surface* savedBackBuffer = nullptr;   // owned by the device
    gfx::Surface* savedDepthStencil = nullptr; // owned by the device
    std::array<std::unique_ptr<gfx::Texture>, kChannelCount> videoTexture;
    std::array<std::unique_ptr<gfx::Texture>, kChannelCount> channelTexture;
    std::array<gfx::Surface*, kChannelCount> channelSurface{}; // level 0 of channelTexture
    std::unique_ptr<gfx::Texture> compositeTexture;
    gfx::Surface* compositeSurface = nullptr; // level 0 of compositeTexture
    std::array<int, kChannelCount> deviceIndex{};
    std::array<std::unique_ptr<media::GraphBuilder>, kChannelCount> graph;
    std::array<int, kChannelCount> sourceHeight{480, 480, 480, 480};
    std::array<int, kChannelCount> sourceWidth{640, 640, 640, 640};
    std::array<float, kChannelCount> brightness{};
    std::array<float, kChannelCount> contrast{};
    std::array<float, kChannelCount> saturation{};
    std::array<float, kChannelCount> hue{};
    float fade = 0.5f;
    float wipe = 0.5f;
    float wipeSoft = 0.07f;
    float angle = 0.0f;
    float slant = 0.18f;
    std::array<double, kChannelCount> position{};
    std::array<double, kChannelCount> duration{};
    std::array<bool, kChannelCount> loop{};
    std::array<bool, kChannelCount> mute{};
    std::array<int, kChannelCount> volume{};
    int alpha = 0;
    std::array<int, kChannelCount> playState{};
    std::array<std::mutex, kChannelCount> channelLock;

private:
    HRESULT OpenWithDefault(gfx::Device& device, int channel);
    // A rebuild's steps around opening the channel's media: the effect loaded again when its file
    // changed, then the channel's drawing made and its graph started in its play state.
    HRESULT ReloadEffectForRebuild(gfx::Device& device);
    HRESULT StartRebuiltChannel(gfx::Device& device, int channel);
    HRESULT CreateChannelDrawing(gfx::Device& device, int channel);
    // After a rebuild or a frame-size change: a composite smaller than the channel's new target
    // is made again, as large as the largest channel; one that cannot be made leaves the one there
    // was (its box said why).
    void GrowComposite(gfx::Device& device, int channel);
    // A channel whose stream changed its frame size gets a texture, quad and target of the new
    // size (ChannelBuild.cpp).
    void FollowFrameSizes(gfx::Device& device);
    void BringTargetUpToDate(gfx::Device& device, int channel);
    // Release and rebuild for the channel's new g_szChannelFile, its last picture kept meanwhile;
    // scheduled: the new file is a schedule rule's entry.
    void ChangeChannelFile(gfx::Device& device, int channel, bool scheduled);
    void DrawChannels(gfx::Device& device);
    void ComposeChannels(gfx::Device& device);
    void DrawFinalPass(gfx::Device& device);
    // The channel pass when the channel's target is behind its newest frame (FusedFrame.cpp).
    void RefreshChannelTarget(gfx::Device& device, int channel);
    // A new frame of the channel counted as shown; the last picture of its previous file let go.
    void CountShownFrame(int channel, long written);
    // The composition straight from the channels' video textures, into the back buffer when the
    // composite has its size. False when the technique has no fused variant: nothing was drawn.
    bool DrawFusedFrame(gfx::Device& device);
    std::string_view CompositionTechnique() const;
    CompositionValues CompositionParameters() const;
    // Tells other processes whether the channels are built.
    void SignalChannelsBuilt(bool built);
    // The texture a sampler reads for a channel: its render target, or the last picture of its
    // previous file until the new file has been drawn.
    gfx::Texture* ChannelPicture(int channel) const;
    bool ChannelDrawable(int channel) const;

    // Transitions between a channel's entries (EntryTransitions.cpp). The playlist step arms the
    // channel's transition; the incoming entry's first frame starts it with the outgoing entry's
    // last picture; each frame after the channel pass draws it until its duration has passed.
    void ArmTransition(int channel);
    void StartArmedTransition(int channel);
    bool TransitionPending(int channel) const;
    float TransitionProgress(int channel) const;
    void EndTransitionWhenDone(int channel);
    void DrawTransitionPass(gfx::Device& device, int channel);

    // The next entries opened ahead (EntryPrerolls.cpp). The playlist step takes the channel's
    // prerolled entry when it is the entry the playlist moved to; false: none to take.
    void PrerollNextEntries(gfx::Device& device);
    bool InLastSecond(int channel);
    bool TakePreroll(gfx::Device& device, int channel);
    void ReleasePreroll(int channel);

    // Frames the renderer had written at the last channel pass, -1: draw at the next pass.
    std::array<long, kChannelCount> lastFrameDrawn_{-1, -1, -1, -1};
    // Frames the renderer had written when the channel was last composed.
    std::array<long, kChannelCount> lastFrameShown_{-1, -1, -1, -1};
    std::array<long, kChannelCount> framesShown_{};
    std::array<bool, kChannelCount> scheduledEntry_{};
    std::array<long, kChannelCount> droppedBefore_{}; // of graphs already released
    std::array<long, kChannelCount> overwritten_{};   // written but replaced before drawn
    // The effect's file as the effect was loaded, so a rebuild loads only a changed file.
    EffectFile effectFile_;
    // The previous file's picture, kept across a playlist step until the new file is drawn.
    std::array<std::unique_ptr<gfx::Texture>, kChannelCount> heldPicture_;
    // The quad the composition and the final pass draw with, made for the composite's size: they
    // sample at its pixel centres whatever the size of the channel whose quad was made last.
    std::unique_ptr<gfx::VertexBuffer> compositeQuad_;
    // The final pass's quad: the composite's, turned by outputRotation.
    std::unique_ptr<gfx::VertexBuffer> outputQuad_;
    std::array<EntryTransitionState, kChannelCount> transition_;
    std::array<std::unique_ptr<media::EntryPreroll>, kChannelCount> preroll_;
    std::array<bool, kChannelCount> prerollTried_{}; // in the current entry's last second
    std::array<std::chrono::steady_clock::time_point, kChannelCount> prerollCheckDue_{};
};

// Null until CreateVideoEngine succeeds and again after DestroyVideoEngine.
extern VideoEngine* g_pVideoEngine;

// Start-up: sampler assignment, the engine, each channel's current file and capture devices.
// An engine left by an earlier run in this process goes first. False when the engine could not
// be made.
bool CreateVideoEngine();
// The end of a run, after the device is gone: the engine is deleted, so a host that starts the
// player again gets a new one and the process keeps none meanwhile.
void DestroyVideoEngine();
