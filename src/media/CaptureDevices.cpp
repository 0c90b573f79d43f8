// Listing the capture devices through a device monitor that is never started: get_devices then
// probes each matching provider once.
#include "media/CaptureDevices.h"

#include "media/GstHandle.h"
#include "media/MediaSettings.h"

namespace media {

namespace {

struct DeviceListFree {
    void operator()(GList* list) const { g_list_free_full(list, gst_object_unref); }
};
using DeviceList = std::unique_ptr<GList, DeviceListFree>;

} // namespace

bool ListCaptureDevices(std::vector<std::string>& names) {
    InitializeMedia();
    names.clear();
    GstPtr<GstDeviceMonitor> monitor(gst_device_monitor_new());
    if (!monitor)
        return false;
    // No provider of the class: no device, and nothing wrong.
    if (gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr) == 0)
        return true;
    const DeviceList devices(gst_device_monitor_get_devices(monitor.get()));
    for (GList* item = devices.get(); item != nullptr; item = item->next) {
        const GCharPtr name(gst_device_get_display_name(GST_DEVICE(item->data)));
        names.emplace_back(name ? name.get() : "");
    }
    return true;
}

} // namespace media
