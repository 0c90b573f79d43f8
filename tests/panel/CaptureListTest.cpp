// The source list's capture entries through GStreamer's device monitor, with a device provider of
// the test's own registered in process: each of its devices is a videotestsrc, so the real
// listing path runs without a camera.
#include "PanelFixture.h"

#include <gst/gst.h>

#include "media/MediaSettings.h"

namespace {

using namespace paneltest;

// The devices the provider offers at its next probe: display names, nullptr for a device
// without one.
std::vector<const char*> g_testDevices;

// GObject casts between an instance and its parent type, so the parent must stay the first member;
// the same holds for the class structs.
struct TestDevice {
    GstDevice parent;
};
struct TestDeviceClass {
    GstDeviceClass parent;
};
// The macro generates test_device_get_type and looks for test_device_init and
// test_device_class_init by name, so renaming one of them breaks the build.
G_DEFINE_TYPE(TestDevice, test_device, GST_TYPE_DEVICE)

GstElement* CreateTestSource(GstDevice*, const gchar* name) {
    return gst_element_factory_make("videotestsrc", name);
}
void test_device_class_init(TestDeviceClass* klass) {
    GST_DEVICE_CLASS(klass)->create_element = CreateTestSource;
}
void test_device_init(TestDevice*) {}

struct TestProvider {
    GstDeviceProvider parent;
};
struct TestProviderClass {
    GstDeviceProviderClass parent;
};
G_DEFINE_TYPE(TestProvider, test_provider, GST_TYPE_DEVICE_PROVIDER)

GList* ProbeTestDevices(GstDeviceProvider*) {
    GList* devices = nullptr;
    // The names are read afresh at each probe, so a test changes the devices without registering
    // the provider again.
    for (const char* name : g_testDevices) {
        GstCaps* caps = gst_caps_new_empty_simple("video/x-raw");
        // A null name is harmless to the argument list: the closing nullptr is looked for only
        // where a property name is due.
        GObject* device = static_cast<GObject*>(g_object_new(test_device_get_type(), "display-name",
                                                             name, "device-class", "Video/Source",
                                                             "caps", caps, nullptr));
        gst_caps_unref(caps);
        // A new device carries a floating reference; sinking it makes a real one, which the list
        // hands to the caller. The append returns the list's head, which is new for the first
        // device.
        devices = g_list_append(devices, gst_object_ref_sink(device));
    }
    return devices;
}
void test_provider_class_init(TestProviderClass* klass) {
    GST_DEVICE_PROVIDER_CLASS(klass)->probe = ProbeTestDevices;
    gst_device_provider_class_set_static_metadata(GST_DEVICE_PROVIDER_CLASS(klass),
                                                  "Lumivex test cameras", "Video/Source",
                                                  "videotestsrc devices", "Lumivex tests");
}
void test_provider_init(TestProvider*) {}

void RegisterTestProvider() {
    // The static initialiser runs once per process, so each test can call this. GStreamer has to
    // be initialised before a provider is registered.
    static const bool registered = [] {
        media::InitializeMedia();
        return gst_device_provider_register(nullptr, "lumivextestcameras", GST_RANK_PRIMARY,
                                            test_provider_get_type()) == TRUE;
    }();
    ASSERT_TRUE(registered);
}

std::vector<std::string> SourceEntries() {
    std::vector<std::string> entries;
    const gui::ComboBox* source = g_PanelDialog.GetComboBox(IDC_SOURCE);
    for (int i = 0; source != nullptr && i < source->GetNumItems(); ++i) {
        entries.push_back(source->GetItem(i)->text);
        // Each entry's data must equal its position, fixed entries and devices alike.
        EXPECT_EQ(source->GetItem(i)->data, i);
    }
    return entries;
}

// A device without a name is numbered by its place among the devices, counted from 1: the nameless
// one after "Cam A" becomes "Capture device 2" though it is the first without a name. With no
// devices the enumeration returns false and the two fixed entries remain.
TEST_F(PanelTest, CaptureDevicesFollowTheFixedSourceEntries) {
    RegisterTestProvider();
    const std::string longName(300, 'c');
    const struct {
        std::vector<const char*> devices;
        bool listed;
        std::vector<std::string> entries;
    } cases[] = {
        {{}, false, {"Open File", "Open URL"}},
        {{"Cam A", "Cam B"}, true, {"Open File", "Open URL", "Cam A", "Cam B"}},
        {{"Cam A", nullptr, longName.c_str()},
         true,
         {"Open File", "Open URL", "Cam A", "Capture device 2", longName}},
    };
    for (const auto& c : cases) {
        g_testDevices = c.devices;
        Build();
        // Building the panel lists no devices, even with some on offer; only the enumeration adds
        // them.
        EXPECT_EQ(SourceEntries(), (std::vector<std::string>{"Open File", "Open URL"}));
        EXPECT_EQ(EnumerateCaptureDevices(), c.listed);
        EXPECT_EQ(SourceEntries(), c.entries);
        EXPECT_EQ(g_nSourceItems, static_cast<int>(c.entries.size()));
        EXPECT_TRUE(os::RecordedBoxes().empty());
        ReleasePanel();
        delete g_pVideoEngine;
        g_pVideoEngine = nullptr;
    }
    // The list is global and holds pointers into this test's strings, so it must not outlive them.
    g_testDevices.clear();
}

TEST_F(PanelTest, SourceListKeepsAtMostSixtyFourEntries) {
    RegisterTestProvider();
    std::vector<std::string> names;
    for (int d = 0; d < 70; ++d)
        names.push_back("Cam " + std::to_string(d));
    // Pointers are taken only once names is complete, since a growing vector moves its strings and
    // would leave earlier pointers dangling.
    for (const std::string& name : names)
        g_testDevices.push_back(name.c_str());
    Build();
    EXPECT_TRUE(EnumerateCaptureDevices());
    const auto entries = SourceEntries();
    // 64 entries are the 2 fixed ones and 62 devices, Cam 0 to Cam 61; the last 8 of the 70 are
    // left out.
    ASSERT_EQ(entries.size(), 64u);
    EXPECT_EQ(entries.back(), "Cam 61");
    g_testDevices.clear();
}

} // namespace
