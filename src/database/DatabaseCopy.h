// Whole-database copies between a file and a Database, without knowing the schema: the schema
// texts of the source's sqlite_master are replayed, then every table's rows move with one
// INSERT ... SELECT through an attached database. Also FileNameOf. Window thread only.
#pragma once

#include <string>

#include "database/Database.h"

// Where a copy's statements go, how many of them failed, and why the first one did.
struct CopyTarget {
    Database* database = nullptr;
    int failedStatements = 0;
    std::string firstError;
};

struct CopyOptions {
    // The destination is a fresh scratch file that is thrown away unless the whole copy
    // succeeds: it needs no journal and no flush of its own.
    bool scratchDestination = false;
    int* failedStatements = nullptr; // receives the number of statements that failed
    std::string* error = nullptr;    // why the file could not be opened, or the first failure
};

// Copies the file's schema and rows into target, which must be empty. The file is opened for
// writing where it may be, so that SQLite can first roll back a change a crash left half done.
// False when the file cannot be opened or its schema cannot be read (not a database, damaged,
// or a half-done change that cannot be rolled back); error then receives why.
bool LoadDatabaseFile(const std::string& path, Database& target, int* failedStatements = nullptr,
                      std::string* error = nullptr);
// Copies the source's schema and rows into the file, which must be new or empty. False when the
// file cannot be opened. Failing statements are skipped and counted.
bool SaveDatabaseFile(const std::string& path, Database& source, const CopyOptions& options = {});

// The file-name part of a path: what follows the last '/' or '\' (and a drive such as "C:").
std::string FileNameOf(const std::string& path);

// sqlite3_exec callbacks; argument is a CopyTarget. They always return 0 so the query goes on.
int RunStatements(void* target, int columns, char** values, char** names) noexcept;
int CopyTableIn(void* target, int columns, char** values, char** names) noexcept;
int CopyTableOut(void* source, int columns, char** values, char** names) noexcept;
