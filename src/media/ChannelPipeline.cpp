// Building, prerolling and taking down a channel pipeline's source branch. The pad callbacks
// (streaming threads) only link pads and add the audio branch; decisions that change the
// renderer's place are posted to the bus and taken on the window thread while it waits.
#include "media/ChannelPipeline.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <thread>
#include <vector>

#include "media/MediaSettings.h"
#include "media/MediaTypes.h"
#include "media/StillHeader.h"
#include "media/StreamChains.h"
#include "platform/StringFormat.h"

namespace media {

namespace {

constexpr const char* kPadsDoneMessage = "lumivex-pads-done";

bool KeptOnBus(GstMessage* message, gpointer pipeline) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_APPLICATION:
        return true;
    case GST_MESSAGE_STATE_CHANGED:
    case GST_MESSAGE_ASYNC_DONE:
        return GST_MESSAGE_SRC(message) == GST_OBJECT_CAST(pipeline);
    default:
        return false;
    }
}

// Streaming threads. Keeps what the graph builder reads: end, errors, the pipeline's own state
// changes and preroll completion, and our own pad notices; everything else is dropped at once.
// A dropped message is the handler's to release: each holds its source, up to the pipeline.
GstBusSyncReply FilterBus(GstBus*, GstMessage* message, gpointer pipeline) {
    if (KeptOnBus(message, pipeline))
        return GST_BUS_PASS;
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// Streaming threads: software video decoders get a share of the cores, so four channels do not
// start four threads per core each.
void OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory == nullptr)
        return;
    const gchar* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    if (klass == nullptr || std::strstr(klass, "Decoder") == nullptr ||
        std::strstr(klass, "Video") == nullptr)
        return;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads") != nullptr)
        g_object_set(element, "max-threads", DecoderThreads(), nullptr);
}

// A program stream demuxer (mpegpsdemux) finds a seek's place by searching the blocks it pulls
// for pack headers. It tells a header by its first 12 bytes and stops looking 12 bytes before a
// block's end, but takes a header as one only when the block holds it whole: one that starts just
// before that point and goes on past the block's end is missed, its next block starting after it.
// Its search then widens, runs to its recursion limit and fails the seek keeping its sink pad's
// stream lock, so the channel never plays again and cannot be stopped. While the pipeline seeks,
// a block ends before such a header instead, and the demuxer's next block starts ahead of it.
constexpr gsize kPackScanTail = 12;   // bytes the demuxer does not start a header in
constexpr gsize kPackHeaderSpan = 24; // a pack header with its longest stuffing, and more
constexpr guint8 kPackStartCode[] = {0x00, 0x00, 0x01, 0xba};

// Where in data a pack header starts that the demuxer would look at but not find whole; size
// when none does.
gsize PackHeaderCutOff(const guint8* data, gsize size) {
    if (size < 2 * kPackHeaderSpan)
        return size;
    for (gsize at = size - kPackHeaderSpan; at <= size - kPackScanTail; ++at)
        if (std::memcmp(data + at, kPackStartCode, sizeof kPackStartCode) == 0)
            return at;
    return size;
}

bool HasAudioDevice() {
    if (std::getenv("PULSE_SERVER") != nullptr)
        return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        const std::string base(runtime);
        for (const char* name : {"/pulse/native", "/pipewire-0"})
            if (g_file_test((base + name).c_str(), G_FILE_TEST_EXISTS))
                return true;
    }
    GDir* dir = g_dir_open("/dev/snd", 0, nullptr);
    if (dir == nullptr)
        return false;
    bool playback = false;
    while (const gchar* name = g_dir_read_name(dir))
        playback = playback || (g_str_has_prefix(name, "pcm") && g_str_has_suffix(name, "p"));
    g_dir_close(dir);
    return playback;
}

GstElement* MakeFakeAudioSink() {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink != nullptr)
        g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

std::string CapsName(GstPad* pad) {
    GstCapsPtr caps(gst_pad_get_current_caps(pad));
    if (caps == nullptr)
        caps.reset(gst_pad_query_caps(pad, nullptr));
    if (caps == nullptr || gst_caps_get_size(caps.get()) == 0)
        return {};
    return gst_structure_get_name(gst_caps_get_structure(caps.get(), 0));
}

