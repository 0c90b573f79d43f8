// The DVD player core: a GStreamer DVD navigator (rsndvdbin) in a pipeline of its own, kept idle
// at READY on the default device, whose news is answered on the window thread. Nothing in the
// player starts it; Run plays the disc and Stop brings it back to the idle graph.
//
// Threads: everything here runs on the window thread, except what DvdOutputs and DvdEventRoute
// hand to GStreamer's threads (the navigator's new pads, the video output's probe, the bus's
// sync handler). Those have all ended once the graph is at NULL, which Stop and ReleaseDvdGraph
// reach before they touch anything the handlers use.
#pragma once

#include <memory>
#include <string>

#include <gst/gst.h>

#include "dvd/IDvdCallback.h"
#include "media/GstHandle.h"

namespace dvd {

class DvdEventRoute;
class DvdOutputs;

// The navigator's element factory ("rsndvdbin"); tests name one that does not exist.
void SetNavigatorFactory(const std::string& name);

class CDvdCore : public IDvdCallback {
public:
    static constexpr int kStateNoGraph = 0;
    static constexpr int kStateReady = 2;

    // callback null: the core is its own callback, which does nothing.
    explicit CDvdCore(IDvdCallback* callback);
    ~CDvdCore() override;
    CDvdCore(const CDvdCore&) = delete;
    CDvdCore& operator=(const CDvdCore&) = delete;

    // The disc: a device, an image file or a folder that holds VIDEO_TS. Empty (the default):
    // the navigator's own default device. Read by InitDvdCore.
    void SetVolumePath(std::string path);

    bool InitDvdCore();
    void ReleaseDvdGraph();
    // Answers everything the graph has posted so far, oldest first.
    void OnDvdEvent();

    // The media control: play the disc from its start; back to the idle graph at READY.
    bool Run();
    void Stop();

    int Title() const { return title; }
    int Chapter() const { return chapter; }
    // hours | minutes << 8 | seconds << 16 | frames << 24 of the title's elapsed time.
    int TimeCode() const { return timeCode; }
    bool InMenu() const { return inMenu; }
    bool StillWithButtons() const { return stillWithButtons; }
    int State() const { return state; }
    // The graph's current GStreamer state; GST_STATE_NULL without a graph.
    GstState GraphState() const;
    // A task that runs OnDvdEvent is on its way to the window thread.
    bool EventsPending() const;

    // The core's own callback: nothing to tell and no window of its own.
    void NotifyStatus() override {}
    void NotifySpare() override {}
    void RequestExit() override {}
    DvdRect& QueryAppWindowRect(DvdRect& rect) override;

private:
    bool BuildDvdGraph();
    void RouteDvdEvents();
    bool SetDvdOptions();

    // The answers to single messages (DvdEvents.cpp).
    void OnDvdError(GstMessage* message);
    void OnDvdWarning(GstMessage* message);
    void OnOutputEvent(GstMessage* message);
    void ReadNavigatorState();
    std::string DiscLocation() const;

    int chapter = 0;
    int title = 0;
    int timeCode = 0;
    IDvdCallback* callback;
    bool inMenu = false;
    bool stillWithButtons = false;
    media::GstPtr<GstElement> graph;     // the pipeline, also its media control
    media::GstPtr<GstElement> navigator; // rsndvdbin: the disc's navigation and information
    media::GstPtr<GstBus> events;
    std::unique_ptr<DvdOutputs> outputs;        // the navigator's pads, linked to fake sinks
    std::shared_ptr<DvdEventRoute> eventsRoute; // the bus's messages to the window thread
    std::string volumePath;
    int state = kStateNoGraph;
    bool eventsRouted = false;
};

} // namespace dvd
