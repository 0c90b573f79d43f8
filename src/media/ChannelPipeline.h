// The GStreamer mechanics of one channel graph: a GstPipeline with the renderer behind a
// converter, source branches built by route (decodebin for video or a still, or an ASF demuxer
// with a decodebin per stream), the chain of each decoded video or still stream (StreamChains),
// a black picture for a file without video, an audio branch with a volume element, the bounded
// preroll, the filtered bus, the bounded release.
//
// Threads: every public operation runs on the window thread; Release stops the pipeline on a
// thread of its own. The pad callbacks run on GStreamer's streaming threads and touch only the
// fields under branchMutex_ (the program stream demuxer's pull probe reads seeker_, atomic); they
// never wait for the window thread. The bus keeps only the messages the graph builder reads (its
// sync handler drops others).
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include <gst/gst.h>

#include "media/GstHandle.h"
#include "platform/result.h"

namespace media {

class ChannelPipeline {
public:
    // Decode: a video (or audio) file; Still: a picture; WindowsMedia: an ASF file.
    enum class Route { Decode, Still, WindowsMedia };

    struct RenderResult {
        HRESULT hr = S_OK;
        bool sourceFailed = false; // the source or the demuxer failed (the file did not load)
        std::string reason;        // why it failed, for the log
    };

    // Null when GStreamer cannot make a pipeline.
    static std::unique_ptr<ChannelPipeline> Create(int channel);
    ~ChannelPipeline();
    ChannelPipeline(const ChannelPipeline&) = delete;
    ChannelPipeline& operator=(const ChannelPipeline&) = delete;

    // Stops the pipeline (to NULL) on a thread of its own and deletes it, waiting at most
    // `bound`. False when the stop did not end in time: a demuxer that kept a streaming lock never
    // lets it. The pipeline is then left to that thread, which deletes it should the stop ever end:
    // one wedged pipeline leaks, rather than the window thread waiting for ever.
    static bool Release(std::unique_ptr<ChannelPipeline> pipeline, std::chrono::milliseconds bound);

    // Puts the renderer (named as it is) into the pipeline behind a videoconvert.
    HRESULT AddRenderer(GstElement* renderer);
    // Takes the renderer and its converter out again (the pipeline must not be streaming).
    void RemoveRenderer();
    bool HasRenderer() const;
    // The converter in front of the renderer: where a capture branch links (null without one).
    GstElement* RendererInput() const { return converter_.get(); }

    // Builds the source branch for `path` (a file or an address) and waits, bounded, for the
    // pipeline to preroll in PAUSED. On failure the branch is taken down again.
    RenderResult Render(const std::string& path, Route route);

    // Pads of the ASF demuxer chosen for rendering: "Raw Video 0" etc.; empty when none.
    std::string RawVideoPinName() const;
    std::string RawAudioPinName() const;

    GstStateChangeReturn SetState(GstState state);
    // Waits (bounded) for a pending state change, e.g. after a flushing seek in PAUSED.
    void WaitForState(GstClockTime timeout);
    // Positions and seeks count from the stream's start: the position it prerolled at when it was
    // rendered. Some streams' timestamps begin well above 0 (MPEG program streams, 0.5 s and more).
    bool QueryPosition(double* seconds) const;
    bool QueryDuration(double* seconds) const;
    bool Seek(double seconds);

    // Linear gain of the audio branch (kept for a branch made later).
    void SetGain(double gain);
    double Gain() const;

    // Next message kept on the bus: end of stream, error, or a state change of the pipeline.
    GstMessagePtr PopEvent();

    GstElement* Element() const { return pipeline_.get(); }

private:
    explicit ChannelPipeline(GstPtr<GstElement> pipeline);

    bool QueryStreamPosition(double* seconds) const;
    GstElement* MakeSource(const std::string& path, HRESULT* hr);
    HRESULT BuildBranch(const std::string& path, Route route);
    HRESULT BuildPixbufStill(const std::string& path, const std::string& orientation);
    RenderResult Preroll();
    void ResetBranch();
    HRESULT HandlePadsDone(bool hasVideo, bool hasAudio);
    HRESULT AddBlackPicture();
    void WaitForVideoCaps(gint64 deadline);
    bool IsSourceSide(GstObject* object) const;

    static void OnDeepElementAdded(GstBin* bin, GstBin* sub, GstElement* element, gpointer self);
    static GstPadProbeReturn OnProgramDemuxPull(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static void OnSourcePadAdded(GstElement* element, GstPad* pad, gpointer self);
    static void OnDemuxPadAdded(GstElement* element, GstPad* pad, gpointer self);
    static void OnDecodePadAdded(GstElement* element, GstPad* pad, gpointer self);
    static void OnNoMorePads(GstElement* element, gpointer self);
    static void OnDemuxNoMorePads(GstElement* element, gpointer self);
    void PostPadsDone(bool hasVideo, bool hasAudio);
    void LinkDecodedPad(GstPad* pad);
    void LinkVideoPad(GstPad* pad);
    void LinkAudioPad(GstPad* pad);
    void AddDecodeBin(GstPad* pad);

    GstPtr<GstElement> pipeline_;
    GstPtr<GstElement> renderer_;
    GstPtr<GstElement> converter_;
    GstElement* source_ = nullptr; // owned by the pipeline
    GstElement* demux_ = nullptr;  // the decodebin or the ASF demuxer after the source
    Route route_ = Route::Decode;  // set before a branch streams, read by its pad callbacks
    double streamStart_ = 0.0;     // seconds, in the stream's own time
    std::atomic<GThread*> seeker_{nullptr}; // the thread in Seek, while it seeks

    mutable std::mutex branchMutex_;
    bool videoLinked_ = false;
    bool audioLinked_ = false;
    int videoPads_ = 0;
    int audioPads_ = 0;
    std::string rawVideoPin_;
    std::string rawAudioPin_;
    GstPtr<GstElement> volume_;
    double gain_ = 1.0;
};

// The source element for a path: a file source, or the element for an address's scheme.
// Floating; null when none exists.
GstElement* MakeSourceElement(const std::string& path);

// The audio output for a channel: the set element, else the system's audio sink when an audio
// device exists, else a fake sink that keeps the clock.
GstElement* MakeAudioSink();

// The result code an error message stands for.
HRESULT ResultFromError(const GError* error);

} // namespace media
