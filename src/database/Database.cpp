// Database, Table and the quoting helpers on top of the SQLite C interface.
#include "database/Database.h"

#include <sqlite3.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/StringFormat.h"

// Wraps one SQLite connection and turns query results into text cells that outlive their
// statements. The open calls go through OpenWithFlags, which replaces the connection; Execute and
// Query hand whole scripts to sqlite3_exec, while ExecuteWithTexts and GetTable prepare statements
// themselves. Results are SQLite codes, with SQLITE_MISUSE for a missing connection, and LastError
// supplies the words. It describes the connection's latest failure, so read it before running
// anything else.
Database g_Database;

void ConnectionCloser::operator()(sqlite3* connection) const {
    sqlite3_close_v2(connection);
}

void StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

const char* Table::Cell(int row, int column) const {
    // Row 0 holds the column names and data starts at 1, so rowCount_ itself is a valid row: 2
    // data rows occupy rows 0 to 2.
    if (row < 0 || row > rowCount_ || column < 0 || column >= columnCount_)
        return nullptr;
    const auto& cell = cells_[static_cast<std::size_t>(row) * columnCount_ + column];
    return cell ? cell->c_str() : nullptr;
}

long long Table::Number(int row, int column) const {
    // Value tells NULL from text, but both NULL and a missing cell become 0 here. Parsing stops at
    // the first character that is not a digit, so "12.7" reads as 12.
    const char* text = Value(row, column);
    return text != nullptr ? std::strtoll(text, nullptr, 10) : 0;
}

int Database::Open(const std::string& path) {
    return OpenWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

int Database::OpenReadOnly(const std::string& path) {
    return OpenWithFlags(path, SQLITE_OPEN_READONLY);
}

int Database::OpenExisting(const std::string& path) {
    return OpenWithFlags(path, SQLITE_OPEN_READWRITE);
}

int Database::OpenWithFlags(const std::string& path, int flags) {
    Close();
    openError.clear();
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(SqliteFileName(path).c_str(), &handle, flags, nullptr);
    // SQLite usually hands back a handle even when opening fails. Owning it at once gets it
    // closed, and LastError can still ask it for the message.
    connection.reset(handle);
    if (rc != SQLITE_OK) {
        // Copy the message before the reset: afterwards LastError has no connection to ask and
        // returns this string.
        openError = LastError();
        connection.reset();
    }
    return rc;
}

int Database::Execute(const std::string& sql) {
    if (!connection)
        return SQLITE_MISUSE;
    return sqlite3_exec(connection.get(), sql.c_str(), nullptr, nullptr, nullptr);
}

int Database::ExecuteFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string sql = FormatStringV(format, args);
    va_end(args);
    return Execute(sql);
}

int Database::ExecuteWithText(const std::string& sql, const std::string& text) {
    return ExecuteWithTexts(sql, {text});
}

