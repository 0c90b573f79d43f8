// Volume, mute, loop, mixer alpha and seeking. The panel's volume slider and the channel's
// volume[ch] hold the 0..100 scale; the graph hears (volume - 100) x 100 hundredths of a
// decibel, or silence while muted. A muted channel keeps its own volume: a change made meanwhile
// is stored and heard once it is unmuted.
#include <algorithm>
#include <cmath>

#include "database/Database.h"
#include "media/ChannelCommands.h"
#include "media/CommandSupport.h"

namespace media {

using namespace detail;

namespace {

// The engine's fields for the panel's current channel ch, when it has a graph.
std::optional<ChannelFields> CurrentWithGraph(int ch) {
    return IsCurrent(ch) ? FieldsWithGraph(ch) : std::nullopt;
}

void SetVolume(ChannelFields& e, int ch, int value) {
    e.volume[ch] = std::clamp(value, 0, 100);
    e.graph[ch]->SetVolume(GraphVolume(e.mute[ch], e.volume[ch]));
    StoreVolume(ch, e.volume[ch]);
}

} // namespace

void ApplyVolumeSlider(int ch) {
    std::optional<ChannelFields> e = CurrentWithGraph(ch);
    if (!e)
        return;
    if (std::optional<int> value = GetChannelControls()->Value(PanelControl::Volume))
        SetVolume(*e, ch, *value);
}

void SetChannelVolume(int ch, int value) {
    if (std::optional<ChannelFields> e = CurrentWithGraph(ch))
        SetVolume(*e, ch, value);
}

// Muting shows 0 on the slider; unmuting shows the channel's own volume again and makes it heard.
void ApplyMuteCheckbox(int ch) {
    std::optional<ChannelFields> e = CurrentWithGraph(ch);
    if (!e)
        return;
    ChannelControls* controls = GetChannelControls();
    const std::optional<bool> checked = controls->Checked(PanelControl::Mute);
    if (!checked)
        return;
    e->mute[ch] = *checked;
    e->graph[ch]->SetVolume(GraphVolume(e->mute[ch], e->volume[ch]));
    controls->SetValue(PanelControl::Volume, e->mute[ch] ? 0 : e->volume[ch]);
    RecordMute(ch, e->mute[ch]);
}

void ApplyLoopCheckbox(int ch) {
    std::optional<ChannelFields> e = IsCurrent(ch) ? FieldsFor(ch) : std::nullopt;
    if (!e)
        return;
    if (std::optional<bool> checked = GetChannelControls()->Checked(PanelControl::Loop)) {
        e->loop[ch] = *checked;
        RecordLoop(ch, e->loop[ch]);
    }
}

void ApplyAlphaSlider(int ch) {
    std::optional<ChannelFields> e = IsCurrent(ch) ? FieldsFor(ch) : std::nullopt;
    if (!e)
        return;
    if (std::optional<int> value = GetChannelControls()->Value(PanelControl::Alpha)) {
        e->alpha = std::clamp(*value, 0, 10000);
        g_Database.ExecuteFormat("UPDATE tb_others SET alpha = %d", e->alpha);
    }
}

void SeekCurrentChannelFromSlider(int ch) {
    std::optional<ChannelFields> e = CurrentWithGraph(ch);
    if (!e)
        return;
    if (std::optional<int> value = GetChannelControls()->Value(PanelControl::Position)) {
        e->position[ch] = std::clamp(*value, 0, 100);
        e->duration[ch] = e->graph[ch]->GetDuration();
        e->graph[ch]->SetPositionPercent(e->position[ch]);
    }
}

double GetChannelPosition(int ch) {
    std::optional<ChannelFields> e = FieldsWithGraph(ch);
    return e ? e->graph[ch]->GetPosition() : 0.0;
}

void SetChannelPosition(int ch, double percent) {
    std::optional<ChannelFields> e = FieldsWithGraph(ch);
    if (e && std::isfinite(percent))
        e->graph[ch]->SetPositionPercent(std::clamp(percent, 0.0, 100.0));
}

double GetChannelDuration(int ch) {
    std::optional<ChannelFields> e = FieldsWithGraph(ch);
    return e ? e->graph[ch]->GetDuration() : 0.0;
}

} // namespace media
