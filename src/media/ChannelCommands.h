// The channel commands: what the panel, the exported functions and the playlist dialogs do to the
// four channels (play, pause, stop, next file, volume, mute, loop, mixer alpha, seeking, the
// panel's current channel, reloading a channel). Each changes the
// engine's channel state, calls the channel's graph, keeps the panel's controls in step when the
// channel is the panel's current one, and records the change in the profile database.
//
// Channels are 0..3; a command for another number, or one that needs a graph the channel lacks,
// does nothing. Window thread only; the channel locks are not taken.
#pragma once

namespace media {

void PlayChannel(int ch);
void PauseChannel(int ch);
// Pauses a playing channel, plays a paused or stopped one; the current channel's button then
// names the action it will perform next.
void TogglePlayPause(int ch);
void StopChannel(int ch);
// The channel's next playlist entry: a looping channel moves there at the next frame, keeping its
// play state; one that does not loop is paused, and moves once its loop flag is set.
void NextFile(int ch);

void ApplyVolumeSlider(int ch);
// value is clamped to 0..100 and stored, also while the channel is muted (it is heard once the
// channel is unmuted).
void SetChannelVolume(int ch, int value);
void ApplyMuteCheckbox(int ch);
void ApplyLoopCheckbox(int ch);
void ApplyAlphaSlider(int ch);

void SeekCurrentChannelFromSlider(int ch);
// Seconds; 0.0 without a graph.
double GetChannelPosition(int ch);
// A percentage of the duration, clamped to 0..100; one that is not a number is refused.
void SetChannelPosition(int ch, double percent);
double GetChannelDuration(int ch);

void SelectNextChannel();
// Loop, mute and volume of the current channel onto the panel, from the engine's state.
void RefreshChannelControls();
void SwitchChannel();

// Writes a play state into the channel's rows and changes nothing else: what a saved profile
// records of a channel paused only while the profile is saved.
void StorePlayState(int ch, int playState);

void PauseAll();
void TogglePlayPauseAll();
void StopAll();

// Releases the channel and builds it again from its current file on the framework's device.
// False (nothing done) without a device, an engine or a valid channel.
bool ReloadChannel(int ch);

} // namespace media
