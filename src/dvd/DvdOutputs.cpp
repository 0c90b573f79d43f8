// Output branches for the navigator's pads, and the video probe that turns the picture's
// timestamps and still events into messages for the core.
#include "dvd/DvdOutputs.h"

#include <algorithm>
#include <cstring>

#include <gst/video/video.h>

#include "media/GstHandle.h"

namespace dvd {
namespace {

// A stream whose caps carry no usable frame rate keeps this one, so its time codes count frames 0
// to 24.
constexpr int kDefaultFps = 25; // PAL, until the caps tell

// One video sink's view of its stream; only that sink's streaming thread touches it.
struct VideoProbe {
    DvdOutputs* outputs;
    GstSegment segment;
    int fpsNumerator = kDefaultFps;
    int fpsDenominator = 1;
    // No real second is -1, so the first timed picture after a start or a new segment is reported
    // at once.
    gint64 lastSecond = -1;
};

// Takes ownership of structure: the message carries it on, or it is freed here when the pad no
// longer has a parent element to post from.
void Post(GstPad* pad, GstStructure* structure) {
    media::GstPtr<GstElement> sink(gst_pad_get_parent_element(pad));
    if (sink == nullptr) {
        gst_structure_free(structure);
        return;
    }
    gst_element_post_message(sink.get(),
                             gst_message_new_application(GST_OBJECT(sink.get()), structure));
}

void OnVideoEvent(VideoProbe& probe, GstPad* pad, GstEvent* event) {
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_SEGMENT:
        gst_event_copy_segment(event, &probe.segment);
        // A seek can land in the second reported last; forgetting that second makes its time code
        // go out again.
        probe.lastSecond = -1;
        break;
    case GST_EVENT_CAPS: {
        GstCaps* caps = nullptr;
        gst_event_parse_caps(event, &caps);
        int n = 0, d = 0;
        // Caps with a variable rate say 0/1, which is passed over: the rate known before stays,
        // and PackTimeCode never gets a zero denominator.
        if (gst_structure_get_fraction(gst_caps_get_structure(caps, 0), "framerate", &n, &d) &&
            n > 0 && d > 0) {
            probe.fpsNumerator = n;
            probe.fpsDenominator = d;
        }
        break;
    }
    default: {
        gboolean on = FALSE;
        // Answers false for events of other kinds, so only still events are posted.
        if (gst_video_event_parse_still_frame(event, &on))
            Post(pad, gst_structure_new(kStillMessage, kStillField, G_TYPE_BOOLEAN, on, nullptr));
        break;
    }
    }
}

// Streaming thread of the video sink.
GstPadProbeReturn OnVideo(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    auto& probe = *static_cast<VideoProbe*>(data);
    // The probe is called for buffers and for events, and the info holds one or the other: the
    // type must be checked before either is read. Every path returns OK, as the probe only watches
    // the data.
    if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) != 0) {
        OnVideoEvent(probe, pad, GST_PAD_PROBE_INFO_EVENT(info));
        return GST_PAD_PROBE_OK;
    }
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    // Until the first segment event the format is undefined, and timestamps cannot be placed in
    // the title. While the switch is off lastSecond stays as it is, so switching on reports at the
    // next picture of another second.
    if (!probe.outputs->timeCodeEvents || probe.segment.format != GST_FORMAT_TIME ||
        !GST_BUFFER_PTS_IS_VALID(buffer))
        return GST_PAD_PROBE_OK;
    // Maps the buffer's timestamp to the position in the title. With a segment starting at 10 s
    // that stands for 60 s, a timestamp of 12.5 s gives 62.5 s at normal rate; one outside the
    // segment gives NONE.
    const guint64 elapsed =
        gst_segment_to_stream_time(&probe.segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    if (elapsed == GST_CLOCK_TIME_NONE)
        return GST_PAD_PROBE_OK;
    const auto second = static_cast<gint64>(elapsed / GST_SECOND);
    // Tests for a different second, not a later one, so a jump backwards is reported too.
    if (second == probe.lastSecond)
        return GST_PAD_PROBE_OK;
    probe.lastSecond = second;
    const int timeCode = PackTimeCode(elapsed, probe.fpsNumerator, probe.fpsDenominator);
    Post(pad, gst_structure_new(kTimeCodeMessage, kTimeCodeField, G_TYPE_INT, timeCode, nullptr));
    return GST_PAD_PROBE_OK;
}

