// The per-stream chains of a channel and the still decoders preferred over decodebin's own.
#include "media/StreamChains.h"

#include <string>
#include <utility>
#include <vector>

#include <gst/video/video.h>

#include "media/GstHandle.h"

namespace media {

namespace {

void Discard(GstElement* element) {
    gst_object_unref(gst_object_ref_sink(element));
}

bool AddGhostPad(GstElement* bin, GstElement* inner, const char* name) {
    GstPtr<GstPad> target(gst_element_get_static_pad(inner, name));
    return target != nullptr && gst_element_add_pad(bin, gst_ghost_pad_new(name, target.get()));
}

// The elements, linked in order, in a new bin with the first one's sink pad (when `withSink`) and
// the last one's src pad. Null, with nothing left over, when one is missing or they do not link.
GstElement* ChainBin(const char* name, const std::vector<GstElement*>& elements, bool withSink) {
    bool complete = !elements.empty();
    for (GstElement* element : elements)
        complete = complete && element != nullptr;
    if (!complete) {
        for (GstElement* element : elements)
            if (element != nullptr)
                Discard(element);
        return nullptr;
    }
    GstElement* bin = gst_bin_new(name);
    GstElement* previous = nullptr;
    bool linked = true;
    for (GstElement* element : elements) {
        gst_bin_add(GST_BIN(bin), element);
        linked = linked && (previous == nullptr || gst_element_link(previous, element));
        previous = element;
    }
    linked = linked && (!withSink || AddGhostPad(bin, elements.front(), "sink")) &&
             AddGhostPad(bin, previous, "src");
    if (!linked) {
        Discard(bin);
        return nullptr;
    }
    return bin;
}

GstElement* Make(const char* factory) {
    return gst_element_factory_make(factory, nullptr);
}

GstElement* CapsFilter(const std::string& caps) {
    GstElement* filter = Make("capsfilter");
    if (filter != nullptr) {
        GstCapsPtr parsed(gst_caps_from_string(caps.c_str()));
        g_object_set(filter, "caps", parsed.get(), nullptr);
    }
    return filter;
}

// videoflip's direction for an image-orientation name, as its own "auto" maps the tag.
const char* DirectionFor(const std::string& orientation) {
    static const std::pair<const char*, const char*> kDirections[] = {
        {"rotate-0", "identity"},    {"rotate-90", "90r"},        {"rotate-180", "180"},
        {"rotate-270", "90l"},       {"flip-rotate-0", "horiz"},  {"flip-rotate-90", "ul-lr"},
        {"flip-rotate-180", "vert"}, {"flip-rotate-270", "ur-ll"}};
    for (const auto& [name, direction] : kDirections)
        if (orientation == name)
            return direction;
    return "identity";
}

// Turns by the image-orientation tag of the stream (EXIF, a track's rotation matrix), or by
// the orientation given.
GstElement* Orientation(const std::string& orientation = {}) {
    GstElement* flip = Make("videoflip");
    if (flip != nullptr)
        gst_util_set_object_arg(G_OBJECT(flip), "video-direction",
                                orientation.empty() ? "auto" : DirectionFor(orientation));
    return flip;
}

// Streaming thread: a BGRA picture's colours times their alpha, alpha then opaque: the picture
// over black. Once a still, so in place on the CPU.
GstPadProbeReturn PutOverBlack(GstPad* pad, GstPadProbeInfo* info, gpointer) {
    GstCapsPtr caps(gst_pad_get_current_caps(pad));
    GstVideoInfo video;
    if (caps == nullptr || !gst_video_info_from_caps(&video, caps.get()))
        return GST_PAD_PROBE_OK;
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &video, buffer, GST_MAP_READWRITE))
        return GST_PAD_PROBE_OK;
    const int width = GST_VIDEO_FRAME_WIDTH(&frame);
    for (int y = 0; y < GST_VIDEO_FRAME_HEIGHT(&frame); ++y) {
        auto* pixel = static_cast<guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)) +
                      static_cast<std::ptrdiff_t>(y) * GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
        for (int x = 0; x < width; ++x, pixel += 4) {
            const unsigned alpha = pixel[3];
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<guint8>((pixel[c] * alpha + 127) / 255);
            pixel[3] = 255;
        }
    }
    gst_video_frame_unmap(&frame);
    return GST_PAD_PROBE_OK;
}

GstElement* OverBlack() {
    GstElement* filter = CapsFilter("video/x-raw, format=(string)BGRA");
    if (filter != nullptr) {
        GstPtr<GstPad> pad(gst_element_get_static_pad(filter, "src"));
        gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, PutOverBlack, nullptr, nullptr);
    }
    return filter;
}