int Database::ExecuteWithTexts(const std::string& sql, const std::vector<std::string>& texts) {
    if (!connection)
        return SQLITE_MISUSE;
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(connection.get(), sql.c_str(), -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK)
        return rc;
    // SQLite numbers parameters from 1, hence i + 1. The explicit length keeps zero bytes inside a
    // text, and SQLITE_TRANSIENT makes SQLite take its own copy. More texts than parameters fails
    // with SQLITE_RANGE.
    for (std::size_t i = 0; i < texts.size() && rc == SQLITE_OK; ++i)
        rc = sqlite3_bind_text(statement.get(), static_cast<int>(i) + 1, texts[i].data(),
                               static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        return rc;
    // One step completes a plain write. A statement that returns rows stops at its first one,
    // which counts as success too.
    rc = sqlite3_step(statement.get());
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

int Database::Query(const std::string& sql, QueryCallback callback, void* argument) {
    if (!connection)
        return SQLITE_MISUSE;
    return sqlite3_exec(connection.get(), sql.c_str(), callback, argument, nullptr);
}

namespace {

// Appends every row of one prepared statement; the column names come once, from the first.
int CollectRows(sqlite3_stmt* statement, std::vector<std::optional<std::string>>& cells,
                int& rowCount, int& columnCount) {
    const int columns = sqlite3_column_count(statement);
    // A statement without result columns, such as an UPDATE, is just run and leaves the table's
    // shape alone.
    if (columns == 0)
        return sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    // The names are stored before stepping, so a query without rows still has a columnCount and
    // names, with rowCount 0.
    if (columnCount == 0) {
        columnCount = columns;
        for (int c = 0; c < columns; ++c)
            cells.emplace_back(sqlite3_column_name(statement, c));
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // Rows of a later statement with another width would break the shape: keep the first.
        if (columns != columnCount)
            continue;
        for (int c = 0; c < columns; ++c) {
            const auto* text = sqlite3_column_text(statement, c);
            if (text != nullptr)
                cells.emplace_back(reinterpret_cast<const char*>(text));
            else
                cells.emplace_back(std::nullopt);
        }
        ++rowCount;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

} // namespace

int Database::GetTable(const std::string& sql, Table& table) {
    FreeTable(table);
    if (!connection)
        return SQLITE_MISUSE;
    const char* next = sql.c_str();
    while (*next != '\0') {
        sqlite3_stmt* raw = nullptr;
        // The last argument moves next past the statement just compiled, which is how the loop
        // walks through a script and ends.
        int rc = sqlite3_prepare_v2(connection.get(), next, -1, &raw, &next);
        Statement statement(raw);
        if (rc != SQLITE_OK)
            return rc;
        // Preparing such text succeeds with a null statement, which must not reach CollectRows.
        if (!statement)
            continue; // blanks or a comment
        rc = CollectRows(statement.get(), table.cells_, table.rowCount_, table.columnCount_);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

void Database::FreeTable(Table& table) {
    table = Table();
}

int Database::Close() {
    connection.reset();
    return SQLITE_OK;
}

namespace {

// The errno of the file operation that failed: SQLite's unix layer keeps it with each file (the
// connection's own copy may be overwritten by the clean-up after the failure).
int SystemErrorOf(sqlite3* db) {
    // Index 0 is the main database, 1 the temporary one, and attached files follow; a null name
    // ends the loop. The first file with a nonzero errno wins.
    for (int i = 0; const char* name = sqlite3_db_name(db, i); ++i) {
        int error = 0;
        if (sqlite3_file_control(db, name, SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK &&
            error != 0)
            return error;
    }
    return sqlite3_system_errno(db);
}

} // namespace

std::string Database::LastError() const {
    if (!connection)
        return openError.empty() ? "no connection" : openError;
    // Text and code are taken before SystemErrorOf makes further SQLite calls, which may overwrite
    // them.
    std::string error = sqlite3_errmsg(connection.get());
    const int code = sqlite3_errcode(connection.get());
    if (code != SQLITE_IOERR && code != SQLITE_FULL && code != SQLITE_CANTOPEN)
        return error;
    if (const int systemError = SystemErrorOf(connection.get()); systemError != 0)
        error.append(" (").append(std::strerror(systemError)).append(")");
    return error;
}

namespace {

std::string Quoted(const std::string& text, char quote) {
    std::string out(1, quote);
    for (char ch : text) {
        out += ch;
        // Doubling keeps the quote from ending the literal: it's becomes 'it''s' with single
        // quotes.
        if (ch == quote)
            out += quote;
    }
    out += quote;
    return out;
}

} // namespace

std::string SqliteFileName(const std::string& path) {
    // Only a prefix at position 0 counts: "file:a" becomes "./file:a", the same file, while
    // ":memory:" and absolute paths pass unchanged.
    return path.rfind("file:", 0) == 0 ? "./" + path : path;
}

std::string SqlText(const std::string& text) {
    return Quoted(text, '\'');
}

std::string SqlIdentifier(const std::string& name) {
    return Quoted(name, '"');
}
