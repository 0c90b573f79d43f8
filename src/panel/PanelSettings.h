// What the panel reads from the profile when it is built: the window and panel settings
// (tb_others, tb_language.selection), the ticker (tb_ticker) and each channel's stored state
// (tb_control). A value that is missing or not a number takes its default row's value, so a
// hand-edited profile cannot leave the panel without a size, a language or a channel.
#pragma once

#include <string>
#include <string_view>

// tb_others and tb_language.selection into the globals of Panel.h.
void ReadPanelSettings();
// tb_ticker into g_bTickerVisible, g_szTicker and g_bTimeVisible.
void ReadTickerSettings();

struct ChannelRow {
    bool play = true;
    bool stop = false;
    bool loop = true;
    int volume = 0; // 0..100
    bool mute = false;
    bool operator==(const ChannelRow&) const = default;
};
// The channel's own row: the one with curfile = 1, else its lowest key; the default row's values
// for a channel without rows.
ChannelRow ReadChannelRow(int channel);
// curchan of the first row by key, 0 when there is none; clamped to 0..3.
int ReadCurrentChannel();
