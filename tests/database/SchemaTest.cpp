// A new profile's exact contents and the logging triggers' keys, dates and times.
#include "database/Schema.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <ctime>

#include "DatabaseSupport.h"
#include "catalogue/TechniqueCatalogue.h"

namespace {

// Every test gets a fresh in-memory database whose schema and default rows are built from the
// globals set in SetUp, so a global that shapes a row has to be set before CreateSchema runs.
class SchemaTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // The apostrophe would end an SQL string literal early if the path went into a statement
        // unescaped; the second tb_control row must show it intact.
        g_szChannelFile[1] = "/media/it's/Default1.jpg";
        // This and the page below start at values other than the expected 52 and 0, so leftovers
        // cannot pass for what the set-up writes.
        g_nShaderCount = 0;
        g_nCurPage = 7;
        ASSERT_EQ(g_Database.Open(":memory:"), 0);
        ASSERT_TRUE(CreateSchema());
    }
    // Flattens a result to text: cells are parted by '|', each row ends in a newline, and a null
    // cell reads NULL. Two rows of two cells give "a|b\nc|d\n", and no rows give an empty string.
    std::string Column(const std::string& sql) {
        Table rows;
        g_Database.GetTable(sql, rows);
        std::string out;
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = 0; c < rows.columnCount(); ++c)
                out += std::string(rows.Value(r, c) ? rows.Value(r, c) : "NULL") +
                       (c + 1 < rows.columnCount() ? "|" : "\n");
        return out;
    }
};

TEST_F(SchemaTest, ColumnsHaveTheirDeclaredTypesInOrder) {
    struct Case {
        const char* table;
        const char* columns;
    } cases[] = {
        {"tb_control", "key INTEGER,channel INTEGER,play INTEGER,stop INTEGER,loop INTEGER,"
                       "volume INTEGER,mute INTEGER,curchan INTEGER,curfile INTEGER,curpos REAL,"
                       "name TEXT,path TEXT,device INTEGER,"},
        {"tb_logger", "logKey INTEGER,key INTEGER,channel INTEGER,play INTEGER,stop INTEGER,"
                      "loop INTEGER,volume INTEGER,mute INTEGER,curchan INTEGER,curfile INTEGER,"
                      "curpos REAL,name TEXT,path TEXT,device INTEGER,sqlAction VARCHAR(32),"
                      "DateEnter DATE,TimeEnter TIME,"},
        {"tb_shader", "key integer,list_name text,shader_name text,selection integer,"},
        {"tb_language", "key integer,name text,selection integer,"},
        {"tb_ticker", "key integer,visible integer,script text,time integer,"},
        {"tb_others", "key integer,visible integer,fullscreen integer,orgx integer,orgy integer,"
                      "width integer,height integer,title text,REF integer,ChangeDevice integer,"
                      "alpha integer,"},
        {"tb_switch", "key integer,curpage integer,nindex integer,"},
    };
    for (const auto& c : cases) {
        Table info;
        g_Database.GetTable(std::string("PRAGMA table_info(") + c.table + ")", info);
        std::string columns;
        // In a table_info row, cell 1 is the column's name and cell 2 its declared type; the rows
        // come in declaration order, so a moved column fails too.
        for (int r = 0; r < info.rowCount(); ++r)
            columns += std::string(info.Value(r, 1)) + " " + info.Value(r, 2) + ",";
        // table_info spells types in capitals; the declaration's own spelling is in its text
        std::string expected = c.columns;
        // Names are folded along with types, so a column name differing only in case would still
        // match. The cast is needed because toupper is undefined for negative char values.
        for (auto& ch : expected)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        std::string got = columns;
        for (auto& ch : got)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(got, expected) << c.table;
    }
    // The seed's two logging triggers, and the schedule's that keep its entries with their rules.
    EXPECT_EQ(Column("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name"),
              "delete_logger\nschedule_entry_rule\nschedule_entry_rule_update\n"
              "schedule_rule_delete\nupdate_logger\n");
}

