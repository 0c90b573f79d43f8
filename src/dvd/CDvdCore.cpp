// The core's graph: built idle at READY, run and stopped on request, released in the fixed
// order. The answers to the graph's messages live in DvdEvents.cpp.
#include "dvd/CDvdCore.h"

#include <utility>

#include "dvd/DvdEventRoute.h"
#include "dvd/DvdOutputs.h"
#include "media/MediaSettings.h"
#include "platform/os/MessageBox.h"

namespace dvd {
namespace {

std::string g_navigatorFactory = "rsndvdbin";

void ShowDvdError(const char* text) {
    os::PlainBox(text, "DVD Error!");
}

} // namespace

void SetNavigatorFactory(const std::string& name) {
    g_navigatorFactory = name;
}

CDvdCore::CDvdCore(IDvdCallback* callback) : callback(callback != nullptr ? callback : this) {
    media::InitializeMedia();
}

CDvdCore::~CDvdCore() {
    ReleaseDvdGraph();
}

void CDvdCore::SetVolumePath(std::string path) {
    volumePath = std::move(path);
}

bool CDvdCore::InitDvdCore() {
    if (!BuildDvdGraph()) {
        ReleaseDvdGraph();
        return false;
    }
    RouteDvdEvents();
    return SetDvdOptions();
}

bool CDvdCore::BuildDvdGraph() {
    ReleaseDvdGraph();
    // Without a navigator there is no DVD playback here, and nothing to tell the operator.
    navigator = media::AdoptElement(gst_element_factory_make(g_navigatorFactory.c_str(), nullptr));
    if (navigator == nullptr)
        return false;
    graph = media::AdoptElement(gst_pipeline_new("dvd-graph"));
    if (graph == nullptr) {
        ShowDvdError("Cannot get the IGraphBuilder interface.Sorry, can't play DVD-Video titles.");
        return false;
    }
    events.reset(gst_pipeline_get_bus(GST_PIPELINE(graph.get())));
    if (events == nullptr) {
        ShowDvdError("Cannot get the MediaEventEx interface.Sorry, can't play DVD-Video titles.");
        return false;
    }
    // The volume: READY reads no disc yet, so this succeeds also without a drive.
    if (!volumePath.empty())
        g_object_set(navigator.get(), "device", volumePath.c_str(), nullptr);
    if (!gst_bin_add(GST_BIN(graph.get()), navigator.get()))
        return false;
    outputs = std::make_unique<DvdOutputs>(graph.get());
    if (gst_element_set_state(graph.get(), GST_STATE_READY) == GST_STATE_CHANGE_FAILURE)
        return false;
    state = kStateReady;
    return true;
}

// In place of the hidden video window: the navigator's pads get their sinks, and the graph's
// messages reach OnDvdEvent on the window thread.
void CDvdCore::RouteDvdEvents() {
    outputs->Connect(navigator.get());
    eventsRoute = std::make_shared<DvdEventRoute>(this);
    eventsRoute->Connect(events.get());
    eventsRouted = true;
}

// The navigator has no closed captions, parental levels or stop position to set; what remains
// is the elapsed-time news once a second.
bool CDvdCore::SetDvdOptions() {
    outputs->timeCodeEvents = true;
    return true;
}

bool CDvdCore::Run() {
    if (state != kStateReady)
        return false;
    return gst_element_set_state(graph.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

// Through NULL: the navigator builds its insides when it reaches READY from NULL, and drops them
// when it leaves PAUSED, so READY alone would leave nothing to play the next time.
void CDvdCore::Stop() {
    if (graph == nullptr)
        return;
    gst_element_set_state(graph.get(), GST_STATE_NULL);
    outputs->RemoveAll();
    gst_element_set_state(graph.get(), GST_STATE_READY);
}

GstState CDvdCore::GraphState() const {
    GstState current = GST_STATE_NULL;
    if (graph != nullptr)
        gst_element_get_state(graph.get(), &current, nullptr, 0);
    return current;
}

bool CDvdCore::EventsPending() const {
    return eventsRoute != nullptr && eventsRoute->TaskPosted();
}

DvdRect& CDvdCore::QueryAppWindowRect(DvdRect& rect) {
    rect = DvdRect{};
    return rect;
}

// The graph first: at NULL no streaming thread is left to call the handlers taken down after it.
void CDvdCore::ReleaseDvdGraph() {
    if (graph != nullptr)
        gst_element_set_state(graph.get(), GST_STATE_NULL);
    if (navigator != nullptr && outputs != nullptr)
        outputs->Disconnect(navigator.get());
    graph.reset();
    navigator.reset();
    if (events != nullptr && eventsRoute != nullptr)
        eventsRoute->Disconnect(events.get());
    events.reset();
    eventsRoute.reset();
    outputs.reset();
    eventsRouted = false;
    state = kStateNoGraph;
}

} // namespace dvd
