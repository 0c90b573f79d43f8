// AdvancePlaylist on the working database. Keys are written back as numbers parsed from the
// query, so nothing read from the table is spliced into a statement as text.
#include "database/Playlist.h"

#include "paths/FileTable.h"
#include "database/Database.h"

bool AdvancePlaylist(int channel, int curfileColumn, int pathColumn) {
    if (channel < 0 || channel >= 4)
        return false;
    Table rows;
    g_Database.GetTable("SELECT * FROM tb_control WHERE channel = " + std::to_string(channel) +
                            " ORDER BY key",
                        rows);
    const int n = rows.rowCount();
    if (n <= 1 || curfileColumn >= rows.columnCount() || pathColumn >= rows.columnCount() ||
        curfileColumn < 0 || pathColumn < 0)
        return false;

    int current = -1;
    for (int i = 0; i < n && current < 0; ++i)
        if (rows.Number(i, curfileColumn) == 1)
            current = i;
    const int next = current < 0 ? 0 : (current + 1) % n;

    const char* path = rows.Value(next, pathColumn);
    g_szChannelFile[channel] = path != nullptr ? path : "";
    const long long newKey = rows.Number(next, 0);
    if (current >= 0)
        g_Database.ExecuteFormat("UPDATE tb_control SET curfile = '0' WHERE key = %lld",
                                 rows.Number(current, 0));
    Database::FreeTable(rows);
    g_Database.ExecuteFormat("UPDATE tb_control SET curfile = '1' WHERE key = %lld", newKey);
    return true;
}
