// The capture route of a channel: choosing the device by its position, its element in the
// pipeline, the branch to the renderer's converter (raw video first, else MJPEG or DV through a
// decoder), the preview frame rate asked for through caps, starting with a bounded wait, and
// taking the branch down again (always with the pipeline stopped first).
#include "media/CaptureSource.h"

#include <cmath>
#include <vector>

#include "media/CaptureDevices.h"
#include "media/ChannelPipeline.h"
#include "platform/StringFormat.h"
#include "platform/os/MessageBox.h"
#include "platform/result.h"

namespace media {

// The device's stream to the renderer's converter: raw video as it is (the first try), else MJPEG
// or DV through a decoder (the second). DV is taken as a video stream, not a system stream with
// audio in it.
struct StreamRoute {
    const char* mediaType;
    const char* filterCaps;
    const char* decoder; // null: none
};

namespace {

constexpr StreamRoute kStreamRoutes[] = {
    {"video/x-raw", "video/x-raw", nullptr},
    {"image/jpeg", "image/jpeg", "jpegdec"},
    {"video/x-dv", "video/x-dv, systemstream=(boolean)false", "dvdec"},
};

// A discrete rate this close to the asked one is taken without a word.
constexpr double kRateTolerance = 0.01;

unsigned Hex(HRESULT hr) {
    return static_cast<unsigned>(hr);
}

void Discard(GstElement* element) {
    if (element != nullptr)
        gst_object_unref(gst_object_ref_sink(element));
}

// Takes an element out of its bin and stops it; the caller keeps its own reference.
void RemoveFromParent(GstElement* element) {
    GstObject* parent = GST_OBJECT_PARENT(element);
    if (parent != nullptr && GST_IS_BIN(parent))
        gst_bin_remove(GST_BIN(parent), element);
    gst_element_set_state(element, GST_STATE_NULL);
}

// The device's caps of one media type (empty when it offers none of it).
GstCapsPtr CapsOfType(const GstCaps* caps, const char* mediaType) {
    GstCapsPtr typed(gst_caps_new_empty());
    for (guint i = 0; caps != nullptr && i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        if (gst_structure_has_name(s, mediaType))
            gst_caps_append_structure(typed.get(), gst_structure_copy(s));
    }
    return typed;
}

bool Offers(const GstCaps* caps, const char* mediaType) {
    return !gst_caps_is_empty(CapsOfType(caps, mediaType).get());
}

// Every rate a framerate value names: a fraction, the ends of a range, the members of a list.
void CollectRates(const GValue* value, std::vector<std::pair<int, int>>& rates) {
    if (GST_VALUE_HOLDS_FRACTION(value)) {
        rates.emplace_back(gst_value_get_fraction_numerator(value),
                           gst_value_get_fraction_denominator(value));
    } else if (GST_VALUE_HOLDS_FRACTION_RANGE(value)) {
        CollectRates(gst_value_get_fraction_range_min(value), rates);
        CollectRates(gst_value_get_fraction_range_max(value), rates);
    } else if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i)
            CollectRates(gst_value_list_get_value(value, i), rates);
    }
}

double RateOf(const std::pair<int, int>& rate) {
    return rate.second != 0 ? static_cast<double>(rate.first) / rate.second : 0.0;
}

GstCapsPtr RouteCaps(const StreamRoute& route, const std::pair<int, int>& rate) {
    GstCapsPtr caps(gst_caps_from_string(route.filterCaps));
    gst_caps_set_simple(caps.get(), "framerate", GST_TYPE_FRACTION, rate.first, rate.second,
                        nullptr);
    return caps;
}

bool WaitForPlaying(GstElement* pipeline) {
    GstPtr<GstBus> bus(gst_element_get_bus(pipeline));
    const gint64 deadline = g_get_monotonic_time() + kCaptureStartTimeout / GST_USECOND;
    const auto types = static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE |
                                                   GST_MESSAGE_STATE_CHANGED);
    for (;;) {
        GstState current = GST_STATE_NULL;
        if (gst_element_get_state(pipeline, &current, nullptr, 0) == GST_STATE_CHANGE_SUCCESS &&
            current == GST_STATE_PLAYING)
            return true;
        const gint64 left = deadline - g_get_monotonic_time();
        if (left <= 0)
            return false;
        GstMessagePtr message(gst_bus_timed_pop_filtered(bus.get(), left * GST_USECOND, types));
        if (message == nullptr || GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ERROR)
            return false;
    }
}

} // namespace

