// OpenProfile and the header test. The profile is named after computer, user and device; a
// requested profile must pass the header test. A profile that cannot be loaded whole ends the
// start with a message instead of running on an empty copy that the save would write back.
#include "database/Profile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "database/Database.h"
#include "database/DatabaseCopy.h"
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

// Opens ":memory:" and copies the profile file into it.
bool LoadIntoMemory(const char* memoryError) {
    if (g_Database.Open(":memory:") != 0) {
        os::ErrorBox(memoryError);
        return false;
    }
    g_bNewProfile = false;
    int failed = 0;
    const bool opened = LoadDatabaseFile(g_ProfilePath, g_Database, &failed);
    if (opened && failed == 0)
        return true;
    ReportProfileError(
        g_ProfilePath,
        opened ? FormatString("the file is damaged (%d statements of its copy failed)", failed)
               : "it is not a database or it is damaged");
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

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

} // namespace

bool OpenProfile() {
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
        std::string error;
        os::CopyFileDurably(g_BackupPath, g_ProfilePath, error);
        g_bNewProfile = false;
    }
    if (g_bNewProfile) {
        if (g_Database.Open(g_ProfilePath) != 0) {
            os::ErrorBox("First create profile database file error.");
            return false;
        }
        return CreateSchema();
    }
    return LoadIntoMemory("Open profile database file error.");
}

bool IsDatabaseFile(const std::string& path) {
    std::string reason;
    return IsDatabaseFile(path, reason);
}

bool IsDatabaseFile(const std::string& path, std::string& reason) {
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
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
        reason = "the file is read-only, and the player writes its profile back at exit";
        return false;
    }
    errno = 0;
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) {
        reason = std::string("it cannot be opened for reading and writing (") +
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
