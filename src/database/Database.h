// The one connection wrapper every subsystem reaches the profile database through (g_Database
// holds the working database), the table query that returns rows as text, and the helpers that
// write text into statements safely. Window thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

struct ConnectionCloser {
    void operator()(sqlite3* connection) const;
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Result of a table query: (rowCount + 1) x columnCount texts, the column names first. A NULL
// value reads as a null pointer; a cell outside the table reads as a null pointer too.
class Table {
public:
    int rowCount() const { return rowCount_; }
    int columnCount() const { return columnCount_; }
    const char* Name(int column) const { return Cell(0, column); }
    const char* Value(int row, int column) const { return Cell(row + 1, column); }
    // Value as a number the way every reader converts it: text that is not a number is 0.
    long long Number(int row, int column) const;

private:
    friend class Database;
    const char* Cell(int row, int column) const;

    int rowCount_ = 0;
    int columnCount_ = 0;
    std::vector<std::optional<std::string>> cells_;
};

using QueryCallback = int (*)(void* argument, int columns, char** values, char** names);

class Database {
public:
    Database() = default;
    ~Database() { Close(); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // sqlite3_open of a UTF-8 path; ":memory:" gives an in-memory database. An earlier
    // connection of this object is closed first.
    int Open(const std::string& path);
    // Opens an existing file for reading only; never creates one.
    int OpenReadOnly(const std::string& path);
    // Opens an existing file for reading and writing (for reading only when the file is write
    // protected); never creates one. Writing lets SQLite roll back a change that a crash left
    // half done (a hot journal beside the file) before the first read.
    int OpenExisting(const std::string& path);
    // Runs one or more statements separated by ";" until the first that fails.
    int Execute(const std::string& sql);
    // Formats into a string that grows to fit (a statement is never cut), then Execute.
    int ExecuteFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Runs one statement whose one parameter (?) is bound to text, stored exactly as given.
    int ExecuteWithText(const std::string& sql, const std::string& text);
    // The same with one text for each parameter, in order.
    int ExecuteWithTexts(const std::string& sql, const std::vector<std::string>& texts);
    // Runs sql and calls callback once per result row (sqlite3_exec's callback form).
    int Query(const std::string& sql, QueryCallback callback, void* argument);
    // Every row of every statement in sql; on failure the table holds the rows read so far.
    int GetTable(const std::string& sql, Table& table);
    static void FreeTable(Table& table);
    int Close();

    bool IsOpen() const { return connection != nullptr; }
    sqlite3* Handle() const { return connection.get(); }
    // The last error text of this connection (of the failed open when there is none), with the
    // system's reason where a file operation failed, for messages.
    std::string LastError() const;

private:
    int OpenWithFlags(const std::string& path, int flags);

    Connection connection;
    std::string openError;
};

extern Database g_Database;

// The name to hand SQLite for a file path: a relative path that begins with "file:" would be read
// as a URI (this SQLite has URIs on), which could name another file or options.
std::string SqliteFileName(const std::string& path);
// 'text' with every single quote doubled: a text value in a statement.
std::string SqlText(const std::string& text);
// "name" with every double quote doubled: a table name taken from a database.
std::string SqlIdentifier(const std::string& name);
