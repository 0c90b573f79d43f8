// OpenProfile and the header test. The profile is named after computer, user and device; a
// requested profile must pass the header test. A new profile is built whole in a scratch file
// beside it and only then moved into place. A profile that cannot be loaded whole, or lacks part
// of the schema, ends the start with a message instead of running on a copy that the save would
// write back; an unusable backup gives way to a new profile.
#include "database/Profile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "database/Database.h"
#include "database/DatabaseCopy.h"
#include "database/ScheduleTables.h"
#include "database/Schema.h"
#include "platform/StringFormat.h"
#include "platform/os/DurableFile.h"
#include "platform/os/MachineIdentity.h"
#include "platform/os/MessageBox.h"

std::string g_ProfilePath;
std::string g_BackupPath;
bool g_bNewProfile = false;

namespace {

namespace fs = std::filesystem;

constexpr char kDatabaseHeader[16] = "SQLite format 3"; // with its terminating zero byte

void ReportProfileError(const std::string& path, const std::string& reason) {
    os::ErrorBox(FormatString("Cannot open profile %s: %s.", path.c_str(), reason.c_str()));
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

void RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// The header test; forWriting adds what a requested profile needs: the player may write it.
bool CheckDatabaseFile(const std::string& path, bool forWriting, std::string& reason) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (!fs::exists(status)) {
        reason = "the file does not exist";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        reason = fs::is_directory(status) ? "it is a folder" : "it is not a regular file";
        return false;
    }
    if (forWriting && (status.permissions() & fs::perms::owner_write) == fs::perms::none) {
        reason = "the file is read-only, and the player writes its profile back at exit";
        return false;
    }
    errno = 0;
    std::fstream file(path, forWriting ? std::ios::in | std::ios::out | std::ios::binary
                                       : std::ios::in | std::ios::binary);
    if (!file) {
        reason = std::string(forWriting ? "it cannot be opened for reading and writing ("
                                        : "it cannot be read (") +
                 std::strerror(errno) + ")";
        return false;
    }
    char head[sizeof kDatabaseHeader] = {};
    file.read(head, sizeof head);
    const auto got = file.gcount();
    if (got < static_cast<std::streamsize>(sizeof head)) {
        reason = got == 0 ? "the file is empty" : "the file is shorter than 16 bytes";
        return false;
    }
    if (std::memcmp(head, kDatabaseHeader, sizeof head) != 0) {
        reason = "it is not an SQLite 3 database (no database header)";
        return false;
    }
    return true;
}

// Copies the file into the open working database. Empty when the copy is whole and holds the
// schema with its required rows, else why not.
std::string LoadWhole(const std::string& path) {
    int failed = 0;
    std::string error;
    if (!LoadDatabaseFile(path, g_Database, &failed, &error)) {
        const std::string journal = path + "-journal";
        if (Exists(journal))
            return FormatString("a change to it was left half done (%s), and it cannot be rolled "
                                "back: %s",
                                journal.c_str(), error.c_str());
        return "it is not a database or it is damaged (" + error + ")";
    }
    if (failed > 0)
        return FormatString("the file is damaged (%d statements of its copy failed)", failed);
    return SchemaProblem(g_Database);
}

// Opens ":memory:" and copies the profile file into it.
bool LoadIntoMemory(const char* memoryError) {
    if (g_Database.Open(":memory:") != 0) {
        os::ErrorBox(memoryError);
        return false;
    }
    g_bNewProfile = false;
    const std::string reason = LoadWhole(g_ProfilePath);
    if (reason.empty())
        return true;
    ReportProfileError(g_ProfilePath, reason);
    g_Database.Close();
    return false;
}

bool OpenRequestedProfile() {
    std::string reason;
    if (!IsDatabaseFile(g_RequestedProfile, reason)) {
        ReportProfileError(g_RequestedProfile, reason);
        return false;
    }
    g_ProfilePath = g_RequestedProfile;
    g_BackupPath = g_RequestedProfile + ".backup";
    return LoadIntoMemory("Open memory database file error.");
}

// A read-only computed profile is loaded; the save then leaves it as it is.
bool OpenComputedProfile() {
    std::string reason;
    if (!CheckDatabaseFile(g_ProfilePath, false, reason)) {
        ReportProfileError(g_ProfilePath, reason);
        return false;
    }
    return LoadIntoMemory("Open profile database file error.");
}

// The profile is missing and its backup exists. Empty when the backup was whole and is now the
// working database (and the profile file again, unless the copy failed: the save then writes
// it), else why the backup cannot be used; nothing is copied then.
std::string RestoreFromBackup() {
    std::string reason;
    if (!CheckDatabaseFile(g_BackupPath, false, reason))
        return reason;
    if (g_Database.Open(":memory:") != 0)
        return "no memory database could be opened";
    reason = LoadWhole(g_BackupPath);
    if (!reason.empty()) {
        g_Database.Close();
        return reason;
    }
    std::string ignored;
    os::CopyFileDurably(g_BackupPath, g_ProfilePath, ignored);
    g_bNewProfile = false;
    return {};
}

// The schema and default rows, committed and flushed in a file of their own.
bool BuildProfileFile(const std::string& scratch, std::string& error) {
    if (g_Database.Open(scratch) != 0) {
        error = g_Database.LastError();
        return false;
    }
    // A scratch file that is not whole is thrown away, never rolled back: it needs no journal.
    g_Database.Execute("PRAGMA journal_mode = OFF");
    const bool built = CreateSchema(&error);
    g_Database.Close();
    return built && os::SyncFile(scratch, error);
}

// Builds the new profile beside its place and moves it there in one step, so a kill, a full disk
// or a second start at the same moment never leaves a half profile. The working database is then
// the new file itself.
bool CreateProfile() {
    os::RemoveAbandonedScratchFiles(g_ProfilePath);
    const std::string scratch = os::CreationScratchPathFor(g_ProfilePath);
    std::string error;
    if (BuildProfileFile(scratch, error)) {
        switch (os::PublishFile(scratch, g_ProfilePath, error)) {
        case os::PublishResult::Published:
            if (g_Database.Open(g_ProfilePath) == 0)
                return true;
            error = g_Database.LastError();
            break;
        case os::PublishResult::TargetExists:
            // Another start made the profile first: this one uses it.
            RemoveFile(scratch);
            return OpenComputedProfile();
        case os::PublishResult::Failed:
            break;
        }
    }
    RemoveFile(scratch);
    os::ErrorBox(FormatString("First create profile database file error. Cannot create profile "
                              "%s: %s.",
                              g_ProfilePath.c_str(), error.c_str()));
    return false;
}

// The schedule's tables where the profile lacks them, and its views on this connection. Without
// them the channels play their own playlists, as they always did: said, and the start goes on.
void PrepareSchedule() {
    std::string error;
    if (!CreateScheduleTables(g_Database, &error) || !InstallScheduleViews(g_Database, &error))
        std::fprintf(stderr,
                     "lumivex: the schedule of %s cannot be used (%s); every channel plays its "
                     "own playlist\n",
                     g_ProfilePath.c_str(), error.c_str());
}

bool OpenWorkingDatabase() {
    const std::string computer = os::ComputerName();
    const std::string user = os::UserName();
    if (!g_RequestedProfile.empty())
        return OpenRequestedProfile();

    const std::string stem =
        g_szDataFolderSep + computer + kProfileNameText + user + g_szDeviceSerial;
    g_ProfilePath = stem + ".profile";
    g_BackupPath = stem + ".backup";
    std::error_code ec;
    fs::create_directories(g_szDataFolder, ec);

    g_bNewProfile = !Exists(g_ProfilePath);
    if (g_bNewProfile && Exists(g_BackupPath)) {
        const std::string reason = RestoreFromBackup();
        if (reason.empty())
            return true;
        os::WarningBox(FormatString("The backup %s cannot be used: %s. A new profile is made.",
                                    g_BackupPath.c_str(), reason.c_str()));
    }
    if (g_bNewProfile)
        return CreateProfile();
    return OpenComputedProfile();
}

} // namespace

bool OpenProfile() {
    if (!OpenWorkingDatabase())
        return false;
    PrepareSchedule();
    return true;
}

bool IsDatabaseFile(const std::string& path) {
    std::string reason;
    return IsDatabaseFile(path, reason);
}

bool IsDatabaseFile(const std::string& path, std::string& reason) {
    return CheckDatabaseFile(path, true, reason);
}
