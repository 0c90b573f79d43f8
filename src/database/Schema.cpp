// CreateSchema: pragmas, the seven tables, the two logging triggers and every default row, in the
// order later readers rely on (tb_control keys 1..4 for channels 0..3, tb_shader in catalogue
// order). The logKey rule max + 100 gives 1 on an empty log (NULL lets SQLite pick the next id).
#include "database/Schema.h"

#include "paths/FileTable.h"
#include "database/Database.h"
#include "database/DatabaseCopy.h"
#include "mixer/TechniqueCatalogue.h"

int g_nShaderCount = 0;
int g_nCurPage = 0;
int g_nSamplerChannel[4] = {0, 1, 2, 3};

namespace {

constexpr const char* kPragmas = "PRAGMA cache_size = 8192;PRAGMA page_size = 4096;"
                                 "PRAGMA synchronous = OFF;PRAGMA temp_store = MEMORY;";

constexpr const char* kCreateControl =
    "CREATE TABLE tb_control (key INTEGER PRIMARY KEY, channel INTEGER, play INTEGER, "
    "stop INTEGER, loop INTEGER, volume INTEGER, mute INTEGER, curchan INTEGER, "
    "curfile INTEGER, curpos REAL, name TEXT, path TEXT, device INTEGER)";

constexpr const char* kCreateLogger =
    "CREATE TABLE tb_logger (logKey INTEGER PRIMARY KEY, key INTEGER, channel INTEGER, "
    "play INTEGER, stop INTEGER, loop INTEGER, volume INTEGER, mute INTEGER, curchan INTEGER, "
    "curfile INTEGER, curpos REAL, name TEXT, path TEXT, device INTEGER, "
    "sqlAction VARCHAR(32), DateEnter DATE, TimeEnter TIME)";

#define LOGGER_COLUMNS                                                                             \
    "logKey, key, channel, play, stop, loop, volume, mute, curchan, curfile, curpos, name, "       \
    "path, device, sqlAction, DateEnter, TimeEnter"
#define LOGGED_VALUES(row)                                                                         \
    row ".key, " row ".channel, " row ".play, " row ".stop, " row ".loop, " row ".volume, " row    \
        ".mute, " row ".curchan, " row ".curfile, " row ".curpos, " row ".name, " row              \
        ".path, " row ".device"

constexpr const char* kCreateUpdateLogger =
    "CREATE TRIGGER update_logger AFTER UPDATE ON tb_control BEGIN "
    "INSERT INTO tb_logger (" LOGGER_COLUMNS ") VALUES ("
    "(SELECT MAX(logKey) FROM tb_logger) + 100, " LOGGED_VALUES(
        "new") ", 'UPDATE', DATE('now', 'localtime'), TIME('now')); END";

constexpr const char* kCreateDeleteLogger =
    "CREATE TRIGGER delete_logger DELETE ON tb_control BEGIN "
    "INSERT INTO tb_logger (" LOGGER_COLUMNS ") VALUES ("
    "(SELECT MAX(logKey) FROM tb_logger) + 100, " LOGGED_VALUES(
        "old") ", 'DELETE', DATE('now', 'localtime'), TIME('now', 'localtime')); END";

#undef LOGGER_COLUMNS
#undef LOGGED_VALUES

constexpr const char* kLanguages[] = {"Chinese Simplified",
                                      "Chinese Traditional",
                                      "English",
                                      "French",
                                      "German",
                                      "Italian",
                                      "Japanese",
                                      "Korean",
                                      "Portuguese",
                                      "Spanish"};
constexpr int kDefaultLanguage = 2;

void InsertDefaultChannels() {
    for (int c = 0; c < 4; ++c) {
        const std::string& path = g_szChannelFile[c];
        g_Database.ExecuteFormat(
            "INSERT INTO tb_control VALUES (NULL, %d, 1, 0, 1, 0, 0, 0, 1, 0.0, %s, %s, 0)", c,
            SqlText(FileNameOf(path)).c_str(), SqlText(path).c_str());
    }
}

void CreateShaders() {
    g_Database.Execute("CREATE TABLE tb_shader (key integer primary key, list_name text, "
                       "shader_name text, selection integer)");
    g_nShaderCount = kTechniqueCount;
    for (const auto& entry : kTechniqueCatalogue)
        g_Database.ExecuteFormat("INSERT INTO tb_shader VALUES (NULL, %s, %s, %d)",
                                 SqlText(entry.displayName).c_str(),
                                 SqlText(entry.techniqueName).c_str(), kDefaultTechnique);
}

void CreateLanguages() {
    g_Database.Execute(
        "CREATE TABLE tb_language (key integer primary key, name text, selection integer)");
    for (const char* name : kLanguages)
        g_Database.ExecuteFormat("INSERT INTO tb_language VALUES (NULL, %s, %d)",
                                 SqlText(name).c_str(), kDefaultLanguage);
}

void CreateTickerAndOthers() {
    g_Database.Execute("CREATE TABLE tb_ticker (key integer primary key, visible integer, "
                       "script text, time integer)");
    g_Database.Execute("INSERT INTO tb_ticker VALUES (NULL, 1, "
                       "'Welcome to Lumivex Player for Digital Signage!', 1)");
    g_Database.Execute("CREATE TABLE tb_others (key integer primary key, visible integer, "
                       "fullscreen integer, orgx integer, orgy integer, width integer, "
                       "height integer, title text, REF integer, ChangeDevice integer, "
                       "alpha integer)");
    g_Database.Execute("INSERT INTO tb_others VALUES (NULL, 1, 0, -1, -1, 800, 480, 'Lumivex "
                       "Player', 0, 0, 5000)");
}

void CreateSwitch() {
    g_nCurPage = 0;
    g_Database.Execute(
        "CREATE TABLE tb_switch (key integer primary key, curpage integer, nindex integer)");
    for (int k = 0; k < 4; ++k) {
        g_nSamplerChannel[k] = k;
        g_Database.ExecuteFormat("INSERT INTO tb_switch VALUES (%d, %d, %d)", k, g_nCurPage, k);
    }
}

} // namespace

bool CreateSchema() {
    g_Database.Execute(kPragmas);
    g_Database.Execute(kCreateControl);
    g_Database.Execute(kCreateLogger);
    g_Database.Execute(kCreateUpdateLogger);
    g_Database.Execute(kCreateDeleteLogger);
    InsertDefaultChannels();
    CreateShaders();
    CreateLanguages();
    CreateTickerAndOthers();
    CreateSwitch();
    return true;
}
