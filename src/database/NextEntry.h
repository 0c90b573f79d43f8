// Which playlist entry a looping channel will move to next, asked before it moves (the pre-roll
// opens it ahead). Window thread only.
#pragma once

#include <optional>
#include <string>

// The path of the row after the channel's current one in key order, wrapping at the end (its
// first row when none is current): the row AdvancePlaylist will make current. None when the
// channel has fewer than two rows.
std::optional<std::string> NextPlaylistPath(int channel);
