// Play, pause, stop and next file of one channel or of all four, with the play/pause and
// all-buttons kept in step.
#include "media/ChannelCommands.h"

#include "media/CommandSupport.h"

namespace media {

using namespace detail;

namespace {

// The current channel's mute from the panel's check box, then the graph's volume from the mute
// and the channel's own volume.
void ApplyVolume(ChannelFields& e, int ch) {
    ChannelControls* controls = GetChannelControls();
    if (IsCurrent(ch))
        if (std::optional<bool> checked = controls->Checked(PanelControl::Mute))
            e.mute[ch] = *checked;
    e.graph[ch]->SetVolume(GraphVolume(e.mute[ch], e.volume[ch]));
}

void ShowPlayPause(int ch, int playState) {
    if (IsCurrent(ch))
        GetChannelControls()->ShowTerm(PanelControl::PlayPause,
                                       playState == 0 ? ButtonTerm::Pause : ButtonTerm::Play);
}

// "play all" while no channel plays, else "pause all".
void ShowPauseAll() {
    ChannelControls* controls = GetChannelControls();
    std::optional<ChannelFields> e = FieldsFor(0);
    if (controls == nullptr || !e)
        return;
    bool anyPlaying = false;
    for (int ch = 0; ch < kCommandChannels; ++ch)
        anyPlaying = anyPlaying || e->playState[ch] == 0;
    controls->ShowTerm(PanelControl::PauseAll,
                       anyPlaying ? ButtonTerm::PauseAll : ButtonTerm::PlayAll);
}

} // namespace

// A channel that was stopped was silenced by its graph: playing it makes it heard again, current
// or not. Every change of a play state relabels the current channel's button, so the button
// always names the action it performs next, whoever changed the state.
void PlayChannel(int ch) {
    std::optional<ChannelFields> e = FieldsWithGraph(ch);
    if (!e)
        return;
    e->graph[ch]->Run();
    e->playState[ch] = 0;
    ApplyVolume(*e, ch);
    RecordPlayState(ch, 0);
    ShowPlayPause(ch, 0);
}

void PauseChannel(int ch) {
    std::optional<ChannelFields> e = FieldsWithGraph(ch);
    if (!e)
        return;
    e->graph[ch]->Pause();
    e->playState[ch] = 1;
    RecordPlayState(ch, 1);
    ShowPlayPause(ch, 1);
}

// A channel without a graph keeps its state, and so its button.
void TogglePlayPause(int ch) {
    std::optional<ChannelFields> e = FieldsFor(ch);
    if (!e)
        return;
    switch (e->playState[ch]) {
    case 0:
        PauseChannel(ch);
        break;
    case 1:
    case 2:
        PlayChannel(ch);
        break;
    default:
        break;
    }
}

void StopChannel(int ch) {
    std::optional<ChannelFields> e = FieldsWithGraph(ch);
    if (!e)
        return;
    e->graph[ch]->Stop();
    e->playState[ch] = 2;
    e->graph[ch]->SetPositionPercent(0);
    RecordPlayState(ch, 2);
    ShowPlayPause(ch, 2);
    if (IsCurrent(ch))
        ApplyVolume(*e, ch);
}

// The engine's poll of a looping channel takes the request at the next frame whatever the
// graph is doing, and keeps the play state across the rebuild; a pause here would leave the
// channel paused on its next file.
void NextFile(int ch) {
    std::optional<ChannelFields> e = FieldsWithGraph(ch);
    if (!e)
        return;
    e->graph[ch]->RequestNext();
    if (!e->loop[ch])
        PauseChannel(ch);
}

void StorePlayState(int ch, int playState) {
    if (ch >= 0 && ch < kCommandChannels && playState >= 0 && playState <= 2)
        RecordPlayState(ch, playState);
}

void PauseAll() {
    for (int ch = 0; ch < kCommandChannels; ++ch)
        PauseChannel(ch);
    ShowPauseAll();
}

void TogglePlayPauseAll() {
    for (int ch = 0; ch < kCommandChannels; ++ch)
        TogglePlayPause(ch);
    ShowPauseAll();
}

// "play all" once every channel stopped; one without a graph goes on as it was.
void StopAll() {
    for (int ch = 0; ch < kCommandChannels; ++ch)
        StopChannel(ch);
    ShowPauseAll();
}

} // namespace media