// The error's text, and the detail GStreamer puts on the last line of its debug text (after the
// source position), e.g. "No such file ..." or "streaming stopped, reason not-negotiated (-4)".
std::string ErrorReason(const GError* error, const gchar* debug) {
    std::string reason = error != nullptr ? error->message : "an error without a message";
    const gchar* detail = debug != nullptr ? std::strrchr(debug, '\n') : nullptr;
    if (detail != nullptr && detail[1] != '\0')
        reason += std::string(" ") + (detail + 1);
    return reason;
}

bool LinkIfFree(GstPad* pad, GstElement* next) {
    GstPtr<GstPad> sink(gst_element_get_static_pad(next, "sink"));
    return sink != nullptr && !gst_pad_is_linked(sink.get()) &&
           GST_PAD_LINK_SUCCESSFUL(gst_pad_link(pad, sink.get()));
}

} // namespace

GstElement* MakeSourceElement(const std::string& path) {
    if (IsAddress(path))
        return gst_element_make_from_uri(GST_URI_SRC, path.c_str(), nullptr, nullptr);
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    if (source != nullptr)
        g_object_set(source, "location", path.c_str(), nullptr);
    return source;
}

GstElement* MakeAudioSink() {
    const std::string name = AudioSinkElement();
    GstElement* sink = nullptr;
    if (!name.empty())
        sink = gst_element_factory_make(name.c_str(), nullptr);
    else if (HasAudioDevice())
        sink = gst_element_factory_make("autoaudiosink", nullptr);
    return sink != nullptr ? sink : MakeFakeAudioSink();
}

HRESULT ResultFromError(const GError* error) {
    if (error == nullptr)
        return E_FAIL;
    if (error->domain == GST_RESOURCE_ERROR)
        return error->code == GST_RESOURCE_ERROR_NOT_FOUND ? VFW_E_NOT_FOUND : E_FAIL;
    if (error->domain == GST_CORE_ERROR)
        return error->code == GST_CORE_ERROR_MISSING_PLUGIN ? VFW_E_UNSUPPORTED_STREAM : E_FAIL;
    if (error->domain != GST_STREAM_ERROR)
        return E_FAIL;
    switch (error->code) {
    case GST_STREAM_ERROR_TYPE_NOT_FOUND:
        return VFW_E_UNKNOWN_FILE_TYPE;
    case GST_STREAM_ERROR_CODEC_NOT_FOUND:
    case GST_STREAM_ERROR_NOT_IMPLEMENTED:
        return VFW_E_UNSUPPORTED_STREAM;
    case GST_STREAM_ERROR_FORMAT:
        return VFW_E_TYPE_NOT_ACCEPTED;
    case GST_STREAM_ERROR_FAILED:
        return VFW_E_CANNOT_RENDER;
    default:
        return VFW_E_INVALID_FILE_FORMAT;
    }
}

std::unique_ptr<ChannelPipeline> ChannelPipeline::Create(int channel) {
    InitializeMedia();
    const std::string name = "channel " + std::to_string(channel + 1);
    GstPtr<GstElement> pipeline = AdoptElement(gst_pipeline_new(name.c_str()));
    if (pipeline == nullptr)
        return nullptr;
    return std::unique_ptr<ChannelPipeline>(new ChannelPipeline(std::move(pipeline)));
}

ChannelPipeline::ChannelPipeline(GstPtr<GstElement> pipeline) : pipeline_(std::move(pipeline)) {
    GstPtr<GstBus> bus(gst_element_get_bus(pipeline_.get()));
    gst_bus_set_sync_handler(bus.get(), FilterBus, pipeline_.get(), nullptr);
    g_signal_connect(pipeline_.get(), "deep-element-added", G_CALLBACK(OnElementAdded), nullptr);
    g_signal_connect(pipeline_.get(), "deep-element-added", G_CALLBACK(OnDeepElementAdded), this);
}

ChannelPipeline::~ChannelPipeline() {
    gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    GstPtr<GstBus> bus(gst_element_get_bus(pipeline_.get()));
    gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
}

bool ChannelPipeline::Release(std::unique_ptr<ChannelPipeline> pipeline,
                              std::chrono::milliseconds bound) {
    struct Stop {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        bool abandoned = false;
        std::unique_ptr<ChannelPipeline> pipeline;
    };
    auto stop = std::make_shared<Stop>();
    stop->pipeline = std::move(pipeline);
    std::thread stopper([stop] {
        stop->pipeline->SetState(GST_STATE_NULL);
        std::lock_guard lock(stop->mutex);
        stop->done = true;
        if (stop->abandoned)
            stop->pipeline.reset();
        stop->ended.notify_all();
    });
    std::unique_lock lock(stop->mutex);
    if (!stop->ended.wait_for(lock, bound, [&stop] { return stop->done; })) {
        stop->abandoned = true;
        lock.unlock();
        stopper.detach();
        return false;
    }
    lock.unlock();
    stopper.join();
    stop->pipeline.reset();
    return true;
}

