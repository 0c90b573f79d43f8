// The schedule's rows: the rules (tb_schedule) and their ordered entries (tb_schedule_entry), with
// the CHECK constraints and triggers that refuse bad input when it is written; and the views over
// what the player resolved (v_schedule_now, v_schedule_week, v_schedule_problems), which live in
// the connection's temporary schema and read the live answer through SQL functions. A profile
// without the tables gets them, empty, and then behaves as before. Window thread only.
#pragma once

#include <functional>
#include <string>

class Database;

// Creates the two tables and their triggers where they are missing. False (error says why) when
// a statement failed; db is then unchanged by the failed statement.
bool CreateScheduleTables(Database& db, std::string* error = nullptr);

// The live answers behind the views: each returns a JSON array of row objects.
struct ScheduleViewSources {
    std::function<std::string()> now;
    std::function<std::string()> week;
    std::function<std::string()> problems;
};
void SetScheduleViewSources(ScheduleViewSources sources);

// Registers the views' functions on db and creates the temporary views, and the temporary
// triggers that count every change of the schedule's tables. False (error says why) on failure.
bool InstallScheduleViews(Database& db, std::string* error = nullptr);

// Changes of tb_schedule or tb_schedule_entry rows seen on a connection with the views installed,
// since the process started: a new count means the rules must be read again.
unsigned long ScheduleEditCount();
