// The lumivex program on profiles that a kill, a full disk or an operator left in an odd state:
// half made, with a change left half done, read-only, unreadable, with a backup that cannot be
// used, and a save that fails at the end. Each start either goes on with a whole profile or ends
// with a message naming the file and the reason, and never writes over what it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "DatabaseSupport.h"
#include "PlayerSupport.h"
#include "database/Schema.h"
#include "support/FaultVfs.h"

namespace {

namespace fs = std::filesystem;

// Puts a profile or backup into a chosen bad state, runs the player as a separate process and
// compares its exit code, its error text, the file's bytes and the data folder's listing. The
// tests know the profile's path before any start because ComputedProfile builds it from the user's
// name. Exit code 3 means the profile was refused or could not be made, 4 that the final save
// failed, and 0 that the run went through. This ticker text is what a new profile holds, so
// finding it shows default content.
constexpr const char* kDefaultTicker = "Welcome to Lumivex Player for Digital Signage!";

// A profile as a first start makes it, then changed by sql.
void MakeProfileFile(const std::string& path, const std::string& sql) {
    // SQLite does not create missing folders, so the parent has to exist before Open. A failed
    // ASSERT here leaves only this function, and the calling test carries on.
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(g_Database.Open(path), 0);
    ASSERT_TRUE(CreateSchema());
    g_Database.Execute(sql);
    // Closed before the player starts, so that this process holds no connection to the file.
    g_Database.Close();
}

std::string TickerOf(const std::string& path) {
    Database db;
    Table rows;
    // Anything but exactly one row gives the marker text, so a comparison fails with something
    // readable.
    if (db.OpenReadOnly(path) != 0 || db.GetTable("SELECT script FROM tb_ticker", rows) != 0 ||
        rows.rowCount() != 1)
        return "<no ticker>";
    return rows.Value(0, 0);
}

std::string Me() {
    // The player inherits the effective user, and that name is part of the profile's file name.
    return UserNameOf(::geteuid());
}

std::string Refused(const std::string& path, const std::string& reason) {
    // This is the whole error output, compared without dropping the renderer warning, so a refused
    // start must end before that warning can appear.
    return "Error Message: Cannot open profile " + path + ": " + reason +
           ".\nError Message: Cannot open configuration database!\n";
}

TEST(PlayerProfileFault, HalfMadeProfilesAreRefusedNamingTheFileAndNeverBackedUp) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    } cases[] = {
        {"0 bytes",
         [](auto& p) {
             fs::create_directories(fs::path(p).parent_path());
             WriteBytes(p, "");
         },
         "the file is empty"},
        {"2 of 4 channels",
         [](auto& p) { MakeProfileFile(p, "DELETE FROM tb_control WHERE channel >= 2"); },
         "the table tb_control holds 2 of its 4 required rows"},
        {"30 of 52 shaders",
         [](auto& p) { MakeProfileFile(p, "DELETE FROM tb_shader WHERE key > 30"); },
         "the table tb_shader holds 30 of its 52 required rows"},
        {"no tb_switch", [](auto& p) { MakeProfileFile(p, "DROP TABLE tb_switch"); },
         "the table tb_switch is missing"},
    };
    // Each case gets its own folder, so no file of one start can affect the next. The row counts
    // follow from the deletes: channels count from 0, so removing channel 2 and up leaves 2 of 4,
    // and shader keys up to 30 leave 30 of 52.
    for (const auto& c : cases) {
        TempDir dir;
        const std::string profile = ComputedProfile(dir, Me());
        c.make(profile);
        const std::string bytes = ReadBytes(profile);
        const auto run = RunPlayer(dir, {});
        EXPECT_EQ(run.exitCode, 3) << c.name;
        EXPECT_EQ(run.err, Refused(profile, c.reason)) << c.name;
        EXPECT_EQ(ReadBytes(profile), bytes) << c.name;
        // The listing would also show a scratch file left behind.
        EXPECT_EQ(DataFiles(dir), std::vector<std::string>{".profile"}) << c.name << ": no backup";
    }
}