HRESULT ChannelPipeline::AddRenderer(GstElement* renderer) {
    GstPtr<GstElement> converter = AdoptElement(gst_element_factory_make("videoconvert", nullptr));
    if (renderer == nullptr || converter == nullptr)
        return E_FAIL;
    // Both are already sunk: the bin takes a reference of its own.
    GstBin* bin = GST_BIN(pipeline_.get());
    if (!gst_bin_add(bin, renderer))
        return E_FAIL;
    if (!gst_bin_add(bin, converter.get()) || !gst_element_link(converter.get(), renderer)) {
        gst_bin_remove(bin, renderer);
        gst_bin_remove(bin, converter.get());
        return E_FAIL;
    }
    renderer_.reset(GST_ELEMENT(gst_object_ref(renderer)));
    converter_ = std::move(converter);
    return S_OK;
}

bool ChannelPipeline::HasRenderer() const {
    return renderer_ != nullptr && GST_OBJECT_PARENT(renderer_.get()) != nullptr;
}

void ChannelPipeline::RemoveRenderer() {
    for (GstElement* element : {converter_.get(), renderer_.get()}) {
        if (element == nullptr || GST_OBJECT_PARENT(element) == nullptr)
            continue;
        gst_element_set_locked_state(element, TRUE);
        gst_bin_remove(GST_BIN(pipeline_.get()), element);
        gst_element_set_state(element, GST_STATE_NULL);
        gst_element_set_locked_state(element, FALSE);
    }
}

GstElement* ChannelPipeline::MakeSource(const std::string& path, HRESULT* hr) {
    GstElement* source = MakeSourceElement(path);
    *hr = source != nullptr ? S_OK : VFW_E_UNSUPPORTED_STREAM;
    return source;
}

HRESULT ChannelPipeline::BuildBranch(const std::string& path, Route route) {
    route_ = route;
    if (route == Route::Still && !IsAddress(path)) {
        const StillHeader header = ReadStillHeader(path);
        if (header.pixbufOnly)
            return BuildPixbufStill(path, header.orientation);
    }
    HRESULT hr = S_OK;
    GstElement* source = MakeSource(path, &hr);
    if (source == nullptr)
        return hr;
    const bool windowsMedia = route == Route::WindowsMedia;
    GstElement* next = gst_element_factory_make(windowsMedia ? "asfdemux" : "decodebin", nullptr);
    if (next == nullptr) {
        gst_object_unref(gst_object_ref_sink(source));
        return VFW_E_UNSUPPORTED_STREAM;
    }
    if (route == Route::Still)
        PreferStillDecoders(next);
    gst_bin_add_many(GST_BIN(pipeline_.get()), source, next, nullptr);
    source_ = source;
    demux_ = next;
    g_signal_connect(next, "pad-added",
                     G_CALLBACK(windowsMedia ? OnDemuxPadAdded : OnDecodePadAdded), this);
    g_signal_connect(next, "no-more-pads",
                     G_CALLBACK(windowsMedia ? OnDemuxNoMorePads : OnNoMorePads), this);
    GstPtr<GstPad> fixed(gst_element_get_static_pad(source, "src"));
    if (fixed != nullptr)
        return gst_element_link(source, next) ? S_OK : VFW_E_CANNOT_RENDER;
    g_signal_connect(source, "pad-added", G_CALLBACK(OnSourcePadAdded), this);
    return S_OK;
}

