// One channel's media graph: makes the pipeline and the channel's renderer, opens the channel's
// path by its kind (by its content when its ending is on no list; falling back to the default
// files with the operator's messages), and offers the engine run, pause, stop, seek, position,
// duration, volume and event polling.
//
// Threads: every operation runs on the window thread. GStreamer's streaming threads enter only
// the renderer (CTextureRenderer) and the pipeline's pad callbacks (ChannelPipeline).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "media/CTextureRenderer.h"
#include "media/CaptureSource.h"
#include "media/ChannelPipeline.h"
#include "media/ContentType.h"
#include "media/GstHandle.h"
#include "platform/result.h"

namespace media {

class GraphBuilder {
public:
    explicit GraphBuilder(int channel);
    ~GraphBuilder();
    GraphBuilder(const GraphBuilder&) = delete;
    GraphBuilder& operator=(const GraphBuilder&) = delete;

    // Makes the pipeline and the renderer and opens `path`; on return the pipeline is prerolled
    // and paused (not running; a capture channel's device already runs) and the renderer knows
    // the frame size. The channel lock must not
    // be held by the caller while the renderer makes its texture (see CTextureRenderer).
    HRESULT BuildGraph(const std::string& path, std::mutex& channelLock, int channel);
    HRESULT OpenFile(const std::string& path, int channel);
    HRESULT OpenWindowsMediaFile(const std::string& path);
    HRESULT OpenMpegFile(const std::string& path);
    HRESULT OpenVideoFile(const std::string& path);
    HRESULT OpenImageFile(const std::string& path);
    // The device numbered captureDevice; a channel whose device shows nothing (none there, or
    // busy) shows black at the engine's size for a channel without a picture, and stays a
    // capture channel. Succeeds but when no capture source can be made.
    HRESULT OpenCamera(const std::string& path);

    HRESULT CreateChannelTexture(const TextureMaker& make, int width, int height, int levels,
                                 std::unique_ptr<ChannelTexture>* out);
    HRESULT CreateChannelTexture(gfx::Device& device, int width, int height, int levels,
                                 gfx::Usage usage, std::unique_ptr<gfx::Texture>* out);

    HRESULT Run();
    HRESULT Pause();
    HRESULT Stop();
    int SetPositionPercent(double percent);
    double GetPosition();
    double GetDuration();
    // Hundredths of a decibel, -10000 (silence) .. 0.
    int GetVolume();
    void SetVolume(int volume);
    int RequestNext();
    // 2: the media ended (and was rewound) or a skip was requested and an event came;
    // 1: another event; 0: none pending, or an error.
    int CheckEvent();
    void ReleaseGraph();

    // The ASF demuxer's chosen pads ("Raw Video 0" ...), empty when none.
    std::string RawVideoPinName() const;
    std::string RawAudioPinName() const;
    bool IsStillImage() const { return stillImage_; }
    // The channel's capture source; null when the channel is not a capture channel.
    const CaptureSource* Capture() const { return capture_.get(); }

    int captureDevice = 0;
    bool skipFlag = false;
    CTextureRenderer* renderer = nullptr; // non-owning: owned by rendererFilter

private:
    HRESULT RenderWithDefault(const std::string& path, int defaultFile,
                              ChannelPipeline::Route route);
    ChannelPipeline::RenderResult RenderPath(const std::string& path, ChannelPipeline::Route route);
    void UseDefaultFile(int defaultFile);
    void TellReplaced(const std::string& path, const std::string& reason, int defaultFile) const;
    void ReleaseFailedBuild();
    void ShowNoPicture();
    double StillElapsed() const;

    int channel_;
    ContentKind content_ = ContentKind::None; // what a path on no list holds, found by BuildGraph
    std::unique_ptr<ChannelPipeline> graph_;
    GstPtr<GstElement> rendererFilter_;
    std::unique_ptr<CaptureSource> capture_; // goes before the pipeline it has elements in
    bool eventsEnabled_ = false; // set by Run, as the graph's event interface is obtained there

    // Still images: shown for the display time, counted while running.
    bool stillImage_ = false;
    bool stillRunning_ = false;
    double stillShown_ = 0.0;
    double stillSince_ = 0.0;
};

// Hundredths of a decibel <-> linear gain; -10000 and below is silence.
double GainFromVolume(int volume);
int VolumeFromGain(double gain);

} // namespace media
