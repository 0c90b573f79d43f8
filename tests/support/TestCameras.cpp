// The test cameras: a device provider, its devices, and the element each device makes (a bin of
// videotestsrc, the device's caps, and for an MJPEG device an encoder), with the busy and the
// failing behaviours done where a real device shows them: at the start of streaming and on the
// streaming thread.
#include "support/TestCameras.h"

#include <atomic>
#include <mutex>

namespace testcameras {

namespace {

// YUY2 at 160 x 120 without a frame rate; Raw appends the rate. As a compile-time constant it is
// ready before g_offered is built from it during static initialisation.
constexpr const char* kRaw = "video/x-raw, format=(string)YUY2, width=(int)160, height=(int)120";
constexpr int kFramesBeforeFailing = 5;

// Guards g_offered, which Offer replaces while a provider probe may be walking it. The counters
// below are atomics instead, because elements change them while tests read them.
std::mutex g_offerMutex;
std::vector<Camera> g_offered = StandardCameras();
std::atomic<int> g_busyHolders{0};
std::atomic<int> g_failures{0};
std::atomic<std::uint32_t> g_stamped{0};

// --- the element of a device: a bin that knows its behaviour ---

struct CameraBin {
    // The parent instance has to come first: GObject treats a pointer to this struct as a pointer
    // to its GstBin, and the casts here rely on the same address.
    GstBin parent;
    Behaviour behaviour;
    // True while this instance owns the one busy slot, so an instance that was refused does not
    // give back a slot it never took.
    bool holding;
};
struct CameraBinClass {
    GstBinClass parent;
};
// Generates camera_bin_get_type and camera_bin_parent_class, and expects functions named
// camera_bin_class_init and camera_bin_init, so those names must stay in step with this line.
G_DEFINE_TYPE(CameraBin, camera_bin, GST_TYPE_BIN)

GstStateChangeReturn CameraBinChangeState(GstElement* element, GstStateChange transition) {
    auto* self = reinterpret_cast<CameraBin*>(element);
    // The slot is claimed before the parent class starts the children, so a refused instance fails
    // without its source having streamed.
    if (transition == GST_STATE_CHANGE_READY_TO_PAUSED && self->behaviour == Behaviour::Busy) {
        int expected = 0;
        // Moves the count from 0 to 1 in one atomic step. With the count already at 1 the exchange
        // fails, and of two instances starting together just one gets through.
        if (!g_busyHolders.compare_exchange_strong(expected, 1)) {
            GST_ELEMENT_ERROR(element, RESOURCE, BUSY, ("Device is busy."),
                              ("another instance is streaming"));
            return GST_STATE_CHANGE_FAILURE;
        }
        self->holding = true;
    }
    // The parent's handler does the real work of moving the children; without this call the bin
    // would change state alone.
    const GstStateChangeReturn result =
        GST_ELEMENT_CLASS(camera_bin_parent_class)->change_state(element, transition);
    // Released after the parent has taken the children down to READY, so the next instance cannot
    // claim the slot while this one is still streaming.
    if (transition == GST_STATE_CHANGE_PAUSED_TO_READY && self->holding) {
        self->holding = false;
        --g_busyHolders;
    }
    return result;
}

void camera_bin_class_init(CameraBinClass* klass) {
    GST_ELEMENT_CLASS(klass)->change_state = CameraBinChangeState;
}
void camera_bin_init(CameraBin* self) {
    self->behaviour = Behaviour::Plain;
    self->holding = false;
}

GstPadProbeReturn FailAfterFrames(GstPad* pad, GstPadProbeInfo* info, gpointer) {
    // The count lives on the pad, so each new element starts from zero; missing data reads as
    // null, which is 0. Buffers 1 to 5 pass and the sixth raises the error.
    const auto count = reinterpret_cast<std::intptr_t>(g_object_get_data(G_OBJECT(pad), "n")) + 1;
    g_object_set_data(G_OBJECT(pad), "n", reinterpret_cast<gpointer>(count));
    if (count <= kFramesBeforeFailing)
        return GST_PAD_PROBE_OK;
    // The parent comes back with a reference of its own, dropped once the error has been posted.
    GstElement* source = GST_ELEMENT(gst_pad_get_parent(pad));
    GST_ELEMENT_ERROR(source, RESOURCE, READ, ("Could not read from the device."),
                      ("the test camera went away"));
    gst_object_unref(source);
    ++g_failures;
    // A probe that answers HANDLED takes over the buffer, so it is released here and the info
    // pointer cleared. The flow return then makes the source's push end in an error, which stops
    // its streaming.
    gst_buffer_unref(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = nullptr;
    GST_PAD_PROBE_INFO_FLOW_RETURN(info) = GST_FLOW_ERROR;
    return GST_PAD_PROBE_HANDLED;
}

// Streaming thread: the stamp goes into a BGRx frame, rows packed.
GstPadProbeReturn StampFrame(GstPad* pad, GstPadProbeInfo* info, gpointer) {
    // The size is read from the caps in force on the pad. Without caps the width stays 0 and the
    // frame passes unstamped and uncounted.
    GstCaps* caps = gst_pad_get_current_caps(pad);
    int width = 0, height = 0;
    if (caps != nullptr) {
        const GstStructure* s = gst_caps_get_structure(caps, 0);
        gst_structure_get_int(s, "width", &width);
        gst_structure_get_int(s, "height", &height);
        gst_caps_unref(caps);
    }
    // This may hand back a copy and gives up the old reference, so the result must go back into
    // the probe info for the pad to push the right buffer.
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstMapInfo map;
    if (width > 0 && gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        // A buffer too small for packed rows of four bytes a pixel is left alone. The counter
        // advances with the stamp: the first frame carries 0, and FramesStamped then reads 1.
        if (map.size >= static_cast<gsize>(width) * height * 4)
            WriteFrameStamp(map.data, width, height, width * 4, g_stamped++);
        gst_buffer_unmap(buffer, &map);
    }
    return GST_PAD_PROBE_OK;
}

GstElement* Make(const char* factory) {
    return gst_element_factory_make(factory, nullptr);
}

// Builds source and capsfilter for a raw device, or source, raw capsfilter, jpegenc and capsfilter
// for a JPEG one. The last filter holds the output to the caps the device listed.
GstElement* MakeCameraBin(const Camera& camera, const gchar* name) {
    auto* bin = static_cast<CameraBin*>(g_object_new(camera_bin_get_type(), "name", name, nullptr));
    bin->behaviour = camera.behaviour;
    GstElement* source = Make("videotestsrc");
    g_object_set(source, "is-live", TRUE, nullptr);
    gst_util_set_object_arg(G_OBJECT(source), "pattern", "solid-color");
    // The property wants an alpha byte on top, so 0x2060c0 becomes 0xff2060c0, opaque.
    g_object_set(source, "foreground-color", 0xff000000u | camera.rgb, nullptr);
    GstCaps* caps = gst_caps_from_string(camera.caps.c_str());
    std::vector<GstElement*> chain{source};
    if (gst_structure_has_name(gst_caps_get_structure(caps, 0), "image/jpeg")) {
        GstElement* raw = Make("capsfilter");
        // The size is fixed ahead of the encoder, which does not scale; it has to agree with the
        // size in the MJPEG camera's own caps.
        GstCaps* rawCaps = gst_caps_from_string(
            "video/x-raw, width=(int)160, height=(int)120, framerate=[1/1, 30/1]");
        g_object_set(raw, "caps", rawCaps, nullptr);
        gst_caps_unref(rawCaps);
        chain.push_back(raw);
        chain.push_back(Make("jpegenc"));
    }
    GstElement* filter = Make("capsfilter");
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    chain.push_back(filter);
    GstElement* previous = nullptr;
    for (GstElement* element : chain) {
        // Adding comes before linking, since elements must share a parent to be linked. The bin
        // also takes over the new element's floating reference.
        gst_bin_add(GST_BIN(bin), element);
        if (previous != nullptr)
            gst_element_link(previous, element);
        previous = element;
    }
    // The probes sit on the source's own pad, ahead of the filters and the encoder, so they see
    // raw frames.
    GstPad* sourcePad = gst_element_get_static_pad(source, "src");
    if (camera.behaviour == Behaviour::FailsWhileStreaming)
        gst_pad_add_probe(sourcePad, GST_PAD_PROBE_TYPE_BUFFER, FailAfterFrames, nullptr, nullptr);
    if (camera.behaviour == Behaviour::StampsFrames)
        gst_pad_add_probe(sourcePad, GST_PAD_PROBE_TYPE_BUFFER, StampFrame, nullptr, nullptr);
    gst_object_unref(sourcePad);
    // The ghost pad makes the last filter's output the bin's own "src" pad, the one place where
    // other elements can link to it.
    GstPad* pad = gst_element_get_static_pad(filter, "src");
    gst_element_add_pad(GST_ELEMENT(bin), gst_ghost_pad_new("src", pad));
    gst_object_unref(pad);
    return GST_ELEMENT(bin);
}

// --- the device ---

struct TestDevice {
    GstDevice parent;
    Camera camera;
};
struct TestDeviceClass {
    GstDeviceClass parent;
};
G_DEFINE_TYPE(TestDevice, test_camera_device, GST_TYPE_DEVICE)

GstElement* CreateCameraElement(GstDevice* device, const gchar* name) {
    return MakeCameraBin(reinterpret_cast<TestDevice*>(device)->camera, name);
}
void TestDeviceFinalize(GObject* object) {
    // GObject frees the instance without running C++ destructors, so the Camera made by placement
    // new is destroyed by hand, before the parent's finalize.
    reinterpret_cast<TestDevice*>(object)->camera.~Camera();
    G_OBJECT_CLASS(test_camera_device_parent_class)->finalize(object);
}
void test_camera_device_class_init(TestDeviceClass* klass) {
    GST_DEVICE_CLASS(klass)->create_element = CreateCameraElement;
    G_OBJECT_CLASS(klass)->finalize = TestDeviceFinalize;
}
void test_camera_device_init(TestDevice* self) {
    // The instance memory comes from GObject with no constructor run; the string inside Camera
    // must be constructed before ProbeCameras assigns to it.
    new (&self->camera) Camera{};
}

// --- the provider ---

struct TestProvider {
    GstDeviceProvider parent;
};
struct TestProviderClass {
    GstDeviceProviderClass parent;
};
G_DEFINE_TYPE(TestProvider, test_camera_provider, GST_TYPE_DEVICE_PROVIDER)

GList* ProbeCameras(GstDeviceProvider*) {
    // Held for the whole walk, so a probe lists one complete set, either from before or from after
    // an Offer.
    std::lock_guard lock(g_offerMutex);
    GList* devices = nullptr;
    for (const Camera& camera : g_offered) {
        GstCaps* caps = gst_caps_from_string(camera.caps.c_str());
        auto* device = static_cast<TestDevice*>(
            g_object_new(test_camera_device_get_type(), "display-name", camera.name, "device-class",
                         "Video/Source", "caps", caps, nullptr));
        gst_caps_unref(caps);
        // The device keeps its own copy, so a later Offer does not change the elements it makes.
        device->camera = camera;
        // Turns the floating reference into a real one that goes to the caller with the list.
        devices = g_list_append(devices, gst_object_ref_sink(device));
    }
    return devices;
}
void test_camera_provider_class_init(TestProviderClass* klass) {
    GST_DEVICE_PROVIDER_CLASS(klass)->probe = ProbeCameras;
    gst_device_provider_class_set_static_metadata(GST_DEVICE_PROVIDER_CLASS(klass),
                                                  "Lumivex test cameras", "Video/Source",
                                                  "videotestsrc cameras", "Lumivex tests");
}
void test_camera_provider_init(TestProvider*) {}

std::string Raw(const char* rate) {
    return std::string(kRaw) + ", framerate=" + rate;
}

} // namespace

// The order must match the Standard enum, whose values tests use as positions: the nameless entry
// is at 4, kUnnamed.
std::vector<Camera> StandardCameras() {
    return {
        {"Range Camera", Raw("[1/1, 30/1]"), 0x2060c0},
        {"Discrete Camera", Raw("{30/1, 15/1}"), 0x20c060},
        {"Thirty Camera", Raw("30/1"), 0xc06020},
        {"Mjpeg Camera", "image/jpeg, width=(int)160, height=(int)120, framerate=[1/1, 30/1]",
         0xc0c020},
        {nullptr, Raw("[1/1, 30/1]"), 0x808080},
        {"Busy Camera", Raw("[1/1, 30/1]"), 0xc020c0, Behaviour::Busy},
        {"Failing Camera", Raw("[1/1, 30/1]"), 0x20c0c0, Behaviour::FailsWhileStreaming},
    };
}

// The names are held as bare pointers, so their text must stay valid for as long as the set is
// offered.
void Offer(std::vector<Camera> cameras) {
    std::lock_guard lock(g_offerMutex);
    g_offered = std::move(cameras);
}

bool Register() {
    // The static initialiser runs once even with several threads calling, and its result is kept:
    // a failed registration is not tried again.
    static const bool registered = [] {
        gst_init(nullptr, nullptr);
        return RegisterIn(nullptr);
    }();
    return registered;
}

// A null plugin, as Register passes, registers the provider for this process without a plugin
// behind it.
bool RegisterIn(GstPlugin* plugin) {
    return gst_device_provider_register(plugin, "lumivexcapturecameras", GST_RANK_PRIMARY,
                                        test_camera_provider_get_type()) == TRUE;
}

int BusyHolders() {
    return g_busyHolders;
}

int StreamingFailures() {
    return g_failures;
}

void WriteFrameStamp(std::uint8_t* bgrx, int width, int height, int stride, std::uint32_t count) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Maps a column to its block, leftmost highest. At width 160 columns 0 to 9 carry bit
            // 15 and 150 to 159 bit 0, so count 5 turns blocks 13 and 15 white. Bits above 15 are
            // dropped: 65536 looks like 0.
            const int bit = 15 - x * 16 / width;
            const std::uint8_t level = (count >> bit) & 1u ? 255 : 0;
            std::uint8_t* p = bgrx + y * stride + x * 4;
            p[0] = p[1] = p[2] = level;
            p[3] = 255;
        }
}

bool ReadFrameStamp(const std::uint8_t* rgb, int width, int height, int stride, int pixelBytes,
                    std::uint32_t* count) {
    std::uint32_t value = 0;
    const int y = height / 2;
    for (int block = 0; block < 16; ++block) {
        // The middle column of the block, away from edges blurred by scaling or compression: at
        // width 160, column 5 for block 0 and 155 for block 15.
        const int x = (2 * block + 1) * width / 32;
        // Offset 1 is the green byte of an RGB pixel; one channel is enough because the stamp is
        // grey.
        const int level = rgb[y * stride + x * pixelBytes + 1];
        if (level > 64 && level < 192)
            return false; // between two frames, or not a stamp
        // Shifting left puts the first block read in the highest bit, the reverse of the writer's
        // mapping. The caller's count is written after all 16 blocks have passed.
        value = (value << 1) | (level >= 192 ? 1u : 0u);
    }
    *count = value;
    return true;
}

std::uint32_t FramesStamped() {
    return g_stamped;
}

} // namespace testcameras