// A GIF, or a CMYK or YCCK JPEG (in Adobe's inverted form, as Photoshop and ImageMagick write
// them): GdkPixbuf's reader takes the whole file. Its element lists neither type, so it reads
// the file source's untyped bytes, and the orientation read from the file stands in for the tag
// no parser gives it.
HRESULT ChannelPipeline::BuildPixbufStill(const std::string& path, const std::string& orientation) {
    GstElement* source = MakeSourceElement(path);
    GstElement* decoder = gst_element_factory_make("gdkpixbufdec", nullptr);
    GstElement* chain = MakeStillChain(nullptr, orientation);
    if (source == nullptr || decoder == nullptr || chain == nullptr || converter_ == nullptr) {
        for (GstElement* e : {source, decoder, chain})
            if (e != nullptr)
                gst_object_unref(gst_object_ref_sink(e));
        return VFW_E_UNSUPPORTED_STREAM;
    }
    gst_bin_add_many(GST_BIN(pipeline_.get()), source, decoder, chain, nullptr);
    source_ = source;
    demux_ = decoder;
    std::lock_guard lock(branchMutex_);
    videoLinked_ = gst_element_link_many(source, decoder, chain, converter_.get(), nullptr);
    return videoLinked_ ? S_OK : VFW_E_CANNOT_RENDER;
}

ChannelPipeline::RenderResult ChannelPipeline::Render(const std::string& path, Route route) {
    RenderResult result;
    result.hr = BuildBranch(path, route);
    if (SUCCEEDED(result.hr)) {
        result = Preroll();
    } else {
        result.sourceFailed = true;
        result.reason = "nothing here reads it";
    }
    if (FAILED(result.hr))
        ResetBranch();
    else if (!QueryStreamPosition(&streamStart_))
        streamStart_ = 0.0;
    return result;
}

bool ChannelPipeline::IsSourceSide(GstObject* object) const {
    return object == GST_OBJECT_CAST(source_) ||
           (demux_ != nullptr && GST_OBJECT_PARENT(object) == GST_OBJECT_CAST(demux_)) ||
           object == GST_OBJECT_CAST(demux_);
}

ChannelPipeline::RenderResult ChannelPipeline::Preroll() {
    RenderResult result;
    GstPtr<GstBus> bus(gst_element_get_bus(pipeline_.get()));
    const GstStateChangeReturn change = gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
    if (change == GST_STATE_CHANGE_NO_PREROLL || change == GST_STATE_CHANGE_SUCCESS)
        return result;
    const gint64 deadline = g_get_monotonic_time() + gint64{PrerollTimeoutMs()} * 1000;
    const auto types = static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR |
                                                   GST_MESSAGE_APPLICATION);
    for (;;) {
        const gint64 left = change == GST_STATE_CHANGE_FAILURE
                                ? 0
                                : std::max<gint64>(0, deadline - g_get_monotonic_time());
        GstMessagePtr message(gst_bus_timed_pop_filtered(bus.get(), left * 1000, types));
        if (message == nullptr) {
            const bool failed = change == GST_STATE_CHANGE_FAILURE;
            result.hr = failed ? E_FAIL : VFW_E_TIMEOUT;
            result.sourceFailed = true;
            result.reason = failed
                                ? "it could not be started"
                                : FormatString("it did not start within %d ms", PrerollTimeoutMs());
            return result;
        }
        switch (GST_MESSAGE_TYPE(message.get())) {
        case GST_MESSAGE_ASYNC_DONE:
            return result;
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gchar* debug = nullptr;
            gst_message_parse_error(message.get(), &error, &debug);
            GErrorPtr owned(error);
            GCharPtr ownedDebug(debug);
            result.hr = ResultFromError(error);
            result.sourceFailed = IsSourceSide(GST_MESSAGE_SRC(message.get()));
            result.reason = ErrorReason(error, debug);
            return result;
        }
        default: {
            const GstStructure* s = gst_message_get_structure(message.get());
            gboolean hasVideo = TRUE, hasAudio = TRUE;
            if (s == nullptr || !gst_structure_has_name(s, kPadsDoneMessage) ||
                !gst_structure_get(s, "has-video", G_TYPE_BOOLEAN, &hasVideo, "has-audio",
                                   G_TYPE_BOOLEAN, &hasAudio, nullptr))
                break;
            result.hr = HandlePadsDone(hasVideo, hasAudio);
            if (FAILED(result.hr))
                return result;
        }
        }
    }
}

// A demuxer may preroll the renderer with a gap before the first frame; the frame size is known
// only once the video caps arrive, which they do while the pipeline stays paused.
void ChannelPipeline::WaitForVideoCaps(gint64 deadline) {
    if (!HasRenderer())
        return;
    GstPtr<GstPad> pad(gst_element_get_static_pad(renderer_.get(), "sink"));
    while (g_get_monotonic_time() < deadline && !gst_pad_has_current_caps(pad.get())) {
        {
            std::lock_guard lock(branchMutex_);
            if (!videoLinked_ && rawVideoPin_.empty())
                return;
        }
        g_usleep(2000);
    }
}

