// The lumivex program creating, loading and saving its profile across starts, and refusing bad
// requested profiles with a message naming the file, exit code 3 and the file unchanged.
#include <gtest/gtest.h>

#include <vector>

#include "DatabaseSupport.h"
#include "PlayerSupport.h"

namespace {

namespace fs = std::filesystem;

// Starts the player as a child process, several times on the same scratch folder where the effect
// of earlier starts matters, and compares files byte by byte before and after. Without a requested
// path the profile lies in the data folder, where the tests find it by listing the folder after
// the first start. A requested path is passed as an argument and gets its backup next to it.
TEST(PlayerProfile, FirstSecondAndThirdStart) {
    TempDir dir;
    auto first = RunPlayer(dir, {});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(DataFiles(dir), std::vector<std::string>{".profile"});
    std::string profile;
    // The folder holds a single file at this point, so the loop picks the profile without knowing
    // how its name is built.
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        profile = entry.path().string();
    EXPECT_EQ(IntegrityOf(profile), "ok");
    const std::string afterFirst = ReadBytes(profile);

    auto second = RunPlayer(dir, {});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(DataFiles(dir), (std::vector<std::string>{".backup", ".profile"}));
    const std::string backup = profile.substr(0, profile.size() - 8) + ".backup";
    // The backup holds the profile as the first start left it, so it was taken before the second
    // start saved.
    EXPECT_EQ(ReadBytes(backup), afterFirst);

    auto third = RunPlayer(dir, {});
    ASSERT_EQ(third.exitCode, 0) << third.err;
    // Still the first start's bytes, whatever the second start saved into the profile.
    EXPECT_EQ(ReadBytes(backup), afterFirst);
    EXPECT_EQ(IntegrityOf(profile), "ok");
    EXPECT_EQ(WithoutRendererWarning(first.err + second.err + third.err), "");
}

TEST(PlayerProfile, RequestedProfileIsUsedAndBackedUpBesideItself) {
    TempDir dir;
    ASSERT_EQ(RunPlayer(dir, {}).exitCode, 0);
    std::string computed;
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        computed = entry.path().string();
    // The quote, spaces and percent sign would break a path pasted unquoted into SQL or used as a
    // format.
    const std::string show = dir / "lobby's show 100%.qpf";
    fs::copy_file(computed, show);
    const std::string computedBytes = ReadBytes(computed);

    auto run = RunPlayer(dir, {show});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The suffix is added to the full name, giving .qpf.backup, while a computed profile has its
    // extension replaced.
    EXPECT_TRUE(fs::exists(show + ".backup"));
    EXPECT_EQ(IntegrityOf(show), "ok");
    EXPECT_EQ(ReadBytes(computed), computedBytes) << "the computed profile is not touched";
    EXPECT_EQ(DataFiles(dir), std::vector<std::string>{".profile"});
}

TEST(PlayerProfile, BadRequestedProfilesEndTheStartWithExitCode3) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    } cases[] = {
        {"notes.txt", [](auto& p) { WriteBytes(p, "just some text, long enough to be read\n"); },
         "it is not an SQLite 3 database (no database header)"},
        {"empty.qpf", [](auto& p) { WriteBytes(p, ""); }, "the file is empty"},
        {"short.qpf", [](auto& p) { WriteBytes(p, "SQLite"); },
         "the file is shorter than 16 bytes"},
        {"folder.qpf", [](auto& p) { fs::create_directory(p); }, "it is a folder"},
        {"missing.qpf", [](auto&) {}, "the file does not exist"},
        {"Zoë 日本.qpf", [](auto&) {}, "the file does not exist"},
        {"readonly.qpf",
         [](auto& p) {
             // The length of 16 keeps the closing zero byte. Without it the string would stop at
             // 15 bytes and be refused as too short instead of read-only.
             WriteBytes(p, std::string("SQLite format 3\0", 16));
             fs::permissions(p, fs::perms::owner_read);
         },
         "the file is read-only, and the player writes its profile back at exit"},
    };
    for (const auto& c : cases) {
        const std::string path = dir / c.name;
        c.make(path);
        // Opening a missing file for writing makes SQLite create it, so a path that did not exist
        // must still not exist after the refusal.
        const bool existed = fs::exists(path);
        const std::string bytes = fs::is_regular_file(path) ? ReadBytes(path) : "";
        auto run = RunPlayer(dir, {path});
        EXPECT_EQ(run.exitCode, 3) << c.name;
        EXPECT_EQ(run.err, "Error Message: Cannot open profile " + path + ": " + c.reason +
                               ".\nError Message: Cannot open configuration database!\n")
            << c.name;
        EXPECT_EQ(fs::exists(path), existed) << c.name;
        EXPECT_EQ(fs::is_regular_file(path) ? ReadBytes(path) : "", bytes) << c.name;
        EXPECT_FALSE(fs::exists(path + ".backup")) << c.name;
    }
    EXPECT_FALSE(fs::exists(dir / "data")) << "no computed profile is made for a refused start";
}

TEST(PlayerProfile, DamagedAndForeignDatabases) {
    TempDir dir;
    const std::string damaged = dir / "damaged.qpf";
    {
        Database db;
        db.Open(damaged);
        // 3000 rows of 80 digits make about 240,000 bytes, so the end of the file lies far from
        // the header and the schema.
        db.Execute("CREATE TABLE tb_logger (logKey INTEGER PRIMARY KEY, v TEXT);"
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                   " INSERT INTO tb_logger SELECT i, printf('%080d', i) FROM n");
    }
    std::string bytes = ReadBytes(damaged);
    // Overwrites 8192 bytes, from 12288 to 4096 before the end. The header stays intact, so the
    // damage shows only when the rows are copied.
    std::fill(bytes.end() - 3 * 4096, bytes.end() - 4096, '\x5a');
    WriteBytes(damaged, bytes);
    auto run = RunPlayer(dir, {damaged});
    EXPECT_EQ(run.exitCode, 3);
    // This file has no tb_control either, yet damage is the reason given, so the copy is judged
    // before the required tables.
    EXPECT_EQ(run.err, "Error Message: Cannot open profile " + damaged +
                           ": the file is damaged (1 statements of its copy failed).\n"
                           "Error Message: Cannot open configuration database!\n");
    EXPECT_EQ(ReadBytes(damaged), bytes);

    const std::string foreign = dir / "notes.sqlite";
    {
        Database db;
        db.Open(foreign);
        // A sound database gets past the header and the copy and is refused for its tables alone.
        // AUTOINCREMENT makes SQLite keep a sqlite_sequence table, which a copy cannot make with
        // CREATE TABLE, and the doubled quote tests copied text.
        db.Execute("CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT);"
                   "INSERT INTO notes (body) VALUES ('one'), ('it''s two')");
    }
    const std::string foreignBytes = ReadBytes(foreign);
    run = RunPlayer(dir, {foreign});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "Error Message: Cannot open profile " + foreign +
                           ": the table tb_control is missing.\n"
                           "Error Message: Cannot open configuration database!\n");
    EXPECT_EQ(ReadBytes(foreign), foreignBytes);
    EXPECT_FALSE(fs::exists(foreign + ".backup"));
}

} // namespace
