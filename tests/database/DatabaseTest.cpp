// The connection wrapper, the table query's shape, statement building and FileNameOf.
#include "database/Database.h"

#include <gtest/gtest.h>

#include "database/DatabaseCopy.h"

namespace {

// Checks the quoting helpers and FileNameOf as plain string functions, and the connection wrapper
// against a real SQLite engine. Tests that need a connection open their own in-memory database, so
// they share no tables and leave no files. A query fills a Table, whose cells are then read by row
// and column.
TEST(Database, TextAndIdentifierQuotingDoublesTheirQuote) {
    struct Case {
        const char* in;
        const char* text;
        const char* identifier;
    } cases[] = {
        {"", "''", "\"\""},
        {"O'Neil.mpg", "'O''Neil.mpg'", "\"O'Neil.mpg\""},
        {"a\"b", "'a\"b'", "\"a\"\"b\""},
        {"''", "''''''", "\"''\""},
        {"100%", "'100%'", "\"100%\""},
    };
    // Only the quote that encloses the result is doubled. Two single quotes become six as text,
    // four doubled and two enclosing, but stay two inside an identifier.
    for (const auto& c : cases) {
        EXPECT_EQ(SqlText(c.in), c.text);
        EXPECT_EQ(SqlIdentifier(c.in), c.identifier);
    }
}

TEST(Database, QuotedTextIsStoredUnchanged) {
    Database db;
    ASSERT_EQ(db.Open(":memory:"), 0);
    ASSERT_EQ(db.Execute("CREATE TABLE t (v text)"), 0);
    // The single quote would end the literal early and let DROP TABLE run if it were not doubled.
    // The percent sign arrives as an argument, so it is not read as a format.
    const std::string tricky = "it's 100% \"odd\"; DROP TABLE t; --";
    ASSERT_EQ(db.ExecuteFormat("INSERT INTO t VALUES (%s)", SqlText(tricky).c_str()), 0);
    Table rows;
    ASSERT_EQ(db.GetTable("SELECT v FROM t", rows), 0);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_STREQ(rows.Value(0, 0), tricky.c_str());
}

TEST(Database, GetTableHasNamesFirstNullsAsNullAndBoundsChecked) {
    Database db;
    ASSERT_EQ(db.Open(":memory:"), 0);
    db.Execute("CREATE TABLE t (a integer, b text);INSERT INTO t VALUES (1, NULL), (2, 'x')");
    Table rows;
    ASSERT_EQ(db.GetTable("SELECT a, b FROM t ORDER BY a", rows), 0);
    ASSERT_EQ(rows.rowCount(), 2);
    ASSERT_EQ(rows.columnCount(), 2);
    EXPECT_STREQ(rows.Name(0), "a");
    EXPECT_STREQ(rows.Name(1), "b");
    EXPECT_STREQ(rows.Value(0, 0), "1");
    EXPECT_EQ(rows.Value(0, 1), nullptr);
    EXPECT_STREQ(rows.Value(1, 1), "x");
    EXPECT_EQ(rows.Value(2, 0), nullptr);
    EXPECT_EQ(rows.Value(0, 2), nullptr);
    // Outside the table the answer is null, the same as for an SQL NULL, so only the counts tell
    // them apart.
    EXPECT_EQ(rows.Value(-2, 0), nullptr);
    EXPECT_EQ(rows.Number(1, 1), 0) << "text that is not a number reads as 0";
    Database::FreeTable(rows);
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(rows.Value(0, 0), nullptr);
}

TEST(Database, FailingQueryAndClosedConnectionReportErrors) {
    Database db;
    Table rows;
    EXPECT_NE(db.Execute("SELECT 1"), 0);
    EXPECT_NE(db.GetTable("SELECT 1", rows), 0);
    ASSERT_EQ(db.Open(":memory:"), 0);
    EXPECT_NE(db.GetTable("SELECT * FROM missing", rows), 0);
    // The first CREATE stays in effect although a later statement fails, so the schema holds t but
    // not u.
    EXPECT_NE(db.Execute("CREATE TABLE t (a);SELECT * FROM missing;CREATE TABLE u (a)"), 0);
    ASSERT_EQ(db.GetTable("SELECT name FROM sqlite_master", rows), 0);
    EXPECT_EQ(rows.rowCount(), 1) << "statements after the failing one do not run";
    EXPECT_EQ(db.Close(), 0);
    EXPECT_FALSE(db.IsOpen());
}

TEST(Database, ExecuteFormatRunsTheWholeStatement) {
    Database db;
    ASSERT_EQ(db.Open(":memory:"), 0);
    db.Execute("CREATE TABLE t (v text)");
    // Long enough that a statement cut to a short buffer would lose its closing quote and fail.
    const std::string value(300, 'x');
    ASSERT_EQ(db.ExecuteFormat("INSERT INTO t VALUES ('%s')", value.c_str()), 0);
    Table rows;
    db.GetTable("SELECT length(v) FROM t", rows);
    EXPECT_STREQ(rows.Value(0, 0), "300");
}

TEST(Database, FileNameOfSplitsOnBothSeparators) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\media\\clip.final.mpg", "clip.final.mpg"},
        {"clip.mpg", "clip.mpg"},
        {"C:\\media\\", ""},
        {"/srv/media/", ""},
        {"http://host/media/clip.wmv", "clip.wmv"},
        {"/home/ann/O'Neil.mpg", "O'Neil.mpg"},
        {"C:clip.mpg", "clip.mpg"},
        {"C:\\~QCAPTURE0.CAP", "~QCAPTURE0.CAP"},
        {"", ""},
    };
    // The part after the last separator counts, so a trailing one gives an empty name. A drive
    // colon separates too: C:clip.mpg gives clip.mpg.
    for (const auto& c : cases)
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
}

} // namespace
