// Replacing a channel's playlist rows in tb_control, as the source operations do: the rows go,
// new ones come in the order given, one becomes current, the channel's address or capture device
// is written into every row. Paths and names are stored whole, as given (bound, never spliced
// into a statement). Nothing here touches the engine. Window thread only.
#pragma once

#include <string>

void DeleteChannelRows(int channel);
// A row with play 1, stop 0, loop 1, volume 0, mute 0, curchan channel, curpos 0, the path, its
// file name, the capture device number and curfile 0 or 1.
void InsertPlaylistRow(int channel, int device, const std::string& path, int curfile);
// The channel's first row by key becomes the current one (one row, also when its path is listed
// twice) and its path goes into g_szChannelFile[channel]. Nothing happens without rows.
void SelectFirstPlaylistEntry(int channel);
// Every row of the channel gets this address as its path and its last segment as its name; a
// channel without rows gets one current row with it.
void SetChannelAddressRows(int channel, const std::string& address);
// The capture device number in every row of the channel.
void SetChannelDeviceRows(int channel, int device);
