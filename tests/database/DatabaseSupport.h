// Test helpers for the profile database: a readable dump of a database (schema and every row) to
// compare states, the integrity check, and a fixture that points the profile at a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/Paths.h"
#include "database/Database.h"
#include "database/Profile.h"
#include "platform/StringFormat.h"
#include "platform/os/MessageBox.h"
#include "support/TempDir.h"

inline std::string DumpTable(Database& db, const std::string& table) {
    Table rows;
    db.GetTable("SELECT * FROM " + SqlIdentifier(table) + " ORDER BY rowid", rows);
    std::string out = table + ":\n";
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (int c = 0; c < rows.columnCount(); ++c) {
            const char* v = rows.Value(r, c);
            out += v != nullptr ? v : "NULL";
            out += '|';
        }
        out += '\n';
    }
    return out;
}

// Schema texts and every row of every table, in a stable order.
inline std::string DumpDatabase(Database& db) {
    Table objects;
    db.GetTable("SELECT type, name, sql FROM sqlite_master ORDER BY type, name", objects);
    std::string out;
    for (int r = 0; r < objects.rowCount(); ++r) {
        out += std::string(objects.Value(r, 0)) + " " + objects.Value(r, 1) + ": " +
               (objects.Value(r, 2) ? objects.Value(r, 2) : "") + "\n";
        if (std::string(objects.Value(r, 0)) == "table")
            out += DumpTable(db, objects.Value(r, 1));
    }
    return out;
}

inline std::string DumpDatabaseFile(const std::string& path) {
    Database db;
    if (db.OpenReadOnly(path) != 0)
        return "<cannot open " + path + ">";
    return DumpDatabase(db);
}

inline std::string IntegrityOf(const std::string& path) {
    Database db;
    if (db.OpenReadOnly(path) != 0)
        return "<cannot open>";
    Table result;
    if (db.GetTable("PRAGMA integrity_check", result) != 0 || result.rowCount() < 1)
        return "<check failed: " + db.LastError() + ">";
    return result.Value(0, 0);
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Points folders and file table into a scratch folder; closes the working database afterwards.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_szDataFolder = dir / "data";
        g_szDataFolderSep = g_szDataFolder + "/";
        g_szDeviceFolder = dir / "device";
        g_szDeviceSerial = "20081023";
        const char* files[4] = {"video/Default.mpg", "image/Default1.jpg", "image/Default2.jpg",
                                "video/Default.mpg"};
        for (int c = 0; c < 4; ++c)
            g_szChannelFile[c] = g_szDeviceFolder + "/" + files[c];
        g_RequestedProfile.clear();
        os::SetUnattendedBoxes(true);
        os::ClearRecordedBoxes();
    }
    void TearDown() override {
        g_Database.Close();
        SetProfileLiveStateProvider(nullptr);
        g_RequestedProfile.clear();
    }
    // One start and end of the player without the later subsystems.
    bool StartAndEnd() {
        if (!OpenProfile())
            return false;
        const bool saved = SaveProfile();
        g_Database.Close();
        return saved;
    }
    std::string BoxTexts() const {
        std::string out;
        for (const auto& box : os::RecordedBoxes())
            out += box.caption + ": " + box.text + "\n";
        return out;
    }

    TempDir dir;
};
