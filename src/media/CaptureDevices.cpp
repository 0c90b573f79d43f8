// Listing the capture devices through a device monitor that is never started: get_devices then
// probes each matching provider once.
#include "media/CaptureDevices.h"

#include "media/MediaSettings.h"

namespace media {

namespace {

struct DeviceListFree {
    void operator()(GList* list) const { g_list_free_full(list, gst_object_unref); }
};
using DeviceList = std::unique_ptr<GList, DeviceListFree>;

} // namespace

bool ListCaptureDevices(std::vector<CaptureDevice>& devices) {
    InitializeMedia();
    devices.clear();
    GstPtr<GstDeviceMonitor> monitor(gst_device_monitor_new());
    if (!monitor)
        return false;
    // No provider of the class: no device, and nothing wrong.
    if (gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr) == 0)
        return true;
    const DeviceList listed(gst_device_monitor_get_devices(monitor.get()));
    for (GList* item = listed.get(); item != nullptr; item = item->next) {
        GstDevice* device = GST_DEVICE(item->data);
        const GCharPtr name(gst_device_get_display_name(device));
        devices.push_back(
            {GstPtr<GstDevice>(GST_DEVICE(gst_object_ref(device))), name ? name.get() : ""});
    }
    return true;
}

} // namespace media
