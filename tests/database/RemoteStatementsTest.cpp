// Remote statement texts under their guards: what runs, what is refused and with which message,
// that no transaction outlives the text, that a text running too long is interrupted (on a clock
// the test moves), and that the connection is the player's own again afterwards.
#include "database/RemoteStatements.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "database/Database.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kEndless =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";
constexpr const char* kRefused =
    "not authorized: statements from other programs may not ATTACH, DETACH or PRAGMA";

class RemoteStatements : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(db.Open(":memory:"), 0);
        ASSERT_EQ(db.Execute("CREATE TABLE t (a)"), 0);
    }
    // The values of t in row order, joined with ','.
    std::string Values() {
        Table rows;
        db.GetTable("SELECT a FROM t ORDER BY rowid", rows);
        std::string joined;
        for (int r = 0; r < rows.rowCount(); ++r)
            joined += (r > 0 ? "," : "") + std::string(rows.Value(r, 0));
        return joined;
    }
    // The player's own statements run as before: no guard is left on the connection.
    void ExpectGuardsGone() {
        EXPECT_EQ(sqlite3_get_autocommit(db.Handle()), 1) << "no transaction left open";
        EXPECT_EQ(db.Execute("PRAGMA user_version = 5"), SQLITE_OK);
        EXPECT_EQ(db.Execute("ATTACH ':memory:' AS scratch; DETACH scratch"), SQLITE_OK);
    }

    TempDir dir;
    Database db;
};

TEST_F(RemoteStatements, EachTextRunsUntilItsFirstFailureAndNothingOfItStaysOpen) {
    const std::string copy = dir / "copy.db";
    struct Row {
        std::string text;
        std::string error;
        std::string values; // of t afterwards
    };
    const Row rows[] = {
        {"INSERT INTO t VALUES (1)", "", "1"},
        {"INSERT INTO t VALUES (1); SELEC 2; INSERT INTO t VALUES (3)",
         "near \"SELEC\": syntax error", "1"},
        {"BEGIN; INSERT INTO t VALUES (1); INSERT INTO t VALUES (2); COMMIT;", "", "1,2"},
        {"BEGIN; INSERT INTO t VALUES (1);",
         "the text left a transaction open: it was rolled back (end it with COMMIT)", ""},
        {"SAVEPOINT s; INSERT INTO t VALUES (1)",
         "the text left a transaction open: it was rolled back (end it with COMMIT)", ""},
        {"BEGIN; INSERT INTO t VALUES (1); INSERT INTO nowhere VALUES (2); COMMIT;",
         "no such table: nowhere; the transaction it opened was rolled back", ""},
        {"ATTACH ':memory:' AS other", kRefused, ""},
        {"DETACH main", kRefused, ""},
        {"PRAGMA user_version = 7", kRefused, ""},
        {"INSERT INTO t VALUES (1); PRAGMA journal_mode = OFF", kRefused, "1"},
        {"SELECT * FROM pragma_table_info('t')", kRefused, ""},
        // SQLite words this refusal its own way.
        {"VACUUM INTO '" + copy + "'",
         "authorization denied: statements from other programs may not ATTACH, DETACH or PRAGMA",
         ""},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(db.Execute("DELETE FROM t; PRAGMA user_version = 0"), SQLITE_OK);
        EXPECT_EQ(RunRemoteStatements(db, row.text), row.error) << row.text;
        EXPECT_EQ(Values(), row.values) << row.text;
        Table version;
        db.GetTable("PRAGMA user_version", version);
        EXPECT_STREQ(version.Value(0, 0), "0") << row.text;
        ExpectGuardsGone();
    }
    EXPECT_FALSE(std::filesystem::exists(copy)) << "VACUUM INTO writes no file";
}

TEST_F(RemoteStatements, TheRowsOfEveryStatementComeBackAsTheShellListsThem) {
    std::vector<std::string> rows;
    EXPECT_EQ(RunRemoteStatements(db,
                                  "INSERT INTO t VALUES ('x'), (NULL), (3); "
                                  "SELECT a, typeof(a) FROM t ORDER BY rowid; SELECT 'done'",
                                  {}, &rows),
              "");
    EXPECT_EQ(rows, (std::vector<std::string>{"x|text", "|null", "3|integer", "done"}));
    ExpectGuardsGone();
}

TEST_F(RemoteStatements, ATextRunningPastItsTimeIsInterruptedAndTheClockIsLeftAlone) {
    double now = 100.0;
    int looks = 0;
    const RemoteLimits limits{2.0, [&] {
                                  ++looks;
                                  return now += 0.25; // a quarter second between two looks
                              }};
    EXPECT_EQ(RunRemoteStatements(db, std::string("INSERT INTO t VALUES (1); ") + kEndless, limits),
              "interrupted: the text ran longer than 2 s");
    EXPECT_EQ(Values(), "1") << "what ran before the endless statement stays";
    EXPECT_DOUBLE_EQ(now, 102.25) << "interrupted at the first look past the start + 2 s";

    EXPECT_EQ(
        RunRemoteStatements(db, std::string("BEGIN; INSERT INTO t VALUES (2); ") + kEndless, limits)
            .rfind("interrupted: the text ran longer than 2 s", 0),
        0u);
    EXPECT_EQ(Values(), "1") << "the interrupted transaction is gone";
    ExpectGuardsGone();

    // Long work of the player's own is never interrupted, and no longer looks at the clock.
    looks = 0;
    EXPECT_EQ(db.Execute("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                         "WHERE x < 200000) SELECT count(*) FROM c"),
              SQLITE_OK);
    EXPECT_EQ(looks, 0);
}

} // namespace
