// Reloading a channel and choosing its source. The sources themselves (files, a web address, a
// capture device) come with a later version; choosing one says so on the feedback line and
// changes nothing.
#include "media/ChannelCommands.h"
#include "media/CommandSupport.h"
#include "platform/StringFormat.h"
#include "platform/framework/Framework.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Events.h"

namespace media {

using namespace detail;

bool ReloadChannel(int ch) {
    ChannelEngine* engine = GetChannelEngine();
    gfx::Device* device = framework::GetDevice();
    if (!FieldsFor(ch) || device == nullptr)
        return false;
    engine->ReleaseChannel(*device, ch);
    engine->RebuildChannel(*device, ch);
    return true;
}

// The list holds "Open File", "Open URL", then the capture devices.
void OpenChannelSource(int ch, int source) {
    ChannelControls* controls = GetChannelControls();
    if (ch < 0 || ch >= kCommandChannels || controls == nullptr || source < 0 ||
        source >= controls->ItemCount(PanelControl::Source))
        return;
    if (source == 0)
        ShowComesLater("Adding files to a channel's playlist");
    else if (source == 1)
        ShowComesLater("Playing a web address on a channel");
    else
        ShowComesLater("Showing a capture device on a channel");
}

void OnSourceSelected(gui::ComboBox* source, int ch, unsigned event) {
    if (source != nullptr && event == gui::EVENT_COMBOBOX_SELECTION_CHANGED)
        OpenChannelSource(ch, source->GetSelectedIndex());
}

void ShowComesLater(const char* operation) {
    if (ChannelControls* controls = GetChannelControls())
        controls->ShowFeedback(FormatString("%s comes with a later version.", operation));
}

} // namespace media
