// Type finding through a short pipeline: the channel's source, typefind and a fake sink.
#include "media/ContentType.h"

#include <gst/gst.h>

#include "media/ChannelPipeline.h"
#include "media/GstHandle.h"
#include "media/MediaSettings.h"

namespace media {

namespace {

// Judges only the first structure's name: image/png is a Still, video/x-matroska and
// application/ogg are Video, text/plain is None.
ContentKind KindOf(const GstCaps* caps) {
    if (caps == nullptr || gst_caps_get_size(caps) == 0)
        return ContentKind::None;
    const gchar* name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    if (g_str_has_prefix(name, "image/"))
        return ContentKind::Still;
    for (const char* media : {"video/", "audio/", "application/"})
        if (g_str_has_prefix(name, media))
            return ContentKind::Video;
    return ContentKind::None;
}

} // namespace

ContentKind FindContentKind(const std::string& path) {
    InitializeMedia();
    GstPtr<GstElement> pipeline = AdoptElement(gst_pipeline_new("content type"));
    GstElement* source = MakeSourceElement(path);
    GstElement* typefind = gst_element_factory_make("typefind", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (pipeline == nullptr || source == nullptr || typefind == nullptr || sink == nullptr) {
        // No bin has taken these elements yet, so their references are still floating; ref_sink
        // makes each one owned and the unref then frees it.
        for (GstElement* element : {source, typefind, sink})
            if (element != nullptr)
                gst_object_unref(gst_object_ref_sink(element));
        return ContentKind::None;
    }
    g_object_set(sink, "sync", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline.get()), source, typefind, sink, nullptr);
    ContentKind kind = ContentKind::None;
    // The sink reaches PAUSED only once a buffer has come through typefind, so success means the
    // caps are set. The state change normally completes asynchronously, so set_state only rules
    // out outright failure and get_state does the bounded wait; a timeout leaves kind at None.
    if (gst_element_link_many(source, typefind, sink, nullptr) &&
        gst_element_set_state(pipeline.get(), GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE &&
        gst_element_get_state(pipeline.get(), nullptr, nullptr,
                              static_cast<GstClockTime>(PrerollTimeoutMs()) * GST_MSECOND) ==
            GST_STATE_CHANGE_SUCCESS) {
        GstCaps* found = nullptr;
        // Reading the property yields a reference the caller must drop, hence the owning pointer.
        g_object_get(typefind, "caps", &found, nullptr);
        GstCapsPtr caps(found);
        kind = KindOf(caps.get());
    }
    // Runs after a failed link or timeout too, because elements must be back in NULL before their
    // last reference goes.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return kind;
}

} // namespace media
