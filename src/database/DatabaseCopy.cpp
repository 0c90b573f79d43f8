// The two copies and their callbacks. Internal objects (sqlite_sequence and the like) are created
// by SQLite itself and cannot be created by their stored text, so the replay skips them; their
// rows are still copied.
#include "database/DatabaseCopy.h"

#include <sqlite3.h>

namespace {

// Copies a database in two stages: schema first, because the rows need their tables, then rows. In
// each stage a query lists the work, and its callback runs one piece per result row on the
// connection held in a CopyTarget, which also gathers the failures. For the rows, the connection
// passed in by the caller attaches the file, as app when loading and app2 when saving, the names
// that CopyTableIn and CopyTableOut write into their statements.
constexpr const char* kSchemaQuery =
    "SELECT sql FROM sqlite_master WHERE sql NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";
// sqlite_stat1 and its kind are rebuilt by ANALYZE, not copied; sqlite_sequence is data.
constexpr const char* kTablesQuery =
    "SELECT name FROM sqlite_master WHERE type='table' AND "
    "(name = 'sqlite_sequence' OR name NOT LIKE 'sqlite\\_%' ESCAPE '\\')";

// Inserting rows into an AUTOINCREMENT table already writes its sqlite_sequence row, so that
// table is emptied before its rows are copied, or every copy would add one more.
std::string EmptyIfSequence(const std::string& name, const std::string& qualified) {
    return name == "sqlite_sequence" ? "DELETE FROM " + qualified + ";" : std::string();
}

void Run(CopyTarget& target, const std::string& sql) {
    if (target.database->Execute(sql) == SQLITE_OK)
        return;
    // The error is read right after the failure, and only when the count was still 0, so later
    // failures raise the count but keep the first reason. A script that stops halfway counts once.
    if (target.failedStatements++ == 0)
        target.firstError = target.database->LastError();
}

void Report(std::string* out, const std::string& error) {
    if (out != nullptr)
        *out = error;
}

} // namespace

int RunStatements(void* target, int columns, char** values, char** /*names*/) noexcept {
    auto& copy = *static_cast<CopyTarget*>(target);
    // An exception must not pass through SQLite's C code, so it is counted as a failure here.
    try {
        for (int c = 0; c < columns; ++c)
            if (values[c] != nullptr)
                Run(copy, values[c]);
    } catch (...) {
        ++copy.failedStatements;
    }
    return 0;
}

int CopyTableIn(void* target, int columns, char** values, char** /*names*/) noexcept {
    auto& copy = *static_cast<CopyTarget*>(target);
    if (columns < 1 || values[0] == nullptr)
        return 0;
    try {
        // A table t gives INSERT INTO "t" SELECT * FROM app."t". The bare name means the target's
        // own table, and SELECT * fits because both tables come from the same CREATE text.
        const std::string table = SqlIdentifier(values[0]);
        Run(copy, EmptyIfSequence(values[0], table) + "INSERT INTO " + table +
                      " SELECT * FROM app." + table);
    } catch (...) {
        ++copy.failedStatements;
    }
    return 0;
}

int CopyTableOut(void* source, int columns, char** values, char** /*names*/) noexcept {
    auto& copy = *static_cast<CopyTarget*>(source);
    if (columns < 1 || values[0] == nullptr)
        return 0;
    try {
        const std::string table = SqlIdentifier(values[0]);
        Run(copy, EmptyIfSequence(values[0], "app2." + table) + "INSERT INTO app2." + table +
                      " SELECT * FROM " + table);
    } catch (...) {
        ++copy.failedStatements;
    }
    return 0;
}

bool LoadDatabaseFile(const std::string& path, Database& target, int* failedStatements,
                      std::string* error) {
    CopyTarget copy{&target, 0, {}};
    {
        // The block closes this connection before the target attaches the same file.
        Database file;
        if (file.OpenExisting(path) != SQLITE_OK) {
            Report(error, file.LastError());
            return false;
        }
        // SQLite reads the file only now, so a file that is no database can pass the open and fail
        // here.
        if (file.Query(kSchemaQuery, RunStatements, &copy) != SQLITE_OK) {
            Report(error, file.LastError());
            return false;
        }
    }
    // From here on the result is true and trouble shows only in the count; LoadWhole therefore
    // refuses any count above 0.
    Run(copy, "ATTACH " + SqlText(SqliteFileName(path)) + " AS app");
    if (target.Query(kTablesQuery, CopyTableIn, &copy) != SQLITE_OK)
        ++copy.failedStatements;
    Run(copy, "DETACH app");
    if (failedStatements != nullptr)
        *failedStatements = copy.failedStatements;
    Report(error, copy.firstError);
    return true;
}

bool SaveDatabaseFile(const std::string& path, Database& source, const CopyOptions& options) {
    Database file;
    if (file.Open(path) != SQLITE_OK) {
        Report(options.error, file.LastError());
        return false;
    }
    CopyTarget toFile{&file, 0, {}};
    if (options.scratchDestination)
        Run(toFile, "PRAGMA journal_mode = OFF;PRAGMA synchronous = OFF;BEGIN");
    if (source.Query(kSchemaQuery, RunStatements, &toFile) != SQLITE_OK)
        ++toFile.failedStatements;
    if (options.scratchDestination)
        Run(toFile, "COMMIT");
    // Closing follows COMMIT, since an open transaction would be lost, and precedes the ATTACH of
    // the same file.
    file.Close();

    // Count and first error carry over: 2 schema failures and 1 failed table report 3, with the
    // first schema error.
    CopyTarget fromSource{&source, toFile.failedStatements, toFile.firstError};
    Run(fromSource, "ATTACH " + SqlText(SqliteFileName(path)) + " AS app2");
    // These settings belong to a connection, so the attached file needs them again.
    if (options.scratchDestination)
        Run(fromSource, "PRAGMA app2.journal_mode = OFF;PRAGMA app2.synchronous = OFF");
    if (source.Query(kTablesQuery, CopyTableOut, &fromSource) != SQLITE_OK)
        ++fromSource.failedStatements;
    Run(fromSource, "DETACH app2");
    if (options.failedStatements != nullptr)
        *options.failedStatements = fromSource.failedStatements;
    Report(options.error, fromSource.firstError);
    return true;
}

std::string FileNameOf(const std::string& path) {
    std::string::size_type start = path.find_last_of("/\\");
    // "C:clip.avi" has no separator and starts at 2, giving "clip.avi"; "/a/b.mp4" has its last
    // one at 2 and starts at 3. A trailing separator gives an empty name.
    if (start == std::string::npos)
        start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    else
        ++start;
    return path.substr(start);
}
