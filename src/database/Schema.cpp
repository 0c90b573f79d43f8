// CreateSchema: pragmas, the seven tables, the two logging triggers and every default row, then the
// schedule's empty tables (ScheduleTables.h), in the
// order later readers rely on (tb_control keys 1..4 for channels 0..3, tb_shader in catalogue
// order). The logKey rule max + 100 gives 1 on an empty log (NULL lets SQLite pick the next id).
// SchemaProblem: what a profile must hold before any reader may use it.
#include "database/Schema.h"

#include "paths/FileTable.h"
#include "database/Database.h"
#include "database/DatabaseCopy.h"
#include "database/ScheduleTables.h"
#include "catalogue/TechniqueCatalogue.h"
#include "platform/StringFormat.h"

// CreateShaders sets this to the catalogue's size while it fills tb_shader.
int g_nShaderCount = 0;
int g_nCurPage = 0;
// Starts as the identity mapping; CreateSwitch restores it and writes the same pairs to tb_switch,
// so memory and a new profile agree.
int g_nSamplerChannel[4] = {0, 1, 2, 3};

namespace {

// Has to run outside a transaction and before the first table: SQLite refuses to change
// synchronous inside a transaction, and a new page_size applies only while the database is still
// empty. A cache of 8192 pages of 4096 bytes comes to 32 MiB.
constexpr const char* kPragmas = "PRAGMA cache_size = 8192;PRAGMA page_size = 4096;"
                                 "PRAGMA synchronous = OFF;PRAGMA temp_store = MEMORY;";

// InsertDefaultChannels fills this table by position, without column names, so a column added or
// moved here must be matched there.
constexpr const char* kCreateControl =
    "CREATE TABLE tb_control (key INTEGER PRIMARY KEY, channel INTEGER, play INTEGER, "
    "stop INTEGER, loop INTEGER, volume INTEGER, mute INTEGER, curchan INTEGER, "
    "curfile INTEGER, curpos REAL, name TEXT, path TEXT, device INTEGER)";

// One logKey, then the columns of tb_control in their own order, then the action with its date and
// time.
constexpr const char* kCreateLogger =
    "CREATE TABLE tb_logger (logKey INTEGER PRIMARY KEY, key INTEGER, channel INTEGER, "
    "play INTEGER, stop INTEGER, loop INTEGER, volume INTEGER, mute INTEGER, curchan INTEGER, "
    "curfile INTEGER, curpos REAL, name TEXT, path TEXT, device INTEGER, "
    "sqlAction VARCHAR(32), DateEnter DATE, TimeEnter TIME)";

#define LOGGER_COLUMNS                                                                             \
    "logKey, key, channel, play, stop, loop, volume, mute, curchan, curfile, curpos, name, "       \
    "path, device, sqlAction, DateEnter, TimeEnter"
// row must be a string literal ("new" or "old"), since it is joined to its neighbours by literal
// concatenation. The order must stay that of LOGGER_COLUMNS between logKey and sqlAction, or
// values land in the wrong columns.
#define LOGGED_VALUES(row)                                                                         \
    row ".key, " row ".channel, " row ".play, " row ".stop, " row ".loop, " row ".volume, " row    \
        ".mute, " row ".curchan, " row ".curfile, " row ".curpos, " row ".name, " row              \
        ".path, " row ".device"

// Successive log rows get the keys 1, 101, 201 and so on. Only updates and deletes are logged, so
// the default channel rows inserted later leave the log empty.
constexpr const char* kCreateUpdateLogger =
    "CREATE TRIGGER update_logger AFTER UPDATE ON tb_control BEGIN "
    "INSERT INTO tb_logger (" LOGGER_COLUMNS ") VALUES ("
    "(SELECT MAX(logKey) FROM tb_logger) + 100, " LOGGED_VALUES(
        "new") ", 'UPDATE', DATE('now', 'localtime'), TIME('now')); END";

// With neither BEFORE nor AFTER given, SQLite fires this before the row is deleted; the logged
// values come from old, as a delete has no new row.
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
// A zero-based index into kLanguages (English), not a row key: that row's key is 3, because the
// keys start at 1.
constexpr int kDefaultLanguage = 2;
constexpr int kLanguageCount = sizeof kLanguages / sizeof kLanguages[0];

// The statements of one CreateSchema: how many failed and why the first did.
struct SchemaRun {
    int failed = 0;
    std::string firstError;

