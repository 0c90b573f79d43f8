// The settings the player holds live that a statement from another program may change in the
// profile: each channel's volume, mute, loop and position, the sampler order, the ticker and
// clock switches and the technique. Read before and after the statement, those that changed are
// applied at once, so the player shows them and its own saves (at every channel release and at
// the end) do not write the old live value back over them. Window thread only.
#pragma once

#include <array>
#include <optional>

#include "panel/PanelSettings.h"

struct StoredLiveSettings {
    std::array<ChannelRow, 4> channel;
    std::array<std::optional<double>, 4> position; // curpos of the channel's current row
    std::optional<long long> curPage;
    std::array<std::optional<long long>, 4> samplerChannel; // tb_switch.nindex of key 0..3
    std::optional<bool> tickerVisible;
    std::optional<bool> timeVisible;
    std::optional<long long> shaderSelection;
};

StoredLiveSettings ReadStoredLiveSettings();
// What differs between the two readings goes into the engine, the panel's globals and its
// controls. A value the player cannot use (a sampler naming no channel, a position outside
// 0..100) is not applied.
void ApplyChangedSettings(const StoredLiveSettings& before, const StoredLiveSettings& after);
