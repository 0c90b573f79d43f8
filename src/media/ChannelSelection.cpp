// The panel's current channel: stepping to the next one and showing its state on the per-channel
// controls, which exist once and always show the current channel.
#include "database/Database.h"
#include "media/ChannelCommands.h"
#include "media/CommandSupport.h"
#include "platform/StringFormat.h"

namespace media {

using namespace detail;

void SelectNextChannel() {
    ChannelControls* controls = GetChannelControls();
    if (controls == nullptr)
        return;
    const int current = (controls->CurrentChannel() + 1) % kCommandChannels;
    controls->SetCurrentChannel(current);
    controls->SetText(PanelControl::Channel, FormatString("ch %d", current + 1));
    g_Database.ExecuteFormat("UPDATE tb_control SET curchan = %d WHERE curchan IS NOT %d", current,
                             current);
}

// The engine's values, never the graph's: a stopped or muted graph reports silence, which is not
// the channel's volume.
void RefreshChannelControls() {
    ChannelControls* controls = GetChannelControls();
    if (controls == nullptr)
        return;
    const int ch = controls->CurrentChannel();
    std::optional<ChannelFields> e = FieldsWithGraph(ch);
    if (!e)
        return;
    controls->SetChecked(PanelControl::Loop, e->loop[ch]);
    controls->SetChecked(PanelControl::Mute, e->mute[ch]);
    controls->SetValue(PanelControl::Volume, e->volume[ch]);
}

void SwitchChannel() {
    ChannelControls* controls = GetChannelControls();
    if (controls == nullptr)
        return;
    SelectNextChannel();
    controls->RefreshPlayPauseButton();
    controls->FocusAndSelect(PanelControl::ShaderList, controls->CurrentChannel());
    RefreshChannelControls();
}

} // namespace media