// Window thread, while prerolling: with no video stream the renderer would wait for a frame
// forever, so a file with audio only shows a black picture while its audio plays; a file with
// neither has nothing to play.
HRESULT ChannelPipeline::HandlePadsDone(bool hasVideo, bool hasAudio) {
    if (hasVideo)
        return S_OK;
    if (!hasAudio)
        return VFW_E_UNSUPPORTED_STREAM;
    return AddBlackPicture();
}

HRESULT ChannelPipeline::AddBlackPicture() {
    GstElement* black = MakeBlackPicture();
    if (black == nullptr || converter_ == nullptr) {
        if (black != nullptr)
            gst_object_unref(gst_object_ref_sink(black));
        return VFW_E_UNSUPPORTED_STREAM;
    }
    gst_bin_add(GST_BIN(pipeline_.get()), black);
    if (!gst_element_link(black, converter_.get())) {
        gst_bin_remove(GST_BIN(pipeline_.get()), black);
        return VFW_E_CANNOT_RENDER;
    }
    gst_element_sync_state_with_parent(black);
    return S_OK;
}

void ChannelPipeline::ResetBranch() {
    gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    std::vector<GstElement*> doomed;
    GstIterator* it = gst_bin_iterate_elements(GST_BIN(pipeline_.get()));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (element != renderer_.get() && element != converter_.get())
            doomed.push_back(GST_ELEMENT(gst_object_ref(element)));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    for (GstElement* element : doomed) {
        gst_bin_remove(GST_BIN(pipeline_.get()), element);
        gst_object_unref(element);
    }
    source_ = nullptr;
    demux_ = nullptr;
    GstPtr<GstBus> bus(gst_element_get_bus(pipeline_.get()));
    gst_bus_set_flushing(bus.get(), TRUE);
    gst_bus_set_flushing(bus.get(), FALSE);
    std::lock_guard lock(branchMutex_);
    videoLinked_ = audioLinked_ = false;
    videoPads_ = audioPads_ = 0;
    rawVideoPin_.clear();
    rawAudioPin_.clear();
    volume_.reset();
}

// Streaming threads: a program stream's demuxer gets the probe that keeps its seeks' search whole.
void ChannelPipeline::OnDeepElementAdded(GstBin*, GstBin*, GstElement* element, gpointer self) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory == nullptr ||
        std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "mpegpsdemux") != 0)
        return;
    GstPtr<GstPad> sink(gst_element_get_static_pad(element, "sink"));
    if (sink != nullptr)
        gst_pad_add_probe(
            sink.get(),
            static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_PULL | GST_PAD_PROBE_TYPE_BUFFER),
            OnProgramDemuxPull, self, nullptr);
}

