// The entry a channel moves to next, asked before the move: always the one AdvancePlaylist then
// makes current.
#include "database/NextEntry.h"

#include <gtest/gtest.h>

#include "DatabaseSupport.h"
#include "database/Playlist.h"
#include "database/Schema.h"

namespace {

// Asks NextPlaylistPath for a channel's next entry, then lets AdvancePlaylist make the move and
// compares the answer with the path it leaves in g_szChannelFile. Both work on tb_control in the
// in-memory g_Database, which SetUp opens before creating the schema.
class NextEntryTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        ASSERT_EQ(g_Database.Open(":memory:"), 0);
        CreateSchema();
    }
};

struct NextCase {
    std::vector<std::string> paths;
    int current; // -1: no row is current
};

TEST_F(NextEntryTest, NamesTheEntryTheStepMakesCurrent) {
    // The cases start at the first, middle and last entry and with no current row. The quote in
    // B's.mpg would break any SQL that took the path unquoted.
    const NextCase cases[] = {{{"/m/A.mpg", "/m/B.mpg", "/m/C.mpg"}, 0},
                              {{"/m/A.mpg", "/m/B.mpg", "/m/C.mpg"}, 1},
                              {{"/m/A.mpg", "/m/B.mpg", "/m/C.mpg"}, 2},
                              {{"/m/A.mpg", "/m/B's.mpg"}, -1}};
    for (const NextCase& row : cases) {
        // Removes the channel's row from CreateSchema and those of the previous case.
        g_Database.Execute("DELETE FROM tb_control WHERE channel = 1");
        for (std::size_t i = 0; i < row.paths.size(); ++i)
            g_Database.ExecuteFormat("INSERT INTO tb_control VALUES (NULL, 1, 1, 0, 1, 0, 0, 1, "
                                     "%d, 0.0, 'n', %s, 0)",
                                     static_cast<int>(i) == row.current ? 1 : 0,
                                     SqlText(row.paths[i]).c_str());
        // One step more than there are entries: three entries take four steps, so the walk has to
        // come round again.
        for (std::size_t step = 0; step < row.paths.size() + 1; ++step) {
            const std::optional<std::string> next = NextPlaylistPath(1);
            ASSERT_TRUE(next.has_value()) << row.current << " " << step;
            ASSERT_TRUE(AdvancePlaylist(1, 8, 11));
            EXPECT_EQ(*next, g_szChannelFile[1]) << row.current << " " << step;
        }
    }
}

TEST_F(NextEntryTest, OneEntryOrNoneHasNoNext) {
    g_Database.Execute("DELETE FROM tb_control WHERE channel = 2");
    EXPECT_FALSE(NextPlaylistPath(2).has_value());
    g_Database.Execute("INSERT INTO tb_control VALUES (NULL, 2, 1, 0, 1, 0, 0, 2, 1, 0.0, 'n', "
                       "'/m/A.mpg', 0)");
    // A lone current entry does not count as its own successor.
    EXPECT_FALSE(NextPlaylistPath(2).has_value());
    EXPECT_FALSE(NextPlaylistPath(4).has_value());
    EXPECT_FALSE(NextPlaylistPath(-1).has_value());
}

} // namespace
