// The texts the core's answers show, where they depend on what the navigator said.
#pragma once

#include <gst/gst.h>

namespace dvd {

// The warnings that tell the operator playback may not continue (a file of the disc that could
// not be opened, sought in or read); null for the navigator's other warnings, which stay silent.
const char* DvdWarningText(const GError* warning);

} // namespace dvd