// Every pull of the demuxer; only those of a seek (on the seeking thread, which holds the
// demuxer's stream lock, so its streaming task is idle) are cut.
GstPadProbeReturn ChannelPipeline::OnProgramDemuxPull(GstPad*, GstPadProbeInfo* info,
                                                      gpointer self) {
    if (static_cast<ChannelPipeline*>(self)->seeker_.load() != g_thread_self())
        return GST_PAD_PROBE_OK;
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    if (buffer == nullptr || !gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_PAD_PROBE_OK;
    const gsize size = map.size;
    const gsize cut = PackHeaderCutOff(map.data, size);
    gst_buffer_unmap(buffer, &map);
    if (cut == size)
        return GST_PAD_PROBE_OK;
    GST_PAD_PROBE_INFO_DATA(info) = gst_buffer_copy_region(buffer, GST_BUFFER_COPY_ALL, 0, cut);
    gst_buffer_unref(buffer);
    return GST_PAD_PROBE_OK;
}

void ChannelPipeline::OnSourcePadAdded(GstElement*, GstPad* pad, gpointer data) {
    auto* self = static_cast<ChannelPipeline*>(data);
    if (self->demux_ != nullptr)
        LinkIfFree(pad, self->demux_);
}

// Streaming thread: the ASF demuxer's pads stand for the reader's pins; the first video and the
// first audio stream are decoded, any further ones stay unlinked.
void ChannelPipeline::OnDemuxPadAdded(GstElement*, GstPad* pad, gpointer data) {
    auto* self = static_cast<ChannelPipeline*>(data);
    const char* padName = GST_PAD_NAME(pad);
    const bool video = g_str_has_prefix(padName, "video");
    const bool audio = g_str_has_prefix(padName, "audio");
    {
        std::lock_guard lock(self->branchMutex_);
        if (video) {
            const int index = self->videoPads_++;
            if (!self->rawVideoPin_.empty() || index > 1)
                return;
            self->rawVideoPin_ = "Raw Video " + std::to_string(index);
        } else if (audio) {
            const int index = self->audioPads_++;
            if (!self->rawAudioPin_.empty() || index > 1)
                return;
            self->rawAudioPin_ = "Raw Audio " + std::to_string(index);
        } else {
            return;
        }
    }
    self->AddDecodeBin(pad);
}

// Streaming thread. Each demuxed stream gets its own queue, so a sink waiting for preroll on
// one stream does not hold the demuxer back from the other.
void ChannelPipeline::AddDecodeBin(GstPad* pad) {
    GstElement* queue = gst_element_factory_make("queue", nullptr);
    GstElement* decoder = gst_element_factory_make("decodebin", nullptr);
    if (queue == nullptr || decoder == nullptr) {
        for (GstElement* e : {queue, decoder})
            if (e != nullptr)
                gst_object_unref(gst_object_ref_sink(e));
        return;
    }
    // Bounded by bytes only: the muxer may put a second or more of one stream ahead of the other.
    g_object_set(queue, "max-size-time", guint64{0}, "max-size-buffers", 0u, "max-size-bytes",
                 64u << 20, nullptr);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(OnDecodePadAdded), this);
    gst_bin_add_many(GST_BIN(pipeline_.get()), queue, decoder, nullptr);
    if (!gst_element_link(queue, decoder))
        return;
    gst_element_sync_state_with_parent(decoder);
    gst_element_sync_state_with_parent(queue);
    LinkIfFree(pad, queue);
}

void ChannelPipeline::OnDecodePadAdded(GstElement*, GstPad* pad, gpointer data) {
    static_cast<ChannelPipeline*>(data)->LinkDecodedPad(pad);
}

void ChannelPipeline::LinkDecodedPad(GstPad* pad) {
    const std::string name = CapsName(pad);
    if (name == "video/x-raw")
        LinkVideoPad(pad);
    else if (name == "audio/x-raw")
        LinkAudioPad(pad);
}

// Streaming thread: decoded video or a still -> its chain -> the renderer's converter. Only the
// first video stream is shown.
void ChannelPipeline::LinkVideoPad(GstPad* pad) {
    std::lock_guard lock(branchMutex_);
    if (videoLinked_ || converter_ == nullptr)
        return;
    GstCapsPtr decoded(gst_pad_get_current_caps(pad));
    GstElement* chain =
        route_ == Route::Still ? MakeStillChain(decoded.get()) : MakeVideoChain(decoded.get());
    if (chain == nullptr)
        return;
    gst_bin_add(GST_BIN(pipeline_.get()), chain);
    if (!gst_element_link(chain, converter_.get())) {
        gst_bin_remove(GST_BIN(pipeline_.get()), chain);
        return;
    }
    gst_element_sync_state_with_parent(chain);
    videoLinked_ = LinkIfFree(pad, chain);
}

// Streaming thread: decoded audio -> audioconvert -> audioresample -> volume -> audio sink.
void ChannelPipeline::LinkAudioPad(GstPad* pad) {
    std::lock_guard lock(branchMutex_);
    if (audioLinked_)
        return;
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* volume = gst_element_factory_make("volume", nullptr);
    GstElement* sink = MakeAudioSink();
    if (convert == nullptr || resample == nullptr || volume == nullptr || sink == nullptr) {
        for (GstElement* e : {convert, resample, volume, sink})
            if (e != nullptr)
                gst_object_unref(gst_object_ref_sink(e));
        return;
    }
    g_object_set(volume, "volume", gain_, nullptr);
    gst_bin_add_many(GST_BIN(pipeline_.get()), convert, resample, volume, sink, nullptr);
    if (!gst_element_link_many(convert, resample, volume, sink, nullptr)) {
        // Still in NULL: taken out again so no sink waits for a preroll that cannot come.
        for (GstElement* e : {convert, resample, volume, sink})
            gst_bin_remove(GST_BIN(pipeline_.get()), e);
        return;
    }
    for (GstElement* e : {sink, volume, resample, convert})
        gst_element_sync_state_with_parent(e);
    if (LinkIfFree(pad, convert)) {
        audioLinked_ = true;
        volume_.reset(GST_ELEMENT(gst_object_ref(volume)));
    }
}

