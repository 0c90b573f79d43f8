// The playlist rows of the source operations: the columns of a new row, paths stored byte for
// byte whatever they hold, the first entry made current once, an address written into every row
// (or into a new one), the capture device of every row.
#include "database/PlaylistEdit.h"

#include <gtest/gtest.h>

#include "DatabaseSupport.h"
#include "database/Schema.h"

namespace {

// Runs the playlist row functions against a fresh in-memory database and reads tb_control back
// with plain SQL, so each result is judged by what was stored. SetUp must open g_Database before
// CreateSchema fills it; the new schema already holds one row per channel, which a test clears
// when it needs an exact list. Rows and Paths read in key order, so the expected lists also fix
// the order of insertion.
class PlaylistEditTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        ASSERT_EQ(g_Database.Open(":memory:"), 0);
        CreateSchema();
    }
    // Every column ends in a bar and every row in a line end, NULL is spelled out, and a channel
    // without rows gives an empty string. The key is left out because the database assigns it.
    static std::string Rows(int channel) {
        Table rows;
        g_Database.GetTable(FormatString("SELECT channel, play, stop, loop, volume, mute, curchan, "
                                         "curfile, curpos, name, path, device FROM tb_control "
                                         "WHERE channel = %d ORDER BY key",
                                         channel),
                            rows);
        std::string out;
        for (int r = 0; r < rows.rowCount(); ++r) {
            for (int c = 0; c < rows.columnCount(); ++c)
                out += std::string(rows.Value(r, c) != nullptr ? rows.Value(r, c) : "NULL") + "|";
            out += "\n";
        }
        return out;
    }
    // Gives one element per row, so paths that hold a bar or a line end, which would blur the
    // borders in Rows, can be compared exactly. The path column must not be NULL here.
    static std::vector<std::string> Paths(int channel) {
        Table rows;
        g_Database.GetTable(
            FormatString("SELECT path FROM tb_control WHERE channel = %d ORDER BY key", channel),
            rows);
        std::vector<std::string> paths;
        for (int r = 0; r < rows.rowCount(); ++r)
            paths.push_back(rows.Value(r, 0));
        return paths;
    }
};

// Quotes, percent signs, a bar, a semicolon, a line end, non-ASCII letters and a path longer
// than the old 259 characters.
std::vector<std::string> TrickyPaths() {
    return {"/shows/it's 100% \"new\" | a;b.mpg", "/shows/two\nlines.avi",
            "/shows/Grüße ünd 日本語.jpg", "/shows/" + std::string(300, 'x') + ".mp4",
            "/shows/%s%d%n.wmv"};
}

TEST_F(PlaylistEditTest, NewRowsHaveTheirColumnsAndKeepEveryByteOfThePath) {
    DeleteChannelRows(2);
    EXPECT_EQ(Rows(2), "");
    InsertPlaylistRow(2, 0, "/m/A.mpg", 1);
    InsertPlaylistRow(2, 3, "/m/B.mpg", 0);
    // The second argument ends up in device, the last column, and the fourth in curfile, the
    // eighth: device 3 with current 0 gives the second line. The channel is stored twice, in
    // channel and curchan, and name is the path after its last slash.
    EXPECT_EQ(Rows(2), "2|1|0|1|0|0|2|1|0.0|A.mpg|/m/A.mpg|0|\n"
                       "2|1|0|1|0|0|2|0|0.0|B.mpg|/m/B.mpg|3|\n");

    DeleteChannelRows(1);
    for (const std::string& path : TrickyPaths())
        InsertPlaylistRow(1, 0, path, 0);
    EXPECT_EQ(Paths(1), TrickyPaths());
    Table names;
    g_Database.GetTable("SELECT name FROM tb_control WHERE channel = 1 ORDER BY key", names);
    ASSERT_EQ(names.rowCount(), 5);
    EXPECT_STREQ(names.Value(3, 0), (std::string(300, 'x') + ".mp4").c_str());
    EXPECT_STREQ(names.Value(1, 0), "two\nlines.avi");
    EXPECT_EQ(Paths(0).size(), 1u) << "other channels stay";
}

TEST_F(PlaylistEditTest, TheFirstEntryByKeyBecomesCurrentOnceAlsoWhenListedTwice) {
    DeleteChannelRows(3);
    // The first and third rows share a path, so marking by path would give 1, 0, 1; marking by key
    // gives 1, 0, 0.
    for (const char* path : {"/m/A.mpg", "/m/B.mpg", "/m/A.mpg"})
        InsertPlaylistRow(3, 0, path, 0);
    SelectFirstPlaylistEntry(3);
    EXPECT_EQ(g_szChannelFile[3], "/m/A.mpg");
    Table rows;
    g_Database.GetTable("SELECT curfile FROM tb_control WHERE channel = 3 ORDER BY key", rows);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_STREQ(rows.Value(0, 0), "1");
    EXPECT_STREQ(rows.Value(1, 0), "0");
    EXPECT_STREQ(rows.Value(2, 0), "0") << "the same file later in the list is not current";

    DeleteChannelRows(3);
    g_szChannelFile[3] = "/kept.mpg";
    SelectFirstPlaylistEntry(3);
    EXPECT_EQ(g_szChannelFile[3], "/kept.mpg") << "no rows: nothing happens";
}

TEST_F(PlaylistEditTest, AnAddressGoesIntoEveryRowOrIntoANewOne) {
    DeleteChannelRows(0);
    // Different curfile values let the later check show that writing the address changes name and
    // path but not the mark.
    InsertPlaylistRow(0, 0, "/m/A.mpg", 1);
    InsertPlaylistRow(0, 0, "/m/B.mpg", 0);
    const std::string address = "https://example.org/live/it's%20on.m3u8?a=1&b='2'";
    SetChannelAddressRows(0, address);
    EXPECT_EQ(Paths(0), (std::vector<std::string>{address, address}));
    Table rows;
    g_Database.GetTable("SELECT name, curfile FROM tb_control WHERE channel = 0 ORDER BY key",
                        rows);
    EXPECT_STREQ(rows.Value(0, 0), "it's%20on.m3u8?a=1&b='2'");
    EXPECT_STREQ(rows.Value(1, 0), "it's%20on.m3u8?a=1&b='2'");
    EXPECT_STREQ(rows.Value(0, 1), "1") << "the current entry stays";

    DeleteChannelRows(0);
    SetChannelAddressRows(0, address);
    EXPECT_EQ(Rows(0), "0|1|0|1|0|0|0|1|0.0|it's%20on.m3u8?a=1&b='2'|" + address + "|0|\n")
        << "a channel without rows keeps the address in a new one";
}

TEST_F(PlaylistEditTest, TheDeviceGoesIntoEveryRowOfTheChannel) {
    // Added to the row the schema made, this gives channel 1 two rows, hence 4,4; the other three
    // channels keep device 0.
    InsertPlaylistRow(1, 0, "/m/B.mpg", 0);
    SetChannelDeviceRows(1, 4);
    Table rows;
    g_Database.GetTable("SELECT group_concat(device) FROM tb_control WHERE channel = 1", rows);
    EXPECT_STREQ(rows.Value(0, 0), "4,4");
    g_Database.GetTable("SELECT group_concat(device) FROM tb_control WHERE channel <> 1", rows);
    EXPECT_STREQ(rows.Value(0, 0), "0,0,0");
}

} // namespace