GstElement* MakeNoPicture() {
    GstElement* source = gst_element_factory_make("videotestsrc", "no picture");
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstElement* bin = gst_bin_new("capture without picture");
    if (source == nullptr || filter == nullptr) {
        Discard(source);
        Discard(filter);
        Discard(bin);
        return nullptr;
    }
    gst_util_set_object_arg(G_OBJECT(source), "pattern", "black");
    GstCapsPtr caps(gst_caps_from_string(
        "video/x-raw, width=(int)640, height=(int)480, framerate=(fraction)1/1"));
    g_object_set(filter, "caps", caps.get(), nullptr);
    gst_bin_add_many(GST_BIN(bin), source, filter, nullptr);
    GstPtr<GstPad> pad(gst_element_get_static_pad(filter, "src"));
    if (!gst_element_link(source, filter) ||
        !gst_element_add_pad(bin, gst_ghost_pad_new("src", pad.get()))) {
        Discard(bin);
        return nullptr;
    }
    return bin;
}

CaptureSource::~CaptureSource() {
    TearDownGraph();
    FreeCaptureFilter();
    selectedDevice.reset();
    for (GstPtr<GstDevice>& device : videoDevices)
        device.reset();
}

void CaptureSource::SelectDevice(int position) {
    for (GstPtr<GstDevice>& device : videoDevices)
        device.reset();
    devicesListed = false;
    previewing = false;
    frameRate = 14.99;
    useFrameRate = true;
    ListDevices();
    if (deviceCount > 0 && position >= 0 && position < kMaxCaptureDevices &&
        videoDevices[position] != nullptr)
        ChooseDevice(videoDevices[position].get());
}

void CaptureSource::ListDevices() {
    if (devicesListed)
        return;
    devicesListed = true;
    for (GstPtr<GstDevice>& device : videoDevices)
        device.reset();
    deviceCount = 0;
    std::vector<CaptureDevice> devices;
    if (!ListCaptureDevices(devices)) {
        os::WarningBox("Error Creating Device Enumerator First.");
        return;
    }
    for (CaptureDevice& device : devices) {
        if (deviceCount < kMaxCaptureDevices && !device.name.empty())
            videoDevices[deviceCount] = std::move(device.device);
        ++deviceCount;
    }
}

void CaptureSource::ChooseDevice(GstDevice* device) {
    if (device != selectedDevice.get())
        selectedDevice.reset(GST_DEVICE(gst_object_ref(device)));
    if (previewing)
        StopPreview();
    TearDownGraph();
    FreeCaptureFilter();
    InitCaptureFilter();
}

bool CaptureSource::InitCaptureFilter() {
    const GCharPtr name(gst_device_get_display_name(selectedDevice.get()));
    deviceName = name ? name.get() : "";
    captureFilter = AdoptElement(gst_device_create_element(selectedDevice.get(), nullptr));
    if (captureFilter == nullptr) {
        os::WarningBox(FormatString("Error %x: Cannot create video capture filter", Hex(E_FAIL)));
        FreeCaptureFilter();
        return false;
    }
    if (graph == nullptr || graph->RendererInput() == nullptr) {
        os::WarningBox("Cannot give graph to builder");
        FreeCaptureFilter();
        return false;
    }
    if (!gst_object_set_name(GST_OBJECT(captureFilter.get()), deviceName.c_str()) ||
        !gst_bin_add(GST_BIN(graph->Element()), captureFilter.get())) {
        os::WarningBox(FormatString("Error %x: Cannot add vidcap to filtergraph", Hex(E_FAIL)));
        FreeCaptureFilter();
        return false;
    }
    streamConfig.reset(gst_device_get_caps(selectedDevice.get()));
    if (streamConfig != nullptr && gst_caps_is_empty(streamConfig.get()))
        streamConfig.reset();
    if (streamConfig == nullptr)
        os::WarningBox(
            FormatString("Error %x: Cannot find VCapture:IAMStreamConfig", Hex(E_NOINTERFACE)));
    return true;
}

// The device's element -> a capsfilter of the route's type -> its decoder, when it has one ->
// the renderer's converter. On failure what was added is taken out again.
bool CaptureSource::LinkBranch(const StreamRoute& route) {
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstElement* decoder =
        route.decoder != nullptr ? gst_element_factory_make(route.decoder, nullptr) : nullptr;
    if (filter == nullptr || (route.decoder != nullptr && decoder == nullptr)) {
        Discard(filter);
        Discard(decoder);
        return false;
    }
    GstCapsPtr caps(gst_caps_from_string(route.filterCaps));
    g_object_set(filter, "caps", caps.get(), nullptr);
    GstBin* bin = GST_BIN(graph->Element());
    gst_bin_add(bin, filter);
    if (decoder != nullptr)
        gst_bin_add(bin, decoder);
    const bool linked =
        decoder != nullptr
            ? gst_element_link_many(captureFilter.get(), filter, decoder, graph->RendererInput(),
                                    nullptr)
            : gst_element_link_many(captureFilter.get(), filter, graph->RendererInput(), nullptr);
    if (!linked) {
        for (GstElement* element : {filter, decoder})
            if (element != nullptr)
                gst_bin_remove(bin, element);
        return false;
    }
    formatFilter_ = filter;
    route_ = &route;
    return true;
}