void ChannelPipeline::PostPadsDone(bool hasVideo, bool hasAudio) {
    GstStructure* s =
        gst_structure_new(kPadsDoneMessage, "has-video", G_TYPE_BOOLEAN, hasVideo ? TRUE : FALSE,
                          "has-audio", G_TYPE_BOOLEAN, hasAudio ? TRUE : FALSE, nullptr);
    GstObject* pipeline = GST_OBJECT_CAST(pipeline_.get());
    gst_element_post_message(pipeline_.get(), gst_message_new_application(pipeline, s));
}

void ChannelPipeline::OnNoMorePads(GstElement*, gpointer data) {
    auto* self = static_cast<ChannelPipeline*>(data);
    std::unique_lock lock(self->branchMutex_);
    const bool video = self->videoLinked_;
    const bool audio = self->audioLinked_;
    lock.unlock();
    self->PostPadsDone(video, audio);
}

void ChannelPipeline::OnDemuxNoMorePads(GstElement*, gpointer data) {
    auto* self = static_cast<ChannelPipeline*>(data);
    std::unique_lock lock(self->branchMutex_);
    const bool video = !self->rawVideoPin_.empty();
    const bool audio = !self->rawAudioPin_.empty();
    lock.unlock();
    self->PostPadsDone(video, audio);
}

std::string ChannelPipeline::RawVideoPinName() const {
    std::lock_guard lock(branchMutex_);
    return rawVideoPin_;
}

std::string ChannelPipeline::RawAudioPinName() const {
    std::lock_guard lock(branchMutex_);
    return rawAudioPin_;
}

GstStateChangeReturn ChannelPipeline::SetState(GstState state) {
    return gst_element_set_state(pipeline_.get(), state);
}

void ChannelPipeline::WaitForState(GstClockTime timeout) {
    gst_element_get_state(pipeline_.get(), nullptr, nullptr, timeout);
}

bool ChannelPipeline::QueryStreamPosition(double* seconds) const {
    gint64 ns = 0;
    if (!gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &ns) || ns < 0)
        return false;
    *seconds = static_cast<double>(ns) / GST_SECOND;
    return true;
}

bool ChannelPipeline::QueryPosition(double* seconds) const {
    double position = 0.0;
    if (!QueryStreamPosition(&position))
        return false;
    *seconds = std::max(0.0, position - streamStart_);
    return true;
}

bool ChannelPipeline::QueryDuration(double* seconds) const {
    gint64 ns = 0;
    if (!gst_element_query_duration(pipeline_.get(), GST_FORMAT_TIME, &ns) || ns < 0)
        return false;
    *seconds = static_cast<double>(ns) / GST_SECOND;
    return true;
}

// Back to the start is a key-unit seek to 0: the demuxer then begins its segment at the first
// frame, which shows at once. An accurate seek to 0 would hold that frame back for the gap before
// its timestamp, and one to the stream's start can land after it (the MPEG demuxer's does).
bool ChannelPipeline::Seek(double seconds) {
    const bool start = seconds <= 0.0;
    const auto flags = static_cast<GstSeekFlags>(
        GST_SEEK_FLAG_FLUSH | (start ? GST_SEEK_FLAG_KEY_UNIT : GST_SEEK_FLAG_ACCURATE));
    const auto ns =
        start ? 0 : static_cast<gint64>(std::llround((streamStart_ + seconds) * GST_SECOND));
    seeker_ = g_thread_self();
    const bool done = gst_element_seek_simple(pipeline_.get(), GST_FORMAT_TIME, flags, ns);
    seeker_ = nullptr;
    return done;
}

void ChannelPipeline::SetGain(double gain) {
    std::lock_guard lock(branchMutex_);
    gain_ = gain;
    if (volume_ != nullptr)
        g_object_set(volume_.get(), "volume", gain, nullptr);
}

double ChannelPipeline::Gain() const {
    std::lock_guard lock(branchMutex_);
    return gain_;
}

GstMessagePtr ChannelPipeline::PopEvent() {
    GstPtr<GstBus> bus(gst_element_get_bus(pipeline_.get()));
    const auto types = static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR |
                                                   GST_MESSAGE_STATE_CHANGED);
    return GstMessagePtr(gst_bus_pop_filtered(bus.get(), types));
}

} // namespace media