// The black frame's length is not the channel's: the audio's is.
GstPadProbeReturn RefuseDuration(GstPad*, GstPadProbeInfo* info, gpointer) {
    GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
    return GST_QUERY_TYPE(query) == GST_QUERY_DURATION ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

// GdkPixbuf's element reads a whole picture file, where libav's picture decoders take each read
// of the source for a picture of its own (and fail).
const char* PreferredStillDecoder(const GstCaps* caps) {
    if (gst_caps_get_size(caps) == 0)
        return nullptr;
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    gboolean parsed = FALSE;
    if (gst_structure_has_name(s, "image/jpeg"))
        return gst_structure_get_boolean(s, "parsed", &parsed) && parsed ? nullptr : "jpegparse";
    GstPtr<GstElementFactory> pixbuf(gst_element_factory_find("gdkpixbufdec"));
    return pixbuf != nullptr && gst_element_factory_can_sink_all_caps(pixbuf.get(), caps)
               ? "gdkpixbufdec"
               : nullptr;
}

// decodebin's "autoplug-sort": the preferred decoder goes before decodebin's own choices (which
// stay behind it); null keeps decodebin's order. decodebin frees the array it is given back.
GValueArray* SortStillDecoders(GstElement*, GstPad*, GstCaps* caps, GValueArray* factories,
                               gpointer) {
    const char* preferred = PreferredStillDecoder(caps);
    GstElementFactory* factory =
        preferred != nullptr ? gst_element_factory_find(preferred) : nullptr;
    if (factory == nullptr)
        return nullptr;
    GValue value = G_VALUE_INIT;
    g_value_init(&value, GST_TYPE_ELEMENT_FACTORY);
    g_value_take_object(&value, factory);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GValueArray* sorted = g_value_array_prepend(g_value_array_copy(factories), &value);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_value_unset(&value);
    return sorted;
}

// What the chains need to know of the decoded stream. Unknown caps (null) need every part.
struct Decoded {
    explicit Decoded(const GstCaps* caps) {
        known = caps != nullptr && gst_video_info_from_caps(&info, caps);
    }
    bool Interlaced() const { return !known || GST_VIDEO_INFO_IS_INTERLACED(&info); }
    bool Transparent() const { return !known || GST_VIDEO_INFO_HAS_ALPHA(&info); }
    // videoflip copies packed 4:2:2 by whole pixel pairs, so at an odd width it leaves the last
    // pair's second chroma sample unwritten and the last column takes a false colour.
    bool OddPacked422() const {
        if (!known || GST_VIDEO_INFO_WIDTH(&info) % 2 == 0)
            return false;
        const GstVideoFormat format = GST_VIDEO_INFO_FORMAT(&info);
        return format == GST_VIDEO_FORMAT_YUY2 || format == GST_VIDEO_FORMAT_UYVY ||
               format == GST_VIDEO_FORMAT_YVYU;
    }

    GstVideoInfo info{};
    bool known = false;
};

// videoflip takes the common formats only; others (4:2:2 and 4:1:1 video, paletted pictures)
// are converted for it.
bool FlipTakes(const GstCaps* caps, GstElement* flip) {
    GstPtr<GstPad> sink(gst_element_get_static_pad(flip, "sink"));
    return caps != nullptr && gst_pad_query_accept_caps(sink.get(), const_cast<GstCaps*>(caps));
}

} // namespace

GstElement* MakeVideoChain(const GstCaps* decoded) {
    const Decoded stream(decoded);
    std::vector<GstElement*> chain;
    if (stream.Interlaced())
        chain.push_back(Make("deinterlace"));
    GstElement* flip = Orientation();
    if (stream.OddPacked422())
        chain.insert(chain.end(),
                     {Make("videoconvert"), CapsFilter("video/x-raw, format=(string)I420")});
    else if (flip != nullptr && !FlipTakes(decoded, flip))
        chain.push_back(Make("videoconvert"));
    chain.push_back(flip);
    return ChainBin("video chain", chain, true);
}

GstElement* MakeStillChain(const GstCaps* decoded, const std::string& orientation) {
    const Decoded picture(decoded);
    const std::string box = "video/x-raw, width=(int)[1, " + std::to_string(kStillMaxWidth) +
                            "], height=(int)[1, " + std::to_string(kStillMaxHeight) +
                            "], pixel-aspect-ratio=(fraction)1/1";
    std::vector<GstElement*> chain;
    GstElement* flip = Orientation(orientation);
    if (flip != nullptr && !FlipTakes(decoded, flip))
        chain.push_back(Make("videoconvert"));
    chain.insert(chain.end(), {flip, Make("videoscale"), CapsFilter(box)});
    if (picture.Transparent())
        chain.insert(chain.end(), {Make("videoconvert"), OverBlack()});
    return ChainBin("still chain", chain, true);
}

GstElement* MakeBlackPicture() {
    GstElement* source = Make("videotestsrc");
    if (source != nullptr) {
        gst_util_set_object_arg(G_OBJECT(source), "pattern", "black");
        g_object_set(source, "num-buffers", 1, nullptr);
    }
    const std::string size = "video/x-raw, width=(int)" + std::to_string(kBlackPictureWidth) +
                             ", height=(int)" + std::to_string(kBlackPictureHeight) +
                             ", framerate=(fraction)0/1";
    GstElement* bin = ChainBin("black picture", {source, CapsFilter(size)}, false);
    if (bin != nullptr) {
        GstPtr<GstPad> pad(gst_element_get_static_pad(bin, "src"));
        gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_QUERY_UPSTREAM, RefuseDuration, nullptr,
                          nullptr);
    }
    return bin;
}

void PreferStillDecoders(GstElement* decodebin) {
    g_signal_connect(decodebin, "autoplug-sort", G_CALLBACK(SortStillDecoders), nullptr);
}

} // namespace media
