// Each channel's transition between its playlist entries: tb_transition, one row a channel with
// the catalogue name of the technique and its duration in seconds, made when a profile lacks it.
// No row, an empty name or no duration: a cut, as before there were transitions. Window thread.
#pragma once

#include <string>

struct ChannelTransition {
    std::string technique; // empty: a cut
    double seconds = 0.0;
};

// Creates tb_transition (empty: every channel cuts) where the working database has none.
void EnsureTransitionTable();
// The channel's row as stored; a cut when it has none.
ChannelTransition LoadChannelTransition(int channel);
