// Moving a channel to the next entry of its playlist (its tb_control rows in key order), as the
// engine does at the end of a file of a looping channel. Window thread only.
#pragma once

// Makes the row after the current one of channel current, wrapping at the end, and writes its
// path into g_szChannelFile[channel]. curfileColumn and pathColumn are positions in a
// "SELECT *" row (the engine passes 8 and 11). A channel without a current row starts at its
// first row. False when the channel has fewer than two rows or the columns do not exist.
bool AdvancePlaylist(int channel, int curfileColumn, int pathColumn);