TEST_F(SchemaTest, NewProfileHoldsExactlyTheDefaultRows) {
    const std::string dev = g_szDeviceFolder;
    EXPECT_EQ(Column("SELECT * FROM tb_control"),
              "1|0|1|0|1|0|0|0|1|0.0|Default.mpg|" + dev + "/video/Default.mpg|0\n" +
                  "2|1|1|0|1|0|0|0|1|0.0|Default1.jpg|/media/it's/Default1.jpg|0\n" +
                  "3|2|1|0|1|0|0|0|1|0.0|Default2.jpg|" + dev + "/image/Default2.jpg|0\n" +
                  "4|3|1|0|1|0|0|0|1|0.0|Default.mpg|" + dev + "/video/Default.mpg|0\n");
    EXPECT_EQ(Column("SELECT count(*) FROM tb_logger"), "0\n");
    std::string shaders;
    // Keys count from 1 while the catalogue counts from 0. These rows follow the catalogue, but
    // the 52 expected further down is a literal and has to be changed by hand.
    for (int i = 0; i < kTechniqueCount; ++i)
        shaders += std::to_string(i + 1) + "|" + kTechniqueCatalogue[i].displayName + "|" +
                   kTechniqueCatalogue[i].techniqueName + "|41\n";
    EXPECT_EQ(Column("SELECT * FROM tb_shader"), shaders);
    EXPECT_EQ(Column("SELECT * FROM tb_language"),
              "1|Chinese Simplified|2\n2|Chinese Traditional|2\n3|English|2\n4|French|2\n"
              "5|German|2\n6|Italian|2\n7|Japanese|2\n8|Korean|2\n9|Portuguese|2\n10|Spanish|2\n");
    EXPECT_EQ(Column("SELECT * FROM tb_ticker"),
              "1|1|Welcome to Lumivex Player for Digital Signage!|1\n");
    EXPECT_EQ(Column("SELECT * FROM tb_others"), "1|1|0|-1|-1|800|480|Lumivex Player|0|0|5000\n");
    EXPECT_EQ(Column("SELECT * FROM tb_switch"), "0|0|0\n1|0|1\n2|0|2\n3|0|3\n");
    EXPECT_EQ(Column("SELECT typeof(curpos), typeof(volume) FROM tb_control LIMIT 1"),
              "real|integer\n");
    EXPECT_EQ(g_nShaderCount, 52);
    EXPECT_EQ(g_nCurPage, 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(g_nSamplerChannel[k], k);
}

TEST_F(SchemaTest, LogKeysStartAtOneThenStepByAHundred) {
    g_Database.Execute("UPDATE tb_control SET mute = 1 WHERE key = 1");
    EXPECT_EQ(Column("SELECT logKey, key, mute, sqlAction FROM tb_logger"), "1|1|1|UPDATE\n");
    // The trigger fires once for each row: keys 2, 3 and 4 take log keys 101, 201 and 301, and the
    // logged loop is the new value, 0.
    g_Database.Execute("UPDATE tb_control SET loop = 0 WHERE key > 1");
    EXPECT_EQ(Column("SELECT logKey, key, loop FROM tb_logger WHERE logKey > 1"),
              "101|2|0\n201|3|0\n301|4|0\n");
}

TEST_F(SchemaTest, InsertsAreNotLoggedDeletesAreLoggedWithOldValues) {
    // The NULL keys are filled in by SQLite: after the four default rows these two become 5 and 6.
    g_Database.Execute("INSERT INTO tb_control VALUES (NULL, 2, 1, 0, 1, 0, 0, 2, 0, 0.0, 'a', "
                       "'/a', 0), (NULL, 2, 1, 0, 1, 0, 0, 2, 0, 0.0, 'b', '/b', 0)");
    EXPECT_EQ(Column("SELECT count(*) FROM tb_logger"), "0\n");
    // Default row 3 is on channel 2 as well, so three deletions are logged. Their keys start at 1
    // because the inserts used none.
    g_Database.Execute("DELETE FROM tb_control WHERE channel = 2");
    EXPECT_EQ(Column("SELECT logKey, key, name, sqlAction FROM tb_logger"),
              "1|3|Default2.jpg|DELETE\n101|5|a|DELETE\n201|6|b|DELETE\n");
}

std::string Format(const char* format, const std::tm& tm) {
    char text[32];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

// Two hours ahead of UTC: the update logs the UTC time, the delete the local time, both the
// local date. False when the clock's second changed in between. The precise clock, as SQLite
// reads it: time() reads a coarse one that can lag a few milliseconds behind at a second's turn.
std::time_t Now() {
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

// deletedKey must name a row that still exists, or no DELETE entry is logged; a repeated attempt
// therefore needs another key.
bool LogTimesMatch(Database& db, int deletedKey) {
    const std::time_t before = Now();
    // Clears what an earlier attempt logged, so that exactly two entries remain, the update's
    // first.
    db.Execute("DELETE FROM tb_logger");
    db.Execute("UPDATE tb_control SET mute = 1 WHERE key = 1");
    db.ExecuteFormat("DELETE FROM tb_control WHERE key = %d", deletedKey);
    // An unchanged second means both triggers ran within it, so their times can be compared
    // exactly. Leaving before any expectation lets the caller try again without a failure
    // recorded.
    if (Now() != before)
        return false;
    std::tm utc{}, local{};
    gmtime_r(&before, &utc);
    localtime_r(&before, &local);
    // Proves the zone took effect; with equal times the checks below could not tell UTC from
    // local.
    EXPECT_NE(Format("%H:%M:%S", utc), Format("%H:%M:%S", local));
    Table rows;
    db.GetTable("SELECT sqlAction, DateEnter, TimeEnter FROM tb_logger ORDER BY logKey", rows);
    EXPECT_EQ(rows.rowCount(), 2);
    // From 22:00 UTC on, the local date is already the next day: an update at 23:30 UTC is logged
    // with tomorrow's date beside the time 23:30.
    const std::string date = Format("%Y-%m-%d", local);
    EXPECT_STREQ(rows.Value(0, 0), "UPDATE");
    EXPECT_EQ(rows.Value(0, 1), date);
    EXPECT_EQ(rows.Value(0, 2), Format("%H:%M:%S", utc));
    EXPECT_STREQ(rows.Value(1, 0), "DELETE");
    EXPECT_EQ(rows.Value(1, 1), date);
    EXPECT_EQ(rows.Value(1, 2), Format("%H:%M:%S", local));
    return true;
}

TEST_F(SchemaTest, LogDatesAreLocalUpdateTimeIsUtcDeleteTimeIsLocal) {
    bool measured = false;
    {
        // POSIX counts offsets westward, so -2 means two hours ahead of UTC; the angle brackets
        // allow a sign and digits in the zone's name.
        ScopedEnv tz("TZ", "<+02>-2");
        tzset();
        // Key 1 is kept for the update, which leaves three default rows to delete and so three
        // attempts at most.
        for (int key = 2; key <= 4 && !measured; ++key)
            measured = LogTimesMatch(g_Database, key);
    }
    // Runs after the block so that tz is already gone; the C library would otherwise keep the
    // test's zone for later tests in the same process.
    tzset();
    EXPECT_TRUE(measured) << "the clock moved during every attempt";
}

} // namespace
