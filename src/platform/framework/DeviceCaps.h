// Reads the capabilities of the current GL context for the device-acceptable check.
#pragma once

#include "platform/framework/Device.h"

namespace framework {

// Needs a current GL 3.3 core context (window thread).
DeviceCaps QueryDeviceCaps(int adapterOrdinal);

// Whether the renderer string names one of Mesa's software rasterizers.
bool IsSoftwareRenderer(const std::string& renderer);

} // namespace framework
