// The playlist rows of the source operations. Keys read back from a query are written back as
// numbers, texts are bound.
#include "database/PlaylistEdit.h"

#include "paths/FileTable.h"
#include "database/Database.h"
#include "database/DatabaseCopy.h"
#include "platform/StringFormat.h"

// Edits a channel's tb_control rows in separate steps that the caller puts in order: delete the
// old rows, insert new ones, then select the first. Each step runs its own statements without a
// shared transaction. Only SelectFirstPlaylistEntry also changes memory, through g_szChannelFile.
void DeleteChannelRows(int channel) {
    g_Database.ExecuteFormat("DELETE FROM tb_control WHERE channel = %d", channel);
}

void InsertPlaylistRow(int channel, int device, const std::string& path, int curfile) {
    const std::string name = FileNameOf(path);
    // The numbers are formatted into the statement, while name and path fill the two ? marks in
    // that order.
    g_Database.ExecuteWithTexts(
        FormatString("INSERT INTO tb_control (key, channel, play, stop, loop, volume, mute, "
                     "curchan, curfile, curpos, name, path, device) VALUES (NULL, %d, 1, 0, 1, 0, "
                     "0, %d, %d, 0, ?, ?, %d)",
                     channel, channel, curfile, device),
        {name, path});
}

void SelectFirstPlaylistEntry(int channel) {
    Table rows;
    g_Database.GetTable(
        FormatString("SELECT key, path FROM tb_control WHERE channel = %d ORDER BY key LIMIT 1",
                     channel),
        rows);
    if (rows.rowCount() == 0) {
        Database::FreeTable(rows);
        return;
    }
    const char* path = rows.Value(0, 1);
    g_szChannelFile[channel] = path != nullptr ? path : "";
    // This sets one mark and clears none, so the channel's other rows should have come in with
    // curfile 0.
    g_Database.ExecuteFormat("UPDATE tb_control SET curfile = 1 WHERE key = %lld",
                             rows.Number(0, 0));
    Database::FreeTable(rows);
}

void SetChannelAddressRows(int channel, const std::string& address) {
    Table rows;
    g_Database.GetTable(FormatString("SELECT count(*) FROM tb_control WHERE channel = %d", channel),
                        rows);
    // count(*) returns a row even for an empty channel, so 0 here means there is nothing to
    // update.
    if (rows.Number(0, 0) == 0) {
        InsertPlaylistRow(channel, 0, address, 1);
        return;
    }
    g_Database.ExecuteWithTexts(
        FormatString("UPDATE tb_control SET path = ?, name = ? WHERE channel = %d", channel),
        {address, FileNameOf(address)});
}

void SetChannelDeviceRows(int channel, int device) {
    g_Database.ExecuteFormat("UPDATE tb_control SET device = %d WHERE channel = %d", device,
                             channel);
}
