// Advancing a channel through its playlist rows.
#include "database/Playlist.h"

#include <gtest/gtest.h>

#include "DatabaseSupport.h"
#include "database/Schema.h"

namespace {

// Checks that AdvancePlaylist moves the curfile mark to a channel's next row and puts that row's
// path into g_szChannelFile. SetPlaylist prepares the rows and CurrentPaths reads back which ones
// are marked. Table and global are both compared, as the two must agree after a step.
class PlaylistTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        ASSERT_EQ(g_Database.Open(":memory:"), 0);
        CreateSchema();
    }
    // Replaces channel's rows with one row per path, the row at index current marked current.
    void SetPlaylist(int channel, const std::vector<std::string>& paths, int current) {
        g_Database.ExecuteFormat("DELETE FROM tb_control WHERE channel = %d", channel);
        // A current of -1 equals no index, so no row is marked. NULL lets the database assign the
        // key, and counting columns from that key as 0 puts curfile at 8 and path at 11, the
        // positions the tests pass.
        for (std::size_t i = 0; i < paths.size(); ++i)
            g_Database.ExecuteFormat("INSERT INTO tb_control VALUES (NULL, %d, 1, 0, 1, 0, 0, %d, "
                                     "%d, 0.0, 'n', %s, 0)",
                                     channel, channel, static_cast<int>(i) == current ? 1 : 0,
                                     SqlText(paths[i]).c_str());
    }
    // Lists every marked row, so two marks or none show up as well as a wrong one.
    std::string CurrentPaths(int channel) {
        Table rows;
        g_Database.GetTable(
            FormatString("SELECT path FROM tb_control WHERE channel = %d AND curfile = 1", channel),
            rows);
        std::string out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out += std::string(rows.Value(r, 0)) + ";";
        return out;
    }
};

TEST_F(PlaylistTest, AdvancesInKeyOrderAndWraps) {
    SetPlaylist(2, {"/m/A.mpg", "/m/B's.mpg", "/m/C.mpg"}, 0);
    // Three rows and four steps: the third wraps from C to A, and the fourth shows that advancing
    // goes on from there.
    const char* expected[] = {"/m/B's.mpg", "/m/C.mpg", "/m/A.mpg", "/m/B's.mpg"};
    for (const char* path : expected) {
        ASSERT_TRUE(AdvancePlaylist(2, 8, 11));
        EXPECT_EQ(g_szChannelFile[2], path);
        EXPECT_EQ(CurrentPaths(2), std::string(path) + ";");
    }
    EXPECT_EQ(CurrentPaths(1), g_szDeviceFolder + "/image/Default1.jpg;") << "other channels stay";
}

TEST_F(PlaylistTest, SingleOrNoEntryDoesNotAdvance) {
    const std::string before = g_szChannelFile[0];
    EXPECT_FALSE(AdvancePlaylist(0, 8, 11));
    EXPECT_EQ(g_szChannelFile[0], before);
    EXPECT_EQ(CurrentPaths(0), before + ";");
    g_Database.Execute("DELETE FROM tb_control WHERE channel = 3");
    EXPECT_FALSE(AdvancePlaylist(3, 8, 11));
}

TEST_F(PlaylistTest, WithoutCurrentRowTheFirstBecomesCurrent) {
    SetPlaylist(1, {"/m/A.mpg", "/m/B.mpg"}, -1);
    ASSERT_TRUE(AdvancePlaylist(1, 8, 11));
    EXPECT_EQ(g_szChannelFile[1], "/m/A.mpg");
    EXPECT_EQ(CurrentPaths(1), "/m/A.mpg;");
}

TEST_F(PlaylistTest, BadArgumentsChangeNothing) {
    SetPlaylist(1, {"/m/A.mpg", "/m/B.mpg"}, 0);
    // Channels run from 0 to 3 and columns from 0 to 12, so 4 and 13 lie just past the end and -1
    // just before the start.
    const struct {
        int channel, curfile, path;
    } cases[] = {{4, 8, 11}, {-1, 8, 11}, {1, 13, 11}, {1, 8, 13}, {1, -1, 11}};
    for (const auto& c : cases)
        EXPECT_FALSE(AdvancePlaylist(c.channel, c.curfile, c.path)) << c.channel;
    EXPECT_EQ(CurrentPaths(1), "/m/A.mpg;");
}

} // namespace
