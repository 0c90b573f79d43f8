// Reading the overlays' settings from the working database.
#include "panel/OverlaySettings.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "database/Database.h"
#include "database/Schema.h"
#include "panel/DateTime.h"
#include "panel/Ticker.h"

bool g_bPanelVisible = true;
int g_nCurrentChannel = 0;

namespace {

// The cell's value read as every reader reads it (leading decimal digits); none for NULL, empty
// text or text that does not begin with a number.
std::optional<long long> NumberIn(const Table& rows, int column) {
    const char* text = rows.rowCount() > 0 ? rows.Value(0, column) : nullptr;
    if (text == nullptr)
        return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return end != text ? std::optional<long long>(value) : std::nullopt;
}

bool FlagIn(const Table& rows, int column, bool fallback) {
    const std::optional<long long> value = NumberIn(rows, column);
    return value ? *value != 0 : fallback;
}

} // namespace

void ReadOverlaySettings(int windowWidth) {
    Table rows;
    g_Database.GetTable("SELECT visible FROM tb_others", rows);
    g_bPanelVisible = FlagIn(rows, 0, true);

    g_Database.GetTable("SELECT curchan FROM tb_control ORDER BY key LIMIT 1", rows);
    g_nCurrentChannel = static_cast<int>(std::clamp(NumberIn(rows, 0).value_or(0), 0LL, 3LL));

    g_Database.GetTable("SELECT visible, script, time FROM tb_ticker", rows);
    g_bTickerVisible = FlagIn(rows, 0, true);
    const char* script = rows.rowCount() > 0 ? rows.Value(0, 1) : nullptr;
    g_szTicker = TickerText(script != nullptr ? script : kDefaultTickerText);
    g_bTimeVisible = FlagIn(rows, 2, true);
    g_nTickerX = windowWidth;
}