void DeleteProbe(gpointer data) {
    delete static_cast<VideoProbe*>(data);
}

} // namespace

// At 25/1, 3725.48 s becomes 1 h, 2 min, 5 s and frame 12: 1 + 512 + 327680 + 201326592 =
// 201654785. The denominator must not be zero.
int PackTimeCode(GstClockTime elapsed, int fpsNumerator, int fpsDenominator) {
    const guint64 seconds = elapsed / GST_SECOND;
    // Capped so that the hours stay within their byte and do not spill into the minutes.
    const auto hours = static_cast<int>(std::min<guint64>(seconds / 3600, 255));
    const auto minutes = static_cast<int>(seconds / 60 % 60);
    const auto secs = static_cast<int>(seconds % 60);
    // Scales without overflow in the product and rounds down: half a second at 30000/1001 is
    // 14.98, so frame 14.
    const auto frames = static_cast<int>(
        gst_util_uint64_scale(elapsed % GST_SECOND, static_cast<guint64>(fpsNumerator),
                              static_cast<guint64>(fpsDenominator) * GST_SECOND));
    return hours | minutes << 8 | secs << 16 | frames << 24;
}

DvdOutputs::DvdOutputs(GstElement* graph) : graph(graph) {}

void DvdOutputs::Connect(GstElement* navigator) {
    // The handler keeps a bare pointer to this object, so Disconnect must come before the object
    // goes while the navigator lives on.
    g_signal_connect(navigator, "pad-added", G_CALLBACK(OnPadAdded), this);
}

void DvdOutputs::Disconnect(GstElement* navigator) {
    g_signal_handlers_disconnect_by_data(navigator, this);
}

// Streaming thread (the navigator adds a pad once data reaches it).
void DvdOutputs::OnPadAdded(GstElement*, GstPad* pad, gpointer self) {
    static_cast<DvdOutputs*>(self)->AddBranch(pad);
}

void DvdOutputs::AddBranch(GstPad* pad) {
    auto queue = media::AdoptElement(gst_element_factory_make("queue", nullptr));
    auto sink = media::AdoptElement(gst_element_factory_make("fakesink", nullptr));
    if (queue == nullptr || sink == nullptr)
        return;
    // In time, as a screen would show it; async=false: a branch made while the graph changes
    // state must not hold that change for a preroll of its own.
    g_object_set(sink.get(), "sync", TRUE, "async", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(graph), queue.get(), sink.get(), nullptr);
    {
        // Several streaming threads may add branches; the list holds plain pointers, since the
        // graph keeps the elements alive.
        std::lock_guard lock(branchLock);
        branches.push_back(queue.get());
        branches.push_back(sink.get());
    }
    gst_element_link(queue.get(), sink.get());
    if (std::strcmp(GST_PAD_NAME(pad), "video") == 0) {
        media::GstPtr<GstPad> sinkPad(gst_element_get_static_pad(sink.get(), "sink"));
        // The pad's probe owns this from here on and frees it through DeleteProbe when the probe
        // goes.
        auto* probe = new VideoProbe{this, {}};
        gst_segment_init(&probe->segment, GST_FORMAT_UNDEFINED);
        gst_pad_add_probe(sinkPad.get(),
                          static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER |
                                                       GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                          OnVideo, probe, DeleteProbe);
    }
    // The elements are started from the sink upwards and the pad is linked last: data reaching an
    // element that is not yet active would be refused. The probe is already in place by then, so
    // it sees the first caps and segment.
    gst_element_sync_state_with_parent(sink.get());
    gst_element_sync_state_with_parent(queue.get());
    media::GstPtr<GstPad> queuePad(gst_element_get_static_pad(queue.get(), "sink"));
    gst_pad_link(pad, queuePad.get());
}

void DvdOutputs::RemoveAll() {
    // The list is emptied under the lock but the elements are stopped outside it, so a streaming
    // thread waiting in AddBranch cannot block the stop. A second call finds nothing to do.
    std::vector<GstElement*> removed;
    {
        std::lock_guard lock(branchLock);
        removed.swap(branches);
    }
    for (GstElement* element : removed) {
        // An element must be at NULL before the graph lets go of it, as that may drop its last
        // reference.
        gst_element_set_state(element, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(graph), element);
    }
}

} // namespace dvd
