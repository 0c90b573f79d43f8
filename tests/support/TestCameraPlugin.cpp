// The test cameras as a GStreamer plugin, so the real player lists and opens them when the tests
// put this module's folder on GST_PLUGIN_PATH.
// GST_PLUGIN_DEFINE names the package of the plugin through this macro.
#define PACKAGE "lumivex-tests"

#include "support/TestCameras.h"

namespace {

gboolean InitPlugin(GstPlugin* plugin) {
    return testcameras::RegisterIn(plugin) ? TRUE : FALSE;
}

} // namespace

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, lumivextestcameras,
                  "Cameras for the Lumivex tests: videotestsrc pictures behind listed caps",
                  InitPlugin, "1.0", "LGPL", "Lumivex tests", "https://example.invalid/lumivex")
