// Whole-database copies: file -> memory -> file round trips, saving over an identical file, and
// paths that need quoting or are not ASCII.
#include "database/DatabaseCopy.h"

#include <gtest/gtest.h>

#include "DatabaseSupport.h"
#include "database/Schema.h"

namespace {

class DatabaseCopyTest : public ProfileTest {
protected:
    // A profile file with default rows, some logged changes and an odd ticker text.
    std::string MakeProfileFile(const std::string& name) {
        const std::string path = dir / name;
        EXPECT_EQ(g_Database.Open(path), 0);
        CreateSchema();
        g_Database.Execute("UPDATE tb_control SET mute = 1");
        g_Database.Execute("DELETE FROM tb_control WHERE key = 4");
        g_Database.Execute("UPDATE tb_ticker SET script = 'it''s 100% done'");
        g_Database.Close();
        return path;
    }
};

TEST_F(DatabaseCopyTest, RoundTripKeepsTablesTriggersAndRows) {
    const std::string original = MakeProfileFile("original.profile");
    ASSERT_EQ(g_Database.Open(":memory:"), 0);
    int failed = -1;
    ASSERT_TRUE(LoadDatabaseFile(original, g_Database, &failed));
    EXPECT_EQ(failed, 0);
    const std::string copy = dir / "copy.profile";
    ASSERT_TRUE(SaveDatabaseFile(copy, g_Database, {.failedStatements = &failed}));
    EXPECT_EQ(failed, 0);
    const std::string dump = DumpDatabaseFile(original);
    EXPECT_NE(dump.find("trigger update_logger"), std::string::npos);
    EXPECT_NE(dump.find("|DELETE|"), std::string::npos) << "tb_logger rows travel";
    EXPECT_EQ(DumpDatabaseFile(copy), dump);
    EXPECT_EQ(DumpDatabase(g_Database), dump);
    EXPECT_EQ(IntegrityOf(copy), "ok");
}

TEST_F(DatabaseCopyTest, CopyIntoMemoryLogsNothing) {
    const std::string original = MakeProfileFile("p.profile");
    ASSERT_EQ(g_Database.Open(":memory:"), 0);
    ASSERT_TRUE(LoadDatabaseFile(original, g_Database));
    EXPECT_EQ(DumpTable(g_Database, "tb_logger"), [&] {
        Database file;
        file.OpenReadOnly(original);
        return DumpTable(file, "tb_logger");
    }());
}

TEST_F(DatabaseCopyTest, SavingIntoAFileWithTheSameRowsChangesNothing) {
    const std::string original = MakeProfileFile("p.profile");
    const std::string before = ReadBytes(original);
    ASSERT_EQ(g_Database.Open(":memory:"), 0);
    ASSERT_TRUE(LoadDatabaseFile(original, g_Database));
    int failed = 0;
    ASSERT_TRUE(SaveDatabaseFile(original, g_Database, {.failedStatements = &failed}));
    EXPECT_GT(failed, 0) << "every CREATE and INSERT fails on the existing objects";
    EXPECT_EQ(ReadBytes(original), before);
}

TEST_F(DatabaseCopyTest, QuotesPercentSignsAndNonAsciiInPaths) {
    const char* names[] = {"O'Neil's 100%.profile", "prof\"ile %s %d.profile",
                           "Zoë Ærø 日本.profile", "a;b'--.profile"};
    for (const char* name : names) {
        const std::string original = MakeProfileFile(name);
        ASSERT_EQ(g_Database.Open(":memory:"), 0);
        int failed = -1;
        ASSERT_TRUE(LoadDatabaseFile(original, g_Database, &failed)) << name;
        EXPECT_EQ(failed, 0) << name;
        const std::string copy = original + ".copy";
        ASSERT_TRUE(SaveDatabaseFile(copy, g_Database, {.failedStatements = &failed}));
        EXPECT_EQ(failed, 0) << name;
        EXPECT_EQ(DumpDatabaseFile(copy), DumpDatabaseFile(original)) << name;
        g_Database.Close();
    }
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 8u) << "no stray file from a mangled name";
}

// A relative name that looks like a URI still names the file of that name.
TEST_F(DatabaseCopyTest, RelativePathThatLooksLikeAUriIsAPlainFile) {
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string name = "file:show.qpf?mode=memory";
    MakeProfileFile(name);
    ASSERT_EQ(g_Database.Open(":memory:"), 0);
    int failed = -1;
    const bool loaded = LoadDatabaseFile(name, g_Database, &failed);
    const bool saved = SaveDatabaseFile("file:copy.qpf", g_Database);
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(saved);
    EXPECT_NE(DumpDatabase(g_Database).find("it's 100% done"), std::string::npos);
    EXPECT_EQ(DumpDatabaseFile(dir / "file:copy.qpf"), DumpDatabaseFile(dir / name));
    EXPECT_FALSE(std::filesystem::exists(dir / "show.qpf"));
}

TEST_F(DatabaseCopyTest, AnotherProgramsDatabaseCopiesWhatItHas) {
    const std::string path = dir / "other.db";
    {
        Database other;
        ASSERT_EQ(other.Open(path), 0);
        other.Execute("CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT);"
                      "CREATE INDEX notes_body ON notes (body);"
                      "INSERT INTO notes (body) VALUES ('one'), ('two');"
                      "CREATE TABLE \"odd \"\"name\" (x);INSERT INTO \"odd \"\"name\" VALUES (1);"
                      "ANALYZE");
    }
    ASSERT_EQ(g_Database.Open(":memory:"), 0);
    int failed = -1;
    ASSERT_TRUE(LoadDatabaseFile(path, g_Database, &failed));
    EXPECT_EQ(failed, 0);
    const std::string copy = dir / "copy.db";
    ASSERT_TRUE(SaveDatabaseFile(copy, g_Database, {.failedStatements = &failed}));
    EXPECT_EQ(failed, 0);
    Database check;
    ASSERT_EQ(check.OpenReadOnly(copy), 0);
    EXPECT_EQ(DumpTable(check, "notes"), "notes:\n1|one|\n2|two|\n");
    EXPECT_EQ(DumpTable(check, "odd \"name"), "odd \"name:\n1|\n");
    EXPECT_EQ(DumpTable(check, "sqlite_sequence"), "sqlite_sequence:\nnotes|2|\n");
}

TEST_F(DatabaseCopyTest, FilesThatAreNotDatabasesLoadNothing) {
    WriteBytes(dir / "text.txt", "this is not a database, only a text file of some length\n");
    WriteBytes(dir / "damaged.db", ReadBytes(MakeProfileFile("good.profile")).substr(0, 100) +
                                       std::string(8192, '\x5a'));
    const char* paths[] = {"text.txt", "damaged.db", "missing.db"};
    for (const char* name : paths) {
        ASSERT_EQ(g_Database.Open(":memory:"), 0);
        EXPECT_FALSE(LoadDatabaseFile(dir / name, g_Database)) << name;
        EXPECT_EQ(DumpDatabase(g_Database), "") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.db")) << "loading creates no file";
}

TEST_F(DatabaseCopyTest, SaveIntoAnUnopenableFileFails) {
    ASSERT_EQ(g_Database.Open(":memory:"), 0);
    CreateSchema();
    EXPECT_FALSE(SaveDatabaseFile(dir / "no/such/folder/p.profile", g_Database));
}

} // namespace
