// NextPlaylistPath on the working database: AdvancePlaylist's choice without its writes.
#include "database/NextEntry.h"

#include "database/Database.h"

// Looks ahead in a channel's playlist by reading tb_control only, so asking twice changes nothing.
std::optional<std::string> NextPlaylistPath(int channel) {
    if (channel < 0 || channel >= 4)
        return std::nullopt;
    Table rows;
    g_Database.GetTable("SELECT curfile, path FROM tb_control WHERE channel = " +
                            std::to_string(channel) + " ORDER BY key",
                        rows);
    const int n = rows.rowCount();
    if (n <= 1)
        return std::nullopt;
    int current = -1;
    for (int i = 0; i < n && current < 0; ++i)
        if (rows.Number(i, 0) == 1)
            current = i;
    // With 3 rows and current 2, (2 + 1) % 3 wraps to 0. A NULL path gives an empty string, not
    // nullopt.
    const char* path = rows.Value(current < 0 ? 0 : (current + 1) % n, 1);
    return std::string(path != nullptr ? path : "");
}