bool CaptureSource::BuildPreview() {
    if (previewBuilt)
        return true;
    if (previewing || captureFilter == nullptr)
        return false;
    // A device that says nothing of its formats is tried as raw video only.
    const GstCaps* offered = streamConfig.get();
    bool built = false;
    for (const StreamRoute& route : kStreamRoutes)
        if (!built &&
            (offered != nullptr ? Offers(offered, route.mediaType) : route.decoder == nullptr))
            built = LinkBranch(route);
    if (!built) {
        os::ErrorBox("This preview cannot be built properly!");
        previewBuilt = false;
        TearDownGraph();
        return false;
    }
    ApplyFrameRate();
    previewBuilt = true;
    return true;
}

// 10000000 / 667111 for 14.99: the rate in whole 100 ns frame times, as a frame time is kept.
// A device that lists only discrete rates gets the nearest one when it is close enough; else the
// rate is left to the device.
void CaptureSource::ApplyFrameRate() {
    if (streamConfig == nullptr || !useFrameRate || route_ == nullptr)
        return;
    const int frameTime = static_cast<int>(10000000.0 / frameRate);
    const GstCapsPtr typed = CapsOfType(streamConfig.get(), route_->mediaType);
    std::vector<std::pair<int, int>> rates;
    for (guint i = 0; i < gst_caps_get_size(typed.get()); ++i)
        if (const GValue* value =
                gst_structure_get_value(gst_caps_get_structure(typed.get(), i), "framerate"))
            CollectRates(value, rates);
    if (rates.empty())
        return;
    std::pair<int, int> chosen{10000000, frameTime};
    if (!gst_caps_can_intersect(typed.get(), RouteCaps(*route_, chosen).get())) {
        const double asked = RateOf(chosen);
        chosen = rates.front();
        for (const auto& rate : rates)
            if (std::fabs(RateOf(rate) - asked) < std::fabs(RateOf(chosen) - asked))
                chosen = rate;
        if (std::fabs(RateOf(chosen) - asked) > asked * kRateTolerance) {
            os::WarningBox(FormatString("%x: Cannot set frame rate for preview",
                                        Hex(VFW_E_TYPE_NOT_ACCEPTED)));
            return;
        }
    }
    g_object_set(formatFilter_, "caps", RouteCaps(*route_, chosen).get(), nullptr);
}

// A device another program streams from fails here (GStreamer's resource-busy error, or a state
// change that fails): the pipeline goes back to READY, which lets the device go.
bool CaptureSource::StartPreview() {
    if (previewing)
        return true;
    if (!previewBuilt)
        return false;
    const bool started = graph->SetState(GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE &&
                         WaitForPlaying(graph->Element());
    if (!started) {
        graph->SetState(GST_STATE_READY);
        GstPtr<GstBus> bus(gst_element_get_bus(graph->Element()));
        gst_bus_set_flushing(bus.get(), TRUE);
        gst_bus_set_flushing(bus.get(), FALSE);
        os::WarningBox("This camera has been used by others. Please select another camera.");
        return false;
    }
    previewing = true;
    return true;
}

bool CaptureSource::StopPreview() {
    if (!previewing)
        return true;
    if (graph->SetState(GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        os::WarningBox(FormatString("Error %x: Cannot stop preview graph", Hex(E_FAIL)));
        return false;
    }
    previewing = false;
    return true;
}

// Stopped first: a branch taken out of a streaming pipeline would leave its thread pushing into
// pads that are going away.
void CaptureSource::TearDownGraph() {
    if (captureFilter != nullptr && graph != nullptr) {
        GstState current = GST_STATE_NULL;
        gst_element_get_state(graph->Element(), &current, nullptr, 0);
        if (current > GST_STATE_READY)
            graph->SetState(GST_STATE_READY);
        RemoveDownstream(captureFilter.get());
    }
    previewBuilt = false;
    previewing = false;
    formatFilter_ = nullptr;
    route_ = nullptr;
}

// Everything behind `element` up to the renderer's converter, which the pipeline keeps.
void CaptureSource::RemoveDownstream(GstElement* element) {
    std::vector<GstPtr<GstPad>> pads;
    GstIterator* it = gst_element_iterate_src_pads(element);
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        pads.emplace_back(GST_PAD(gst_object_ref(g_value_get_object(&item))));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    for (const GstPtr<GstPad>& pad : pads) {
        GstPtr<GstPad> peer(gst_pad_get_peer(pad.get()));
        if (peer == nullptr)
            continue;
        GstPtr<GstElement> next(gst_pad_get_parent_element(peer.get()));
        if (next != nullptr && next.get() != graph->RendererInput())
            RemoveDownstream(next.get());
        gst_pad_unlink(pad.get(), peer.get());
        if (next != nullptr && next.get() != graph->RendererInput())
            RemoveFromParent(next.get());
    }
}

void CaptureSource::FreeCaptureFilter() {
    streamConfig.reset();
    if (captureFilter != nullptr)
        RemoveFromParent(captureFilter.get());
    captureFilter.reset();
}

} // namespace media
