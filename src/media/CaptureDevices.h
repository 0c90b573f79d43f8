// The video capture devices: what GStreamer's device monitor lists under "Video/Source", probed
// once (no monitor thread), in the monitor's order. Every device counts toward a position, so a
// device number means the same to the panel's source list and to the capture source. Window
// thread.
#pragma once

#include <string>
#include <vector>

#include <gst/gst.h>

#include "media/GstHandle.h"

namespace media {

struct CaptureDevice {
    GstPtr<GstDevice> device;
    std::string name; // the display name; empty for a device without one
};

// Fills devices with one entry a device, at its position. False when no device monitor could be
// made; a system without capture providers lists no device and is true.
bool ListCaptureDevices(std::vector<CaptureDevice>& devices);

} // namespace media
