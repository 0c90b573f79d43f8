// The schedule's tables, triggers and views. Times are "HH:MM" or "HH:MM:SS" texts of the local
// wall clock, dates "YYYY-MM-DD", weekdays a set of digits 1 (Monday) .. 7 (Sunday). Each CHECK
// compares with IS, so a value SQLite cannot read as a time or date fails instead of passing as
// NULL. The entry rows follow their rule on delete by a trigger, as foreign keys are off.
#include "database/ScheduleTables.h"

#include <sqlite3.h>

#include "database/Database.h"

namespace {

// The argument must be a string literal, as the pieces are joined at compile time. '08:30' passes:
// length 5, time() gives '08:30:00', and its first 5 characters equal the value. '8:30' fails on
// its length of 4, and '24:00' fails because it sorts after '24' as text.
#define TIME_CHECK(column)                                                                         \
    "CHECK (typeof(" column ") = 'text' AND length(" column ") IN (5, 8) AND " column              \
    " < '24' AND substr(time(" column "), 1, length(" column ")) IS " column ")"
// The '+0 days' modifier makes SQLite work the date out anew, so a day the month lacks comes back
// changed: '2023-02-30' becomes '2023-03-02', which differs from the stored text and is refused.
// NULL passes.
#define DATE_CHECK(column)                                                                         \
    "CHECK (" column " IS NULL OR (typeof(" column ") = 'text' AND date(" column                   \
    ", '+0 days') IS " column "))"

// IF NOT EXISTS leaves a table that is already in the profile with its old CHECKs, so an edit here
// reaches new tables only. For days, '135' passes and '108' fails on the 0 and the 8. The two
// times are compared through time(), so '08:00' and '08:00:00' count as equal and are refused,
// while a range such as 22:00 to 06:00 is accepted. Dates can be compared as plain text because
// year, month and day stand in that order.
constexpr const char* kCreateRules =
    "CREATE TABLE IF NOT EXISTS tb_schedule (key INTEGER PRIMARY KEY, "
    "name TEXT NOT NULL CHECK (typeof(name) = 'text' AND name <> ''), "
    "channel INTEGER NOT NULL CHECK (typeof(channel) = 'integer' AND channel BETWEEN 0 AND 3), "
    "days TEXT NOT NULL DEFAULT '1234567' "
    "CHECK (typeof(days) = 'text' AND days <> '' AND days NOT GLOB '*[^1-7]*'), "
    "time_from TEXT NOT NULL " TIME_CHECK(
        "time_from") ", "
                     "time_to TEXT NOT NULL " TIME_CHECK(
                         "time_to") ", "
                                    "date_from TEXT " DATE_CHECK(
                                        "date_from") ", "
                                                     "date_to TEXT " DATE_CHECK(
                                                         "date_to") ", "
                                                                    "priority INTEGER NOT NULL "
                                                                    "DEFAULT 0 CHECK "
                                                                    "(typeof(priority) = "
                                                                    "'integer'), "
                                                                    "mode TEXT NOT NULL DEFAULT "
                                                                    "'loop' CHECK (mode IN "
                                                                    "('loop', 'once', "
                                                                    "'interrupt')), "
                                                                    "enabled INTEGER NOT NULL "
                                                                    "DEFAULT 1 CHECK (enabled IN "
                                                                    "(0, 1)), "
                                                                    "CHECK (time(time_from) <> "
                                                                    "time(time_to)), "
                                                                    "CHECK (date_from IS NULL OR "
                                                                    "date_to IS NULL OR date_from "
                                                                    "<= date_to))";

#undef TIME_CHECK
#undef DATE_CHECK

// The rule column holds a tb_schedule key. The CHECK here tests only its type; that the rule
// exists is tested by the two triggers that follow.
constexpr const char* kCreateEntries =
    "CREATE TABLE IF NOT EXISTS tb_schedule_entry (key INTEGER PRIMARY KEY, "
    "rule INTEGER NOT NULL CHECK (typeof(rule) = 'integer'), name TEXT, "
    "path TEXT NOT NULL CHECK (typeof(path) = 'text' AND path <> ''), "
    "device INTEGER NOT NULL DEFAULT 0 CHECK (typeof(device) = 'integer' AND device >= 0))";

// A rule has to be inserted before its entries. ABORT undoes the whole failing statement, so an
// INSERT of several entries adds none when one of them names a missing rule.
constexpr const char* kCreateEntryRuleInsert =
    "CREATE TRIGGER IF NOT EXISTS schedule_entry_rule BEFORE INSERT ON tb_schedule_entry "
    "WHEN NOT EXISTS (SELECT 1 FROM tb_schedule WHERE key = new.rule) BEGIN "
    "SELECT RAISE(ABORT, 'tb_schedule_entry.rule names no rule of tb_schedule'); END";

// UPDATE OF rule limits this to statements that set the rule column, so changing an entry's path
// or name skips the lookup.
constexpr const char* kCreateEntryRuleUpdate =
    "CREATE TRIGGER IF NOT EXISTS schedule_entry_rule_update BEFORE UPDATE OF rule ON "
    "tb_schedule_entry WHEN NOT EXISTS (SELECT 1 FROM tb_schedule WHERE key = new.rule) BEGIN "
    "SELECT RAISE(ABORT, 'tb_schedule_entry.rule names no rule of tb_schedule'); END";

// Runs once for each deleted rule, so a DELETE over several rules clears the entries of each.
constexpr const char* kCreateRuleDelete =
    "CREATE TRIGGER IF NOT EXISTS schedule_rule_delete AFTER DELETE ON tb_schedule BEGIN "
    "DELETE FROM tb_schedule_entry WHERE rule = old.key; END";

// The views' columns, read from the JSON rows their function returns.
constexpr const char* kCreateViews =
    "CREATE TEMP VIEW IF NOT EXISTS v_schedule_now AS SELECT "
    "json_extract(value, '$.channel') AS channel, json_extract(value, '$.rule') AS rule, "
    "json_extract(value, '$.name') AS name, json_extract(value, '$.mode') AS mode, "
    "json_extract(value, '$.entry') AS entry, json_extract(value, '$.path') AS path, "
    "json_extract(value, '$.until') AS until, json_extract(value, '$.reason') AS reason "
    "FROM json_each(lumivex_schedule_now());"
    "CREATE TEMP VIEW IF NOT EXISTS v_schedule_week AS SELECT "
    "json_extract(value, '$.from') AS \"from\", json_extract(value, '$.to') AS \"to\", "
    "json_extract(value, '$.channel') AS channel, json_extract(value, '$.rule') AS rule, "
    "json_extract(value, '$.name') AS name FROM json_each(lumivex_schedule_week());"
    "CREATE TEMP VIEW IF NOT EXISTS v_schedule_problems AS SELECT "
    "json_extract(value, '$.rule') AS rule, json_extract(value, '$.name') AS name, "
    "json_extract(value, '$.channel') AS channel, json_extract(value, '$.reason') AS reason "
    "FROM json_each(lumivex_schedule_problems())";

// These are TEMP because they call a function that exists only on a connection where it was
// registered: stored in the profile file, they would make edits by other programs fail. They fire
// per row, also for entries that schedule_rule_delete removes, so deleting a rule with three
// entries adds 4 to the count.
constexpr const char* kEditTriggers[] = {
    "CREATE TEMP TRIGGER IF NOT EXISTS schedule_rule_inserted AFTER INSERT ON main.tb_schedule "
    "BEGIN SELECT lumivex_schedule_edited(); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS schedule_rule_updated AFTER UPDATE ON main.tb_schedule "
    "BEGIN SELECT lumivex_schedule_edited(); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS schedule_rule_deleted AFTER DELETE ON main.tb_schedule "
    "BEGIN SELECT lumivex_schedule_edited(); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS schedule_entry_inserted AFTER INSERT ON "
    "main.tb_schedule_entry BEGIN SELECT lumivex_schedule_edited(); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS schedule_entry_updated AFTER UPDATE ON "
    "main.tb_schedule_entry BEGIN SELECT lumivex_schedule_edited(); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS schedule_entry_deleted AFTER DELETE ON "
    "main.tb_schedule_entry BEGIN SELECT lumivex_schedule_edited(); END",
};

// One set for the whole process, read afresh at every call of the view functions.
ScheduleViewSources g_sources;
// Counts edited rows, not statements. It lives outside the database, so a rollback does not take
// it back.
unsigned long g_editCount = 0;

// Passing null for error is allowed; the reason is then dropped.
bool Run(Database& db, const char* sql, std::string* error) {
    if (db.Execute(sql) == SQLITE_OK)
        return true;
    if (error != nullptr)
        *error = db.LastError();
    return false;
}

// The JSON text of a source, '[]' while none is set. SQLite calls this on the window thread, in
// the middle of a statement: a source must not run statements of its own.
void ReturnRows(sqlite3_context* context, const std::function<std::string()>& source) {
    // No exception may leave this function, as the caller is SQLite's C code.
    try {
        const std::string rows = source ? source() : std::string("[]");
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because rows is
        // destroyed at the end of this block.
        sqlite3_result_text(context, rows.c_str(), static_cast<int>(rows.size()), SQLITE_TRANSIENT);
    } catch (...) {
        // Whatever was thrown, the statement reading the view fails with an out-of-memory error.
        sqlite3_result_error_nomem(context);
    }
}

void NowRows(sqlite3_context* context, int, sqlite3_value**) {
    ReturnRows(context, g_sources.now);
}
void WeekRows(sqlite3_context* context, int, sqlite3_value**) {
    ReturnRows(context, g_sources.week);
}
void ProblemRows(sqlite3_context* context, int, sqlite3_value**) {
    ReturnRows(context, g_sources.problems);
}
// Called by the edit triggers, which discard the NULL it returns; the increment is the whole
// effect.
void CountEdit(sqlite3_context* context, int, sqlite3_value**) {
    ++g_editCount;
    sqlite3_result_null(context);
}

} // namespace

