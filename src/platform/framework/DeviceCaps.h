// Reads the capabilities of the current GL context for the device-acceptable check.
#pragma once

#include "platform/framework/Device.h"
#include "platform/result.h"

namespace framework {

// Needs a current GL context (window thread).
HRESULT QueryDeviceCaps(int adapterOrdinal, DeviceCaps* out);

} // namespace framework
