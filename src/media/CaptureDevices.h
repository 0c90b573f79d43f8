// The video capture devices: what GStreamer's device monitor lists under "Video/Source", probed
// once (no monitor thread), in the monitor's order. Every device counts toward a position, so a
// device number means the same to every reader. Window thread.
#pragma once

#include <string>
#include <vector>

namespace media {

// Fills names with one entry a device (empty for a device without a display name). False when
// no device monitor could be made; a system without capture providers lists no device and is
// true.
bool ListCaptureDevices(std::vector<std::string>& names);

} // namespace media
