// The capture devices into the source list, after the fixed entries: every device found, a
// placeholder name for one that has none (so positions agree with the capture source's count),
// at most kMaxSourceItems entries in all, names kept whole.
#include "media/CaptureDevices.h"
#include "panel/Panel.h"
#include "panel/PanelFeedback.h"
#include "platform/StringFormat.h"
#include "platform/os/MessageBox.h"

bool EnumerateCaptureDevices() {
    std::vector<media::CaptureDevice> devices;
    if (!media::ListCaptureDevices(devices)) {
        os::ErrorBox("Error Creating Device Enumerator");
        return false;
    }
    if (devices.empty())
        return false;
    g_szSourceItems.resize(g_nFixedSourceItems);
    for (std::size_t d = 0; d < devices.size() && g_szSourceItems.size() < kMaxSourceItems; ++d)
        g_szSourceItems.push_back(
            devices[d].name.empty() ? FormatString("Capture device %zu", d + 1) : devices[d].name);
    g_nSourceItems = static_cast<int>(g_szSourceItems.size());
    if (gui::ComboBox* source = g_PanelDialog.GetComboBox(IDC_SOURCE))
        FillSourceList(*source);
    return true;
}
