// The GObject side of the texture renderer: a GstVideoSink subclass whose caps query, caps
// acceptance, set_caps and show_frame hand over to CTextureRenderer, registered in-process.
// Every callback here runs on GStreamer's threads and lets no exception out.
#include <gst/video/gstvideosink.h>

#include "media/CTextureRenderer.h"
#include "media/MediaSettings.h"

extern "C" {

// Wraps a CTextureRenderer in a GStreamer sink element, so that a pipeline can negotiate caps with
// it and feed it frames. Create registers the element type, makes an instance and attaches the
// renderer; the callbacks then reach it through RendererOf. Until it is attached they see null and
// fall back to the template caps, refuse caps or drop the frame. The element owns the renderer and
// deletes it in Finalize.
struct LumivexTextureSink {
    GstVideoSink parent;
    media::CTextureRenderer* renderer; // owned; null until CTextureRenderer::Create fills it
};

struct LumivexTextureSinkClass {
    GstVideoSinkClass parentClass;
};

GType lumivex_texture_sink_get_type();
}

namespace media {

struct TextureSinkAccess {
    static CTextureRenderer* New(std::mutex& lock, bool yuvMode) {
        return new CTextureRenderer(lock, yuvMode);
    }
    // The pointer is passed without adding a reference: the element owns the renderer, so a
    // counted pointer back would keep both alive forever.
    static void SetElement(CTextureRenderer* renderer, GstElement* element) {
        renderer->element_ = element;
    }
};

} // namespace media

namespace {

constexpr const char* kAllFormatsCaps = "video/x-raw, format=(string){ UYVY, YUY2, YVYU, YV12, "
                                        "BGR }, width=(int)[1, 8192], height=(int)[1, 8192]";

GstStaticPadTemplate g_sinkTemplate =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(kAllFormatsCaps));

// Set in class_init; Query and Finalize chain up through it.
GstElementClass* g_parentClass = nullptr;

media::CTextureRenderer* RendererOf(gpointer sink) {
    return reinterpret_cast<LumivexTextureSink*>(sink)->renderer;
}

GstCaps* GetCaps(GstBaseSink* sink, GstCaps* filter) {
    media::CTextureRenderer* renderer = RendererOf(sink);
    // Both branches yield a reference this function owns: release() takes it out of the smart
    // pointer, so it must be returned or unreferenced below.
    GstCaps* caps = renderer != nullptr ? renderer->ModeCaps().release()
                                        : gst_static_pad_template_get_caps(&g_sinkTemplate);
    if (filter == nullptr)
        return caps;
    // The intersection is a new reference and keeps the filter's order of preference. The filter
    // stays the caller's, so only caps is released.
    GstCaps* result = gst_caps_intersect_full(filter, caps, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(caps);
    return result;
}

gboolean SetCaps(GstBaseSink* sink, GstCaps* caps) {
    media::CTextureRenderer* renderer = RendererOf(sink);
    return renderer != nullptr && SUCCEEDED(renderer->SetMediaType(caps));
}

gboolean AcceptCaps(media::CTextureRenderer* renderer, GstCaps* caps) {
    if (renderer == nullptr || caps == nullptr)
        return FALSE;
    // Fixed caps describe one exact format, which the renderer can judge itself. Caps that still
    // hold ranges or lists need only overlap what its mode takes.
    if (gst_caps_is_fixed(caps))
        return SUCCEEDED(renderer->CheckMediaType(caps));
    media::GstCapsPtr mode = renderer->ModeCaps();
    return gst_caps_can_intersect(caps, mode.get());
}

gboolean Query(GstBaseSink* sink, GstQuery* query) {
    if (GST_QUERY_TYPE(query) == GST_QUERY_ACCEPT_CAPS) {
        GstCaps* caps = nullptr;
        gst_query_parse_accept_caps(query, &caps);
        gst_query_set_accept_caps_result(query, AcceptCaps(RendererOf(sink), caps));
        // TRUE says the query was answered, even when the answer stored in it is a refusal. The
        // parsed caps still belong to the query and are not unreferenced.
        return TRUE;
    }
    return GST_BASE_SINK_CLASS(g_parentClass)->query(sink, query);
}

// Lets decoders hand over padded frames without a copy: the renderer reads the real strides.
gboolean ProposeAllocation(GstBaseSink*, GstQuery* query) {
    gst_query_add_allocation_meta(query, GST_VIDEO_META_API_TYPE, nullptr);
    return TRUE;
}

// Streaming thread. A frame that cannot be shown loses only itself: the flow goes on.
GstFlowReturn ShowFrame(GstVideoSink* sink, GstBuffer* buffer) {
    media::CTextureRenderer* renderer = RendererOf(sink);
    if (renderer != nullptr)
        renderer->DoRenderSample(buffer);
    // An error return here would stop the whole stream, so the renderer's outcome is not passed
    // on.
    return GST_FLOW_OK;
}

void Finalize(GObject* object) {
    auto* sink = reinterpret_cast<LumivexTextureSink*>(object);
    // The renderer goes first, while the element it points back to still exists; deleting null is
    // harmless if none was attached. The parent's finalize must follow to release the base
    // classes' own state.
    delete sink->renderer;
    sink->renderer = nullptr;
    G_OBJECT_CLASS(g_parentClass)->finalize(object);
}

} // namespace

