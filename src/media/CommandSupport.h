// What the command files share: the engine's fields for a valid channel, the current-channel
// test, the graph's volume for the panel's scale, and the statements that record a channel's
// state in tb_control. Window thread only.
#pragma once

#include <optional>

#include "media/CommandTargets.h"

namespace media::detail {

constexpr int kSilence = -10000; // hundredths of a decibel

// The engine's fields when there is an engine and ch is 0..3.
std::optional<ChannelFields> FieldsFor(int ch);
// The same, only when the channel also has a graph.
std::optional<ChannelFields> FieldsWithGraph(int ch);
// True when the panel's current channel is ch.
bool IsCurrent(int ch);

// (volume - 100) x 100 hundredths of a decibel; silence when muted.
int GraphVolume(bool muted, int volume);

// Each updates only the channel's rows that differ, since every updated row adds a tb_logger row.
void RecordPlayState(int ch, int playState);
void RecordLoop(int ch, bool loop);
void RecordMute(int ch, bool mute);
void StoreVolume(int ch, int volume);

} // namespace media::detail
