// One owner for each GStreamer and GLib handle: unique_ptr with the matching unref as deleter.
#pragma once

#include <memory>

#include <gst/gst.h>

namespace media {

struct GstObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
struct GstMiniObjectUnref {
    void operator()(gpointer object) const { gst_mini_object_unref(GST_MINI_OBJECT_CAST(object)); }
};
struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

template <typename T> using GstPtr = std::unique_ptr<T, GstObjectUnref>;
template <typename T> using GstMiniPtr = std::unique_ptr<T, GstMiniObjectUnref>;
using GstBufferPtr = GstMiniPtr<GstBuffer>;
using GstCapsPtr = GstMiniPtr<GstCaps>;
using GstMessagePtr = GstMiniPtr<GstMessage>;
using GstSamplePtr = GstMiniPtr<GstSample>;
using GstQueryPtr = GstMiniPtr<GstQuery>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;
using GCharPtr = std::unique_ptr<gchar, GFree>;

// Takes ownership of a newly made element, sinking its floating reference.
inline GstPtr<GstElement> AdoptElement(GstElement* element) {
    if (element != nullptr)
        gst_object_ref_sink(element);
    return GstPtr<GstElement>(element);
}

} // namespace media
