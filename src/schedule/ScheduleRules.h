// The schedule's rules as the resolution uses them, read from tb_schedule and tb_schedule_entry
// (a profile without the tables has none). Window thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

class Database;

enum class RuleMode { Loop, Once, Interrupt };

struct ScheduleEntry {
    std::string name;
    std::string path;
    int device = 0;
};

struct ScheduleRule {
    long long key = 0;
    std::string name;
    int channel = 0;
    unsigned weekdays = 0;        // bit d for ISO weekday d (1 Monday .. 7 Sunday)
    long from = 0;                // seconds since local midnight
    long to = 0;                  // earlier than from: the window ends the next day
    std::optional<long> firstDay; // days since 1970-01-01, local dates
    std::optional<long> lastDay;
    long long priority = 0;
    RuleMode mode = RuleMode::Loop;
    bool enabled = true;
    std::vector<ScheduleEntry> entries; // in key order
};

// The rules in key order, each with its entries. Rows the tables' checks would refuse (written
// before a check existed, or by another program) are left out.
std::vector<ScheduleRule> LoadScheduleRules(Database& db);

// "HH:MM" or "HH:MM:SS" as seconds since midnight; "YYYY-MM-DD" as days since 1970-01-01.
std::optional<long> ParseTimeOfDay(const char* text);
std::optional<long> ParseDate(const char* text);
const char* RuleModeName(RuleMode mode);