// The order matters: a trigger can only be created on a table that exists. The first failure ends
// the loop and what was created before it stays, unless the caller has a transaction to roll back.
// Running it again is harmless, as each statement has IF NOT EXISTS.
bool CreateScheduleTables(Database& db, std::string* error) {
    for (const char* sql : {kCreateRules, kCreateEntries, kCreateEntryRuleInsert,
                            kCreateEntryRuleUpdate, kCreateRuleDelete})
        if (!Run(db, sql, error))
            return false;
    return true;
}

// Takes effect at the next read of a view, with no need to install the views again. A member left
// empty makes its view return no rows.
void SetScheduleViewSources(ScheduleViewSources sources) {
    g_sources = std::move(sources);
}

// Call this after CreateScheduleTables, since the edit triggers are attached to its tables.
// Functions, temp views and temp triggers belong to the connection and vanish with it, so a newly
// opened one needs this call again.
bool InstallScheduleViews(Database& db, std::string* error) {
    struct Function {
        const char* name;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    const Function functions[] = {{"lumivex_schedule_now", NowRows},
                                  {"lumivex_schedule_week", WeekRows},
                                  {"lumivex_schedule_problems", ProblemRows},
                                  {"lumivex_schedule_edited", CountEdit}};
    for (const auto& f : functions) {
        // SQLITE_DETERMINISTIC is not given, as the results change between calls and SQLite must
        // not treat them as constant. The 0 is the number of arguments. Registering a name again
        // replaces the function, but fails while a statement is running on the connection.
        if (sqlite3_create_function_v2(db.Handle(), f.name, 0, SQLITE_UTF8, nullptr, f.call,
                                       nullptr, nullptr, nullptr) != SQLITE_OK) {
            if (error != nullptr)
                *error = db.LastError();
            return false;
        }
    }
    if (!Run(db, kCreateViews, error))
        return false;
    for (const char* sql : kEditTriggers)
        if (!Run(db, sql, error))
            return false;
    return true;
}

// Meant for comparing with an earlier value: a difference means rows were touched through a
// connection with the edit triggers, even if the edit was rolled back or wrote the same values.
unsigned long ScheduleEditCount() {
    return g_editCount;
}
