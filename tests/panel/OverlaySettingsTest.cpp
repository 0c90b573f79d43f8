// The overlays' settings from the profile: the default profile's, stored changes, and the
// profile's default for a value that is missing or not a number.
#include "panel/OverlaySettings.h"

#include <gtest/gtest.h>

#include <string>

#include "database/Database.h"
#include "database/Schema.h"
#include "panel/DateTime.h"
#include "panel/Ticker.h"

namespace {

// The globals are compared as one value, so a row also fails when its change spills over into a
// setting it did not mean to touch.
struct Settings {
    bool panelVisible;
    int currentChannel;
    bool tickerVisible;
    bool timeVisible;
    std::string ticker;
};

bool operator==(const Settings& a, const Settings& b) {
    return a.panelVisible == b.panelVisible && a.currentChannel == b.currentChannel &&
           a.tickerVisible == b.tickerVisible && a.timeVisible == b.timeVisible &&
           a.ticker == b.ticker;
}

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it a
// mismatch would be printed as raw bytes.
void PrintTo(const Settings& s, std::ostream* out) {
    *out << "panel " << s.panelVisible << ", channel " << s.currentChannel << ", ticker "
         << s.tickerVisible << ", time " << s.timeVisible << ", \"" << s.ticker << "\"";
}

const std::string kWelcome = kDefaultTickerText;

TEST(OverlaySettings, FromTheProfileWithItsDefaultsForWhatIsMissingOrNotANumber) {
    struct Row {
        const char* what;
        std::string sql;
        Settings expected;
    };
    // Numbers are expected to be read from the start of a text: '2 of 4' gives channel 2 and ' 0 '
    // gives off, while 'no' has no number and leaves the default. A fraction loses its decimals,
    // so 0.9 switches the clock off. Channels are clamped to 0..3, so 9 becomes 3 and -1 becomes
    // 0. An empty ticker text is a valid value and stays empty; only NULL or a missing row brings
    // the welcome text back.
    const Row rows[] = {
        {"the default profile", "", {true, 0, true, true, kWelcome}},
        {"stored changes",
         "UPDATE tb_others SET visible = 0; UPDATE tb_control SET curchan = 2;"
         "UPDATE tb_ticker SET visible = 0, time = 0, script = 'Sale \xe5\xa4\xa7\xe5\x89\x8a';",
         {false, 2, false, false, "Sale \xe5\xa4\xa7\xe5\x89\x8a"}},
        {"only the clock off", "UPDATE tb_ticker SET time = 0", {true, 0, true, false, kWelcome}},
        {"an empty ticker text", "UPDATE tb_ticker SET script = ''", {true, 0, true, true, ""}},
        {"the first row by key",
         "DELETE FROM tb_control WHERE key = 1; UPDATE tb_control SET curchan = 3 WHERE key = 2",
         {true, 3, true, true, kWelcome}},
        {"a channel above 3", "UPDATE tb_control SET curchan = 9", {true, 3, true, true, kWelcome}},
        {"a channel below 0",
         "UPDATE tb_control SET curchan = -1",
         {true, 0, true, true, kWelcome}},
        {"no tb_control rows", "DELETE FROM tb_control", {true, 0, true, true, kWelcome}},
        {"no tb_ticker row",
         "DELETE FROM tb_ticker; UPDATE tb_others SET visible = 0",
         {false, 0, true, true, kWelcome}},
        {"no tb_others row", "DELETE FROM tb_others", {true, 0, true, true, kWelcome}},
        {"NULL values",
         "UPDATE tb_others SET visible = NULL; UPDATE tb_ticker SET visible = NULL, "
         "script = NULL, time = NULL",
         {true, 0, true, true, kWelcome}},
        {"text that is not a number",
         "UPDATE tb_others SET visible = 'no'; UPDATE tb_ticker SET visible = '', time = 'yes'",
         {true, 0, true, true, kWelcome}},
        {"numbers as text and fractions",
         "UPDATE tb_others SET visible = ' 0 '; UPDATE tb_ticker SET time = 0.9;"
         "UPDATE tb_control SET curchan = '2 of 4'",
         {false, 2, true, false, kWelcome}},
        {"a text longer than the ticker's limit",
         "UPDATE tb_ticker SET script = '" + std::string(5000, 'x') + "'",
         {true, 0, true, true, std::string(4095, 'x')}},
    };
    for (const Row& row : rows) {
        // An in-memory database starts empty at each open, so the schema is made anew and no row
        // sees the changes of the one before it.
        ASSERT_EQ(g_Database.Open(":memory:"), 0);
        ASSERT_TRUE(CreateSchema());
        if (!row.sql.empty()) {
            ASSERT_EQ(g_Database.Execute(row.sql), 0) << row.what;
        }
        // The row before left 640 here, so without this reset the check below would pass even if
        // the call no longer set the position.
        g_nTickerX = 0;
        ReadOverlaySettings(640);
        // The initialisers are matched by position, so their order has to follow the members of
        // Settings.
        const Settings read{g_bPanelVisible, g_nCurrentChannel, g_bTickerVisible, g_bTimeVisible,
                            g_szTicker};
        EXPECT_EQ(read, row.expected) << row.what;
        EXPECT_EQ(g_nTickerX, 640) << "the ticker starts at the window's right edge";
        // Closing discards the in-memory profile, which leaves the global database ready for the
        // next row's open.
        g_Database.Close();
    }
}

} // namespace