extern "C" {

// Generates lumivex_texture_sink_get_type and the parent class pointer, and expects the class_init
// and init functions below under exactly these names.
G_DEFINE_TYPE(LumivexTextureSink, lumivex_texture_sink, GST_TYPE_VIDEO_SINK)

static void lumivex_texture_sink_class_init(LumivexTextureSinkClass* klass) {
    g_parentClass = GST_ELEMENT_CLASS(lumivex_texture_sink_parent_class);
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(element, "Lumivex texture renderer", "Sink/Video",
                                          "Copies frames into a channel texture", "Lumivex");
    // The base sink creates its pad from the class template named "sink", so the template has to
    // be in place before an instance is made.
    gst_element_class_add_static_pad_template(element, &g_sinkTemplate);
    GstBaseSinkClass* base = GST_BASE_SINK_CLASS(klass);
    base->get_caps = GetCaps;
    base->set_caps = SetCaps;
    base->query = Query;
    base->propose_allocation = ProposeAllocation;
    GST_VIDEO_SINK_CLASS(klass)->show_frame = ShowFrame;
}

static void lumivex_texture_sink_init(LumivexTextureSink* sink) {
    sink->renderer = nullptr;
}
}

namespace media {

void RegisterTextureRenderer() {
    static std::once_flag once;
    // GStreamer must be initialised before an element can be registered. GST_RANK_NONE keeps
    // automatic plugging from choosing this sink; it is made only by name.
    std::call_once(once, [] {
        InitializeMedia();
        gst_element_register(nullptr, "lumivextexturesink", GST_RANK_NONE,
                             lumivex_texture_sink_get_type());
    });
}

HRESULT CTextureRenderer::Create(std::mutex& channelLock, bool yuvMode, GstPtr<GstElement>* element,
                                 CTextureRenderer** renderer) {
    if (element == nullptr || renderer == nullptr)
        return E_POINTER;
    *renderer = nullptr;
    // Has to come before gst_element_factory_make, which finds the factory by its registered name
    // and otherwise returns null.
    RegisterTextureRenderer();
    GstPtr<GstElement> made =
        AdoptElement(gst_element_factory_make("lumivextexturesink", kRendererElementName));
    if (made == nullptr)
        return E_OUTOFMEMORY;
    auto* sink = reinterpret_cast<LumivexTextureSink*>(made.get());
    // The renderer is attached before the element is handed out, so no pipeline can call it half
    // built. The caller gets ownership of the element but only a borrowed renderer pointer, valid
    // as long as the element lives.
    sink->renderer = TextureSinkAccess::New(channelLock, yuvMode);
    TextureSinkAccess::SetElement(sink->renderer, made.get());
    *renderer = sink->renderer;
    *element = std::move(made);
    return S_OK;
}

} // namespace media
