// The panel's settings and their defaults (those of the profile's default rows).
#include "panel/PanelSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "database/Database.h"
#include "database/Schema.h"
#include "panel/Languages.h"
#include "panel/Panel.h"
#include "panel/Ticker.h"
#include "platform/StringFormat.h"

// The defaults from here to g_nLanguage appear again as fallbacks in ReadPanelSettings, so a
// changed default has to be changed in both places.
std::atomic<bool> g_bPanelVisible{true};
int g_bFullScreen = 0;
int g_nWindowX = -1;
int g_nWindowY = -1;
int g_nWindowWidth = 800;
int g_nWindowHeight = 480;
std::string g_szWindowTitle = "Lumivex Player";
int g_nStoredAlpha = 5000;
int g_nLanguage = kEnglish;
int g_nCurrentChannel = 0;
std::atomic<bool> g_bTickerVisible{true};
std::atomic<bool> g_bTimeVisible{true};
// Empty until ReadTickerSettings fills it with the stored script or the default text.
std::string g_szTicker;

namespace {

// The cell as an integer when it holds a decimal number (a real is cut toward zero), else
// nothing.
std::optional<int> NumberIn(const Table& rows, int row, int column) {
    const char* text = rows.Value(row, column);
    // strtod also reads hexadecimal, so "0x10" would pass as 16; any x in the text rules it out.
    if (text == nullptr || std::strpbrk(text, "xX") != nullptr)
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // Trailing blanks are allowed, so "12 " gives 12 while "12px" is refused below. The test
    // against text matters for a cell of blanks alone: strtod leaves end at the start, and
    // skipping on from there would make the cell pass as 0.
    while (end != text && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == text || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    constexpr double kMin = std::numeric_limits<int>::min();
    constexpr double kMax = std::numeric_limits<int>::max();
    // Clamped before the cast, since converting a double outside the range of int is undefined.
    // "3000000000" becomes the largest int and "-2.7" becomes -2, whereas "1e999" overflows to
    // infinity and was already refused.
    return static_cast<int>(std::clamp(value, kMin, kMax));
}

int Setting(const Table& rows, int column, int fallback) {
    return NumberIn(rows, 0, column).value_or(fallback);
}

// A size of 0 (or less) would leave no window to draw in.
int SizeSetting(const Table& rows, int column, int fallback) {
    const int value = Setting(rows, column, fallback);
    return value > 0 ? value : fallback;
}

// Any nonzero integer counts as true, but the fraction is cut first: "0.5" becomes 0 and reads as
// false.
bool Flag(const Table& rows, int column, bool fallback) {
    return Setting(rows, column, fallback ? 1 : 0) != 0;
}

} // namespace

void ReadPanelSettings() {
    Table rows;
    g_Database.GetTable("SELECT * FROM tb_others", rows);
    // The column numbers are positions in the SELECT * result, so they depend on the column order
    // of tb_others. Inserting or moving a column there shifts every read below.
    g_bPanelVisible = Flag(rows, 1, true);
    g_bFullScreen = Flag(rows, 2, false) ? 1 : 0;
    g_nWindowX = Setting(rows, 3, -1);
    g_nWindowY = Setting(rows, 4, -1);
    g_nWindowWidth = SizeSetting(rows, 5, 800);
    g_nWindowHeight = SizeSetting(rows, 6, 480);
    const char* title = rows.Value(0, 7);
    g_szWindowTitle = title != nullptr ? title : "Lumivex Player";
    g_nStoredAlpha = std::clamp(Setting(rows, 10, 5000), 0, 10000);

    // A language the table does not have would address texts that do not exist.
    g_Database.GetTable("SELECT selection FROM tb_language", rows);
    const int language = Setting(rows, 0, kEnglish);
    g_nLanguage = IsLanguage(language) ? language : kEnglish;
}

void ReadTickerSettings() {
    Table rows;
    g_Database.GetTable("SELECT visible, script, time FROM tb_ticker", rows);
    g_bTickerVisible = Flag(rows, 0, true);
    const char* script = rows.Value(0, 1);
    g_szTicker = TickerText(script != nullptr ? script : kDefaultTickerText);
    g_bTimeVisible = Flag(rows, 2, true);
}

ChannelRow ReadChannelRow(int channel) {
    Table rows;
    // The comparison yields 1 for the row with curfile = 1, and DESC puts it first; key settles
    // the rest. With key 4 at curfile 0 and key 7 at curfile 1, the row with key 7 is taken.
    g_Database.GetTable(FormatString("SELECT play, stop, loop, volume, mute FROM tb_control "
                                     "WHERE channel = %d ORDER BY (curfile = 1) DESC, key LIMIT 1",
                                     channel),
                        rows);
    ChannelRow row;
    // Each field is passed as its own fallback, so one unreadable cell keeps the ChannelRow
    // default without affecting the others.
    row.play = Flag(rows, 0, row.play);
    row.stop = Flag(rows, 1, row.stop);
    row.loop = Flag(rows, 2, row.loop);
    row.volume = std::clamp(Setting(rows, 3, row.volume), 0, 100);
    row.mute = Flag(rows, 4, row.mute);
    return row;
}

int ReadCurrentChannel() {
    Table rows;
    g_Database.GetTable("SELECT curchan FROM tb_control ORDER BY key LIMIT 1", rows);
    // The result serves as an index into per-channel arrays, so a stored 7 becomes 3 and a
    // negative number becomes 0.
    return std::clamp(Setting(rows, 0, 0), 0, 3);
}
