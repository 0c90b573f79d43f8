// Finding, creating, restoring, loading and saving the profile over several starts, the backup
// rules, the live state a save writes, and requested profiles that must be refused.
#include "database/Profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DatabaseSupport.h"
#include "database/Schema.h"
#include "platform/os/DurableFile.h"
#include "platform/os/MachineIdentity.h"

namespace {

namespace fs = std::filesystem;

// Drives OpenProfile and SaveProfile over real files and checks the bytes on disk, the working
// database and the recorded message boxes. OpenProfile fills g_Database and sets g_ProfilePath,
// g_BackupPath and g_bNewProfile; a test then edits g_Database, SaveProfile writes it out, and
// Close ends that start. A path in g_RequestedProfile takes the place of the computed name and has
// to be set before OpenProfile. These globals carry over from one start to the next within a test,
// which is how later steps find the files.
class ProfileFiles : public ProfileTest {
protected:
    // Builds the expected path from the same parts the player uses, so profile and backup differ
    // only in their ending.
    std::string Computed(const char* ending) const {
        return g_szDataFolderSep + os::ComputerName() + kProfileNameText + os::UserName() +
               g_szDeviceSerial + ending;
    }
    // A profile file made by a first start, with a marker in its ticker text.
    std::string MakeProfile(const std::string& path, const std::string& ticker) {
        // Works through the global g_Database, so no profile may be open when this is called, and
        // closes it again so that the file is complete before a test reads or opens it. EXPECT is
        // used because a fatal assertion cannot stand in a function that returns a value.
        EXPECT_EQ(g_Database.Open(path), 0);
        CreateSchema();
        g_Database.Execute("UPDATE tb_ticker SET script = " + SqlText(ticker));
        g_Database.Close();
        return path;
    }
    // Reads the working database, not the file, so it shows what OpenProfile loaded.
    std::string Ticker() {
        Table rows;
        g_Database.GetTable("SELECT script FROM tb_ticker", rows);
        return rows.Value(0, 0) ? rows.Value(0, 0) : "<none>";
    }
};

TEST_F(ProfileFiles, FirstStartCreatesTheNamedProfileWithoutBackup) {
    ASSERT_TRUE(OpenProfile());
    EXPECT_TRUE(g_bNewProfile);
    EXPECT_EQ(g_ProfilePath, Computed(".profile"));
    EXPECT_EQ(g_BackupPath, Computed(".backup"));
    // Spells the fixed parts out as literals: Computed uses the constants themselves and would
    // follow a change to them unnoticed.
    EXPECT_EQ(fs::path(g_ProfilePath).filename().string(),
              os::ComputerName() + "-lumivex-" + os::UserName() + "20081023.profile");
    EXPECT_TRUE(SaveProfile());
    g_Database.Close();
    EXPECT_FALSE(fs::exists(g_BackupPath));
    EXPECT_EQ(IntegrityOf(g_ProfilePath), "ok");
    // A second connection reads the saved file itself; the working database is closed by now and
    // could not prove what reached the disk.
    Database file;
    ASSERT_EQ(file.OpenReadOnly(g_ProfilePath), 0);
    EXPECT_EQ(DumpTable(file, "tb_switch"), "tb_switch:\n0|0|0|\n1|0|1|\n2|0|2|\n3|0|3|\n");
    EXPECT_NE(DumpTable(file, "tb_ticker").find("Welcome to Lumivex Player"), std::string::npos);
    EXPECT_TRUE(os::RecordedBoxes().empty()) << BoxTexts();
}

TEST_F(ProfileFiles, BackupIsMadeOnceFromTheProfileAsTheSecondStartFoundIt) {
    ASSERT_TRUE(StartAndEnd());
    // These bytes are what the second start will find, and so what the backup must hold from then
    // on.
    const std::string afterFirst = ReadBytes(g_ProfilePath);

    ASSERT_TRUE(OpenProfile());
    EXPECT_FALSE(g_bNewProfile);
    g_Database.Execute("UPDATE tb_others SET alpha = 1234");
    ASSERT_TRUE(SaveProfile());
    g_Database.Close();
    // The backup holds the state before this save: alpha 1234 is in the profile but not in the
    // backup.
    EXPECT_EQ(ReadBytes(g_BackupPath), afterFirst);
    // The dump sets bars between columns, so searching with both bars matches the whole value and
    // not digits inside a longer number.
    EXPECT_NE(DumpDatabaseFile(g_ProfilePath).find("|1234|"), std::string::npos);
    EXPECT_FALSE(fs::exists(os::ScratchPathFor(g_ProfilePath)));

    ASSERT_TRUE(OpenProfile());
    g_Database.Execute("UPDATE tb_others SET alpha = 99");
    ASSERT_TRUE(SaveProfile());
    g_Database.Close();
    EXPECT_EQ(ReadBytes(g_BackupPath), afterFirst) << "the third start leaves the backup alone";
    EXPECT_NE(DumpDatabaseFile(g_ProfilePath).find("|99|"), std::string::npos);
    EXPECT_EQ(IntegrityOf(g_ProfilePath), "ok");
}

TEST_F(ProfileFiles, MissingProfileIsRestoredFromItsBackup) {
    // No start has run yet, so the data folder has to be made by hand before the backup can be put
    // there.
    fs::create_directories(g_szDataFolder);
    MakeProfile(Computed(".backup"), "from the backup");
    ASSERT_TRUE(OpenProfile());
    EXPECT_FALSE(g_bNewProfile);
    EXPECT_EQ(Ticker(), "from the backup");
    // The profile file is back as soon as it is opened, without waiting for a save.
    EXPECT_TRUE(fs::exists(g_ProfilePath));
    EXPECT_TRUE(os::RecordedBoxes().empty()) << BoxTexts();
}

TEST_F(ProfileFiles, BothMissingGivesANewDefaultProfile) {
    ASSERT_TRUE(StartAndEnd());
    // The first start leaves no backup, so a second one is needed for both files to exist before
    // they are removed.
    ASSERT_TRUE(StartAndEnd());
    fs::remove(g_ProfilePath);
    fs::remove(g_BackupPath);
    ASSERT_TRUE(OpenProfile());
    EXPECT_TRUE(g_bNewProfile);
    EXPECT_EQ(Ticker(), "Welcome to Lumivex Player for Digital Signage!");
}

TEST_F(ProfileFiles, RequestedProfileIsLoadedSavedAndBackedUpBesideItself) {
    const std::string shows = dir / "shows";
    fs::create_directories(shows);
    // The apostrophe would end an SQL text and the percent sign would start a format conversion if
    // the path were pasted in unescaped.
    const std::string lobby = MakeProfile(shows + "/lobby's 100%.qpf", "lobby");
    const std::string original = ReadBytes(lobby);
    g_RequestedProfile = lobby;
    ASSERT_TRUE(OpenProfile());
    EXPECT_FALSE(g_bNewProfile);
    // The ending is added to the full name and does not replace .qpf, which keeps the backup in
    // the same folder as the requested file.
    EXPECT_EQ(g_BackupPath, lobby + ".backup");
    EXPECT_EQ(Ticker(), "lobby");
    g_Database.Execute("UPDATE tb_ticker SET script = 'changed'");
    ASSERT_TRUE(SaveProfile());
    g_Database.Close();
    // A requested file existed before this start, so its first save already makes a backup, unlike
    // the first start of a computed profile.
    EXPECT_EQ(ReadBytes(lobby + ".backup"), original);
    EXPECT_NE(DumpDatabaseFile(lobby).find("changed"), std::string::npos);
    EXPECT_FALSE(fs::exists(Computed(".profile"))) << "the computed profile is not touched";
    EXPECT_FALSE(fs::exists(g_szDataFolder));
}

TEST_F(ProfileFiles, SaveWritesTheLiveStateTheProviderGives) {
    ASSERT_TRUE(StartAndEnd());
    std::string ticker;
    // 500 times 26 bytes gives a text of 13000 bytes, full of quotes and format signs, which must
    // come back unchanged.
    for (int i = 0; i < 500; ++i)
        ticker += "it's 100% 'quoted' %s %d; ";
    // The provider holds a reference to the local ticker, so it must be removed before this test
    // returns. It is asked during the save of the next start.
    SetProfileLiveStateProvider([&](ProfileLiveState& state) {
        state.position[2] = 42.1234567;
        state.volume = {10, 20, 30, 40};
        state.curPage = 3;
        state.samplerChannel = {3, 2, 1, 0};
        state.panelWidth = 1920;
        state.panelHeight = 1080;
        state.ticker = ticker;
        state.tickerVisible = false;
        state.timeVisible = true;
    });
    ASSERT_TRUE(StartAndEnd());
    // Removed before the profile is opened again, so the values checked below can only come from
    // the file.
    SetProfileLiveStateProvider(nullptr);
    ASSERT_TRUE(OpenProfile());
    EXPECT_EQ(Ticker(), ticker);
    Table rows;
    g_Database.GetTable("SELECT curpos FROM tb_control WHERE channel = 2", rows);
    // The position is stored with six decimals: 42.1234567 is rounded up to 42.123457.
    EXPECT_STREQ(rows.Value(0, 0), "42.123457");
    g_Database.GetTable("SELECT group_concat(volume) FROM tb_control", rows);
    EXPECT_STREQ(rows.Value(0, 0), "10,20,30,40");
    g_Database.GetTable("SELECT group_concat(curpage || ':' || nindex) FROM tb_switch", rows);
    // The one page number goes into all four rows, while nindex takes the samplerChannel entry of
    // its row: page 3 with 3, 2, 1, 0 gives these pairs.
    EXPECT_STREQ(rows.Value(0, 0), "3:3,3:2,3:1,3:0");
    g_Database.GetTable("SELECT width, height FROM tb_others", rows);
    EXPECT_STREQ(rows.Value(0, 0), "1920");
    EXPECT_STREQ(rows.Value(0, 1), "1080");
    g_Database.GetTable("SELECT visible, time FROM tb_ticker", rows);
    // The two flags were given opposite values, so a swap of the columns visible and time would
    // show.
    EXPECT_STREQ(rows.Value(0, 0), "0");
    EXPECT_STREQ(rows.Value(0, 1), "1");
}

TEST_F(ProfileFiles, WithoutProviderTheSaveKeepsWhatTheProfileHolds) {
    ASSERT_TRUE(OpenProfile());
    // Each value differs from what a new profile holds, such as nindex in reverse order, so a save
    // that wrote defaults would be noticed.
    g_Database.Execute("UPDATE tb_control SET volume = 70 WHERE channel = 1;"
                       "UPDATE tb_switch SET nindex = 3 - key, curpage = 5;"
                       "UPDATE tb_others SET width = 640, height = 360;"
                       "UPDATE tb_ticker SET script = 'kept', visible = 0, time = 0");
    const std::string before = DumpDatabase(g_Database);
    ASSERT_TRUE(SaveProfile());
    const std::string after = DumpDatabase(g_Database);
    // The dump is compared in two pieces, up to the logger's rows and from tb_others on, so the
    // log may change during a save. If the second marker were absent, substr would throw instead
    // of comparing nothing.
    EXPECT_EQ(before.substr(0, before.find("tb_logger:")),
              after.substr(0, after.find("tb_logger:")));
    EXPECT_EQ(before.substr(before.find("table tb_others")),
              after.substr(after.find("table tb_others")));
}

TEST_F(ProfileFiles, SaveWithoutWorkingDatabaseTouchesNothing) {
    ASSERT_TRUE(StartAndEnd());
    const std::string bytes = ReadBytes(g_ProfilePath);
    // The start above was a first one, which makes no backup anyway. With the flag cleared, the
    // absent backup at the end is owed to the refused save.
    g_bNewProfile = false;
    EXPECT_FALSE(SaveProfile());
    EXPECT_EQ(ReadBytes(g_ProfilePath), bytes);
    EXPECT_FALSE(fs::exists(g_BackupPath));
}

TEST_F(ProfileFiles, FailedSaveKeepsTheOldFileAndSaysWhy) {
    ASSERT_TRUE(StartAndEnd());
    ASSERT_TRUE(OpenProfile());
    const std::string before = ReadBytes(g_ProfilePath);
    g_Database.Execute("UPDATE tb_others SET alpha = 1");
    // A hook that returns false makes its step fail. Failing just the rename lets the new copy be
    // written in full first, so the test also shows that this copy is removed afterwards.
    os::SetFileStepHook(
        [](const char* step, const std::string&) { return std::string(step) != "rename"; });
    EXPECT_FALSE(SaveProfile());
    // The hook is global and would go on failing renames in later tests if it stayed set.
    os::SetFileStepHook(nullptr);
    EXPECT_EQ(ReadBytes(g_ProfilePath), before);
    EXPECT_FALSE(fs::exists(os::ScratchPathFor(g_ProfilePath)));
    ASSERT_FALSE(os::RecordedBoxes().empty());
    EXPECT_EQ(os::RecordedBoxes().back().caption, "Error Message");
    EXPECT_NE(os::RecordedBoxes().back().text.find("Cannot save profile " + g_ProfilePath),
              std::string::npos)
        << BoxTexts();
}

TEST_F(ProfileFiles, UnwritableFolderGivesOpenDatabaseError) {
    ASSERT_TRUE(StartAndEnd());
    ASSERT_TRUE(OpenProfile());
    const std::string before = ReadBytes(g_ProfilePath);
    fs::create_directory(os::ScratchPathFor(g_ProfilePath)); // the scratch name is taken
    // With something inside it, the folder cannot be cleared away by a plain remove, so the
    // scratch name stays taken.
    fs::create_directory(os::ScratchPathFor(g_ProfilePath) + "/x");
    EXPECT_FALSE(SaveProfile());
    EXPECT_EQ(ReadBytes(g_ProfilePath), before);
    ASSERT_FALSE(os::RecordedBoxes().empty());
    // This caption differs from the failed rename's "Error Message": here the save stops before a
    // new copy exists.
    EXPECT_EQ(os::RecordedBoxes().back().caption, "Error");
    EXPECT_EQ(os::RecordedBoxes().back().text,
              "Open Database Error. Cannot save profile " + g_ProfilePath + ": its new copy " +
                  os::ScratchPathFor(g_ProfilePath) +
                  " cannot be made: unable to open database file (Is a directory). The file "
                  "keeps its previous content.");
}

TEST_F(ProfileFiles, ReadOnlyProfileIsLeftAsItIsAndSaidOnce) {
    ASSERT_TRUE(StartAndEnd());
    // This is done after the first start, so the next one is a second start, where a save would
    // normally make a backup as well.
    fs::permissions(g_ProfilePath, fs::perms::owner_read | fs::perms::group_read);
    const std::string before = ReadBytes(g_ProfilePath);
    ASSERT_TRUE(OpenProfile());
    g_Database.Execute("UPDATE tb_others SET alpha = 1");
    // Leaving a read-only profile alone counts as success and not as a failed save; the user
    // learns of it from the single box checked below.
    EXPECT_TRUE(SaveProfile());
    EXPECT_TRUE(SaveProfile()) << "a second save (save-as, device re-creation) says nothing new";
    EXPECT_FALSE(ProfileSaveFailed());
    EXPECT_EQ(ReadBytes(g_ProfilePath), before);
    EXPECT_FALSE(fs::exists(g_BackupPath));
    ASSERT_EQ(os::RecordedBoxes().size(), 1u) << BoxTexts();
    EXPECT_EQ(os::RecordedBoxes()[0].text,
              "Profile " + g_ProfilePath +
                  " is read-only: the settings of this run are not saved into it.");
}

// A profile with damaged pages after a valid header and a valid first page.
std::string DamagedProfile(const std::string& path) {
    {
        // The inner block destroys db before its file is read back and altered.
        Database db;
        db.Open(path);
        // 3000 rows of 80 digits are about 240000 bytes, so the file has dozens of pages and the
        // subtraction of three pages below cannot go under zero.
        db.Execute("CREATE TABLE tb_logger (logKey INTEGER PRIMARY KEY, v TEXT);"
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                   " INSERT INTO tb_logger SELECT i, printf('%080d', i) FROM n");
    }
    std::string bytes = ReadBytes(path);
    const std::size_t page = 4096;
    // Overwrites the third-last and second-last pages, 8192 bytes, and keeps the file's length,
    // its first page and its last page. The header still looks right, so the damage is found only
    // by looking further in.
    for (std::size_t i = bytes.size() - 3 * page; i < bytes.size() - page; ++i)
        bytes[i] = '\x5a';
    WriteBytes(path, bytes);
    return path;
}

// One refused file: make prepares it at the given path, or does nothing for a missing one, and
// reason is a part of the message that must appear.
struct BadInput {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;
};

TEST_F(ProfileFiles, BadRequestedProfilesAreRefusedNamingTheFileAndLeftUnchanged) {
    const BadInput cases[] = {
        {"text.txt", [](auto& p) { WriteBytes(p, "SELECT 1; this is a text file of some size\n"); },
         "no database header"},
        {"empty.qpf", [](auto& p) { WriteBytes(p, ""); }, "the file is empty"},
        {"short.qpf", [](auto& p) { WriteBytes(p, "SQLite format"); }, "shorter than 16 bytes"},
        {"folder.qpf", [](auto& p) { fs::create_directory(p); }, "it is a folder"},
        {"readonly.qpf",
         [this](auto& p) {
             MakeProfile(p, "ro");
             fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
         },
         "read-only"},
        {"missing.qpf", [](auto&) {}, "does not exist"},
        {"Zoë 日本 missing.qpf", [](auto&) {}, "does not exist"},
        {"damaged.qpf", [](auto& p) { DamagedProfile(p); }, "the file is damaged"},
        {"header only.qpf",
         [](auto& p) {
             // The length 16 is given because the signature ends in a zero byte, which a plain C
             // string would lose. The 216 bytes pass the header test and fail later, hence another
             // reason than for the text file.
             WriteBytes(p, std::string("SQLite format 3\0", 16) + std::string(200, '\x01'));
         },
         "not a database or it is damaged"},
        {"other.sqlite",
         [](auto& p) {
             // A sound database with foreign tables: being readable is not enough, the player's
             // own tables must be there.
             Database other;
             other.Open(p);
             other.Execute("CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT);"
                           "INSERT INTO notes (body) VALUES ('one'), ('two')");
         },
         "the table tb_control is missing"},
    };
    for (const auto& c : cases) {
        // Boxes pile up over the cases; clearing them lets the check below demand exactly one.
        os::ClearRecordedBoxes();
        const std::string path = dir / c.name;
        c.make(path);
        // Taken after make and before OpenProfile, as the state that must not change. A folder has
        // no bytes to read, so its content stays out of the comparison.
        const bool existed = fs::exists(path);
        const std::string bytes = existed && fs::is_regular_file(path) ? ReadBytes(path) : "";
        g_RequestedProfile = path;
        EXPECT_FALSE(OpenProfile()) << c.name;
        // A refusal must not leave a partly loaded working database open for the next case.
        EXPECT_FALSE(g_Database.IsOpen()) << c.name;
        ASSERT_EQ(os::RecordedBoxes().size(), 1u) << c.name << "\n" << BoxTexts();
        const auto& box = os::RecordedBoxes().front();
        EXPECT_EQ(box.caption, "Error Message");
        EXPECT_NE(box.text.find("Cannot open profile " + path + ": "), std::string::npos)
            << box.text;
        EXPECT_NE(box.text.find(c.reason), std::string::npos) << box.text;
        // For the missing files this catches an open that creates what it does not find, which is
        // SQLite's usual behaviour.
        EXPECT_EQ(fs::exists(path), existed) << c.name << ": nothing is created";
        if (existed && fs::is_regular_file(path)) {
            EXPECT_EQ(ReadBytes(path), bytes) << c.name;
        }
        EXPECT_FALSE(fs::exists(path + ".backup")) << c.name;
    }
}

// Root reads every file, so the unreadable case runs as an unprivileged user when we are root.
TEST_F(ProfileFiles, UnreadableRequestedProfileIsRefused) {
    const std::string path = MakeProfile(dir / "unreadable.qpf", "x");
    fs::permissions(path, fs::perms::owner_write);
    // The folder is opened to everyone so that the other user gets as far as the file, whose own
    // mode must cause the refusal.
    fs::permissions(dir.path(), fs::perms::all);
    std::string reason;
    if (::geteuid() != 0) {
        EXPECT_FALSE(IsDatabaseFile(path, reason));
        EXPECT_NE(reason.find("Permission denied"), std::string::npos) << reason;
        return;
    }
    // A process that gives up root cannot take it back, so a child does it and the parent keeps
    // its rights.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first, since after setuid the right to change it is gone. Exit
        // code 2 means the switch failed, 1 a wrong verdict, 0 the expected refusal.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        // The child fills its own copy of reason, so it judges the text here and passes only the
        // exit code on.
        const bool accepted = IsDatabaseFile(path, reason);
        ::_exit(!accepted && reason.find("Permission denied") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // WEXITSTATUS has a meaning only for a child that exited by itself and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ProfileFiles, NonAsciiRequestedProfileOpensTheRightFile) {
    const std::string path = MakeProfile(dir / "Zoë 日本 's.qpf", "unicode");
    g_RequestedProfile = path;
    ASSERT_TRUE(OpenProfile());
    EXPECT_EQ(Ticker(), "unicode");
    g_Database.Execute("UPDATE tb_ticker SET script = 'ünïcödé'");
    ASSERT_TRUE(SaveProfile());
    g_Database.Close();
    // Read from the file after closing, by the same path, which shows that both the name and the
    // text kept their UTF-8 bytes.
    EXPECT_NE(DumpDatabaseFile(path).find("ünïcödé"), std::string::npos);
    EXPECT_TRUE(fs::exists(path + ".backup"));
}

} // namespace