TEST(PlayerProfileFault, AFullDiskAtTheFirstStartEndsItWithAMessageAndNoProfile) {
    TempDir dir;
    const std::string profile = ComputedProfile(dir, Me());
    // Capping the file size makes a write fail partway, as on a full disk, which is why the
    // expected reason reads File too large.
    RunOptions fullDisk;
    fullDisk.fileSizeLimit = 16384; // half of a new profile
    const auto run = RunPlayer(dir, {}, fullDisk);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "Error Message: First create profile database file error. Cannot create "
                       "profile " +
                           profile +
                           ": disk I/O error (File too large).\n"
                           "Error Message: Cannot open configuration database!\n");
    EXPECT_EQ(DataFiles(dir), std::vector<std::string>{}) << "no half profile, no scratch file";

    // Same folder, no limit: the failed start must leave nothing that stops the next one. A
    // half-made profile would be refused with code 3.
    const auto next = RunPlayer(dir, {});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(IntegrityOf(profile), "ok");
    EXPECT_EQ(TickerOf(profile), kDefaultTicker);
}

// Ends a process in the middle of writing a change into path: its rollback journal is left
// beside the file, with the file partly overwritten.
void LeaveHalfDoneChange(const std::string& path) {
    // The interruption has to kill a whole process, so it happens in a child while the test lives
    // on.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int writes = 0;
        FaultVfs vfs([&](const char* step, const std::string& file) {
            // Only writes to the database file itself count, since the journal has another name.
            // The first passes and the process ends at the second. _exit runs no destructors, so
            // SQLite gets no chance to roll back or remove the journal.
            if (file == path && std::string(step) == "sqlite write" && ++writes == 2)
                ::_exit(9);
            return true;
        });
        Database db;
        db.Open(path);
        db.Execute("UPDATE tb_ticker SET script = 'half done'; UPDATE tb_others SET alpha = 1");
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Code 9 comes only from the second write. Code 0 would mean that the updates finished
    // undisturbed, and the test would prove nothing.
    ASSERT_EQ(WEXITSTATUS(status), 9) << "the change was not interrupted";
}

TEST(PlayerProfileFault, AChangeLeftHalfDoneIsRolledBackAndTheStartGoesOn) {
    TempDir dir;
    ASSERT_EQ(RunPlayer(dir, {}).exitCode, 0);
    const std::string profile = ComputedProfile(dir, Me());
    LeaveHalfDoneChange(profile);
    // An empty journal would leave nothing to roll back.
    ASSERT_GT(fs::file_size(profile + "-journal"), 0u);

    const auto run = RunPlayer(dir, {});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(WithoutRendererWarning(run.err), "");
    EXPECT_FALSE(fs::exists(profile + "-journal"));
    EXPECT_EQ(IntegrityOf(profile), "ok");
    // Integrity alone would not notice a change that was kept, so the old ticker text has to be
    // back too.
    EXPECT_EQ(TickerOf(profile), kDefaultTicker);
}

TEST(PlayerProfileFault, AReadOnlyProfileIsNotOverwrittenAndTheSaveSaysSo) {
    TempDir dir;
    ASSERT_EQ(RunPlayer(dir, {}).exitCode, 0);
    const std::string profile = ComputedProfile(dir, Me());
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(profile, readOnly);
    const std::string bytes = ReadBytes(profile);
    struct stat before {};
    ASSERT_EQ(::stat(profile.c_str(), &before), 0);

    const auto run = RunPlayer(dir, {});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(WithoutRendererWarning(run.err),
              "Warning: Profile " + profile +
                  " is read-only: the settings of this run are not saved into it.\n");
    struct stat after {};
    ASSERT_EQ(::stat(profile.c_str(), &after), 0);
    // A save that writes a new file and renames it over the old one gives a new inode, even when
    // the bytes are equal.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(ReadBytes(profile), bytes);
    EXPECT_EQ(fs::status(profile).permissions(), readOnly);
    // A second start on a writable profile leaves a .backup beside it; here none appears.
    EXPECT_EQ(DataFiles(dir), std::vector<std::string>{".profile"});
}