    // Runs one statement and carries on after a failure. The postfix increment compares the count
    // before this failure, so only the first error is kept, read at once before a later statement
    // can replace it.
    void operator()(const std::string& sql) {
        if (g_Database.Execute(sql) == 0)
            return;
        if (failed++ == 0)
            firstError = g_Database.LastError();
    }
};

// A NULL key lets SQLite number the rows 1 to 4 in loop order, which ties key c + 1 to channel c.
// The %s places have no quotes of their own, so SqlText must supply the complete SQL literal.
void InsertDefaultChannels(SchemaRun& run) {
    for (int c = 0; c < 4; ++c) {
        const std::string& path = g_szChannelFile[c];
        run(FormatString(
            "INSERT INTO tb_control VALUES (NULL, %d, 1, 0, 1, 0, 0, 0, 1, 0.0, %s, %s, 0)", c,
            SqlText(FileNameOf(path)).c_str(), SqlText(path).c_str()));
    }
}

void CreateShaders(SchemaRun& run) {
    run("CREATE TABLE tb_shader (key integer primary key, list_name text, "
        "shader_name text, selection integer)");
    g_nShaderCount = kTechniqueCount;
    // Insertion order decides the keys, so the first catalogue entry gets key 1. Every row carries
    // the same selection value.
    for (const auto& entry : kTechniqueCatalogue)
        run(FormatString("INSERT INTO tb_shader VALUES (NULL, %s, %s, %d)",
                         SqlText(entry.displayName).c_str(), SqlText(entry.techniqueName).c_str(),
                         kDefaultTechnique));
}

void CreateLanguages(SchemaRun& run) {
    run("CREATE TABLE tb_language (key integer primary key, name text, selection integer)");
    for (const char* name : kLanguages)
        run(FormatString("INSERT INTO tb_language VALUES (NULL, %s, %d)", SqlText(name).c_str(),
                         kDefaultLanguage));
}

void CreateTickerAndOthers(SchemaRun& run) {
    run("CREATE TABLE tb_ticker (key integer primary key, visible integer, "
        "script text, time integer)");
    run(FormatString("INSERT INTO tb_ticker VALUES (NULL, 1, %s, 1)",
                     SqlText(kDefaultTickerText).c_str()));
    run("CREATE TABLE tb_others (key integer primary key, visible integer, "
        "fullscreen integer, orgx integer, orgy integer, width integer, "
        "height integer, title text, REF integer, ChangeDevice integer, "
        "alpha integer)");
    // Values go by position: visible, not fullscreen, origin -1/-1, size 800 by 480, the title,
    // REF and ChangeDevice 0, alpha 5000.
    run("INSERT INTO tb_others VALUES (NULL, 1, 0, -1, -1, 800, 480, 'Lumivex "
        "Player', 0, 0, 5000)");
}

void CreateSwitch(SchemaRun& run) {
    g_nCurPage = 0;
    run("CREATE TABLE tb_switch (key integer primary key, curpage integer, nindex integer)");
    // The keys are written out as 0 to 3. With NULL they would start at 1, and SchemaProblem,
    // which counts keys 0 to 3, would find only three.
    for (int k = 0; k < 4; ++k) {
        g_nSamplerChannel[k] = k;
        run(FormatString("INSERT INTO tb_switch VALUES (%d, %d, %d)", k, g_nCurPage, k));
    }
}

// The schedule's tables, empty: part of every new profile.
void CreateSchedule(SchemaRun& run) {
    std::string error;
    // The short circuit leaves the failure count alone on success; after a failure it goes up, and
    // the message is stored only if nothing failed earlier.
    if (!CreateScheduleTables(g_Database, &error) && run.failed++ == 0)
        run.firstError = error;
}

} // namespace

const char* DefaultLanguageName(int index) {
    return index >= 0 && index < kLanguageCount ? kLanguages[index] : nullptr;
}

bool CreateSchema(std::string* error) {
    SchemaRun run;
    run(kPragmas);
    run("BEGIN");
    run(kCreateControl);
    run(kCreateLogger);
    run(kCreateUpdateLogger);
    run(kCreateDeleteLogger);
    InsertDefaultChannels(run);
    CreateShaders(run);
    CreateLanguages(run);
    CreateTickerAndOthers(run);
    CreateSwitch(run);
    CreateSchedule(run);
    // Runs even when an earlier statement failed, so after a false result the database may hold
    // part of the schema.
    run("COMMIT");
    if (run.failed == 0)
        return true;
    // A failure may have ended the transaction already; this ends it where it did not.
    g_Database.Execute("ROLLBACK");
    // Taken from run and not from LastError, which the ROLLBACK may have changed by now.
    if (error != nullptr)
        *error = run.firstError;
    return false;
}

namespace {

// A table of the schema and how many rows it needs at least: count is a query of one number
// (tb_control counts the channels that have a row, tb_switch the samplers).
struct RequiredTable {
    const char* table;
    // Null when the table only has to exist, as with the log, which is empty in a new profile.
    const char* count;
    int needed;
};

// The order decides which problem is reported first. DISTINCT keeps duplicates from hiding a gap:
// four rows all for channel 0 count as 1. The schedule's tables are not listed, so a profile
// without them still passes.
const RequiredTable kRequiredTables[] = {
    {"tb_control", "SELECT count(DISTINCT channel) FROM tb_control WHERE channel BETWEEN 0 AND 3",
     4},
    {"tb_logger", nullptr, 0},
    {"tb_shader", "SELECT count(*) FROM tb_shader", kTechniqueCount},
    {"tb_language", "SELECT count(*) FROM tb_language", kLanguageCount},
    {"tb_ticker", "SELECT count(*) FROM tb_ticker", 1},
    {"tb_others", "SELECT count(*) FROM tb_others", 1},
    {"tb_switch", "SELECT count(DISTINCT key) FROM tb_switch WHERE key BETWEEN 0 AND 3", 4},
};

} // namespace

std::string SchemaProblem(Database& db) {
    Table rows;
    for (const auto& required : kRequiredTables) {
        // Existence is checked first, so that a missing table is reported as missing and not as a
        // failed count.
        if (db.GetTable(FormatString("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                     "AND name = '%s'",
                                     required.table),
                        rows) != 0)
            return "its tables cannot be read (" + db.LastError() + ")";
        if (rows.Number(0, 0) == 0)
            return FormatString("the table %s is missing", required.table);
        if (required.count == nullptr)
            continue;
        if (db.GetTable(required.count, rows) != 0)
            return FormatString("the table %s cannot be read (%s)", required.table,
                                db.LastError().c_str());
        // The number is a minimum, so extra rows pass. If tb_switch lacks key 2, the count is 3
        // and the text says it holds 3 of its 4 required rows.
        if (const long long got = rows.Number(0, 0); got < required.needed)
            return FormatString("the table %s holds %lld of its %d required rows", required.table,
                                got, required.needed);
    }
    return {};
}