TEST(PlayerProfileFault, AnUnusableBackupGivesANewProfileAndIsSaidOnce) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    } cases[] = {
        {"a folder", [](auto& p) { fs::create_directories(p); }, "it is a folder"},
        {"a text file",
         [](auto& p) {
             fs::create_directories(fs::path(p).parent_path());
             WriteBytes(p, "these are notes, not a profile at all\n");
         },
         "it is not an SQLite 3 database (no database header)"},
        {"half made", [](auto& p) { MakeProfileFile(p, "DELETE FROM tb_shader WHERE key > 10"); },
         "the table tb_shader holds 10 of its 52 required rows"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string profile = ComputedProfile(dir, Me());
        // The 8 characters cut off are .profile, so the backup shares the profile's name up to the
        // extension.
        const std::string backup = profile.substr(0, profile.size() - 8) + ".backup";
        c.make(backup);
        const std::string bytes = fs::is_regular_file(backup) ? ReadBytes(backup) : "";
        const auto run = RunPlayer(dir, {});
        EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.err;
        // The whole text is compared, so giving the warning twice would fail.
        EXPECT_EQ(WithoutRendererWarning(run.err), "Warning: The backup " + backup +
                                                       " cannot be used: " + c.reason +
                                                       ". A new profile is made.\n")
            << c.name;
        EXPECT_EQ(IntegrityOf(profile), "ok") << c.name;
        EXPECT_EQ(TickerOf(profile), kDefaultTicker) << c.name;
        // A folder has no bytes to read and compares as empty text on both sides; the next check
        // makes sure it is still a folder.
        EXPECT_EQ(fs::is_regular_file(backup) ? ReadBytes(backup) : "", bytes) << c.name;
        EXPECT_EQ(fs::is_directory(backup), std::string(c.name) == "a folder") << c.name;
    }
}

// Root reads every file whatever its mode, so as root the player runs as an ordinary user.
TEST(PlayerProfileFault, AnUnreadableProfileIsRefusedWithPermissionDenied) {
    RunOptions options;
    options.user = UnprivilegedUser();
    if (::geteuid() == 0 && !options.user)
        GTEST_SKIP() << "running as root without a user 'nobody' to run the player as";
    TempDir dir;
    // The other user must be able to enter and list the scratch folder. Otherwise the start would
    // fail on the folder and not on the profile's own mode.
    fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    // Named after the user the player runs as, which differs from the test's own user when the
    // test runs as root.
    const std::string profile =
        ComputedProfile(dir, UserNameOf(options.user.value_or(::geteuid())));
    MakeProfileFile(profile, "");
    // Read before the mode is cleared, because an ordinary user could not read the file
    // afterwards. For the same reason read permission is given back before the final comparison.
    const std::string bytes = ReadBytes(profile);
    fs::permissions(profile, fs::perms::none);

    const auto run = RunPlayer(dir, {}, options);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, Refused(profile, "it cannot be read (Permission denied)"));
    fs::permissions(profile, fs::perms::owner_read);
    EXPECT_EQ(ReadBytes(profile), bytes);
    EXPECT_EQ(DataFiles(dir), std::vector<std::string>{".profile"});
}

TEST(PlayerProfileFault, ASaveThatFailsAtTheEndExitsWithCode4NamingTheFileAndTheReason) {
    TempDir dir;
    ASSERT_EQ(RunPlayer(dir, {}).exitCode, 0);
    const std::string profile = ComputedProfile(dir, Me());
    const std::string bytes = ReadBytes(profile);
    RunOptions fullDisk;
    fullDisk.fileSizeLimit = 16384;
    const auto run = RunPlayer(dir, {}, fullDisk);
    // Not 3: the profile opened and the run went through, and only the write at the end failed.
    EXPECT_EQ(run.exitCode, 4);
    const std::string err = WithoutRendererWarning(run.err);
    // rfind from position 0 tests for a prefix, which leaves the text between the path and the
    // disk error open.
    EXPECT_EQ(err.rfind("Error Message: Cannot save profile " + profile + ": ", 0), 0u) << err;
    EXPECT_NE(err.find("disk I/O error (File too large). The file keeps its previous content.\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(ReadBytes(profile), bytes);
    EXPECT_EQ(DataFiles(dir), std::vector<std::string>{".profile"}) << "no scratch file is left";
}

} // namespace
