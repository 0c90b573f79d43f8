// Two queries, the rules and then all entries in key order, matched by rule key.
#include "schedule/ScheduleRules.h"

#include <cstring>
#include <unordered_map>

#include "database/Database.h"
#include "schedule/LocalCalendar.h"

namespace {

// Reads the schedule tables into ScheduleRule values and turns their text columns into numbers.
// LoadScheduleRules parses a row column by column and drops the whole row when a required one does
// not parse, so later code can rely on channel, weekdays and times being in range. Entries come
// from a second query and are attached through a map from rule key to position in the result. The
// parsers accept fixed layouts and report bad text with an empty result or a zero mask.
bool Digits(const char* text, int count) {
    for (int i = 0; i < count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Does no checking of its own: callers run Digits over the same characters first.
int Number(const char* text, int count) {
    int n = 0;
    for (int i = 0; i < count; ++i)
        n = n * 10 + (text[i] - '0');
    return n;
}

std::optional<RuleMode> ParseMode(const char* text) {
    if (text == nullptr)
        return std::nullopt;
    if (std::strcmp(text, "loop") == 0)
        return RuleMode::Loop;
    if (std::strcmp(text, "once") == 0)
        return RuleMode::Once;
    if (std::strcmp(text, "interrupt") == 0)
        return RuleMode::Interrupt;
    return std::nullopt;
}

// "135" sets bits 1, 3 and 5, which is 42. One character outside 1 to 7 voids the whole text, and
// the resulting 0, like that of a NULL or empty column, makes the loader drop the rule.
unsigned ParseWeekdays(const char* text) {
    unsigned mask = 0;
    for (; text != nullptr && *text != '\0'; ++text) {
        if (*text < '1' || *text > '7')
            return 0;
        mask |= 1u << (*text - '0');
    }
    return mask;
}

// Optional columns: NULL is no bound, a text that is not a date leaves the rule out.
bool ParseBound(const char* text, std::optional<long>& day) {
    if (text == nullptr)
        return true;
    day = ParseDate(text);
    return day.has_value();
}

} // namespace

std::optional<long> ParseTimeOfDay(const char* text) {
    if (text == nullptr)
        return std::nullopt;
    const std::size_t length = std::strlen(text);
    // The length is tested first, so the fixed positions read after it lie inside the text.
    // "06:30:15" gives 21600 + 1800 + 15 = 23415.
    if ((length != 5 && length != 8) || !Digits(text, 2) || text[2] != ':' || !Digits(text + 3, 2))
        return std::nullopt;
    int second = 0;
    if (length == 8) {
        if (text[5] != ':' || !Digits(text + 6, 2))
            return std::nullopt;
        second = Number(text + 6, 2);
    }
    const int hour = Number(text, 2), minute = Number(text + 3, 2);
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return hour * 3600L + minute * 60L + second;
}

std::optional<long> ParseDate(const char* text) {
    if (text == nullptr || std::strlen(text) != 10 || !Digits(text, 4) || text[4] != '-' ||
        !Digits(text + 5, 2) || text[7] != '-' || !Digits(text + 8, 2))
        return std::nullopt;
    const int year = Number(text, 4), month = Number(text + 5, 2), day = Number(text + 8, 2);
    // The day count is turned back into a date to catch days that do not exist: 2023-02-30 counts
    // as 2023-03-02, which differs from the text and is refused.
    const long days = DaysFromCivil(year, month, day);
    int y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    if (y != year || m != month || d != day)
        return std::nullopt;
    return days;
}

const char* RuleModeName(RuleMode mode) {
    switch (mode) {
    case RuleMode::Loop:
        return "loop";
    case RuleMode::Once:
        return "once";
    case RuleMode::Interrupt:
        return "interrupt";
    }
    return "loop";
}

std::vector<ScheduleRule> LoadScheduleRules(Database& db) {
    std::vector<ScheduleRule> rules;
    Table rows;
    // If this query fails the result is empty; if the entry query below fails, the rules are
    // returned without entries.
    if (db.GetTable("SELECT key, name, channel, days, time_from, time_to, date_from, date_to, "
                    "priority, mode, enabled FROM tb_schedule ORDER BY key",
                    rows) != 0)
        return rules;
    std::unordered_map<long long, std::size_t> byKey;
    for (int r = 0; r < rows.rowCount(); ++r) {
        ScheduleRule rule;
        rule.key = rows.Number(r, 0);
        rule.name = rows.Value(r, 1) != nullptr ? rows.Value(r, 1) : "";
        rule.channel = static_cast<int>(rows.Number(r, 2));
        rule.weekdays = ParseWeekdays(rows.Value(r, 3));
        const auto from = ParseTimeOfDay(rows.Value(r, 4));
        const auto to = ParseTimeOfDay(rows.Value(r, 5));
        const auto mode = ParseMode(rows.Value(r, 9));
        // The channel is used as an index into four-element arrays elsewhere. Equal times are
        // refused because OccurrenceOnDay would take them for a window reaching to the same time
        // next day.
        if (rule.channel < 0 || rule.channel > 3 || rule.weekdays == 0 || !from || !to ||
            *from == *to || !mode || !ParseBound(rows.Value(r, 6), rule.firstDay) ||
            !ParseBound(rows.Value(r, 7), rule.lastDay))
            continue;
        rule.from = *from;
        rule.to = *to;
        rule.mode = *mode;
        rule.priority = rows.Number(r, 8);
        rule.enabled = rows.Number(r, 10) != 0;
        // Must come before push_back, while size() is still the position the rule will get.
        // Positions stay valid as the vector grows, which pointers would not.
        byKey.emplace(rule.key, rules.size());
        rules.push_back(std::move(rule));
    }
    if (db.GetTable("SELECT rule, name, path, device FROM tb_schedule_entry ORDER BY key", rows) !=
        0)
        return rules;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Entries whose rule was left out above, or that have no path, are dropped.
        const auto found = byKey.find(rows.Number(r, 0));
        if (found == byKey.end() || rows.Value(r, 2) == nullptr)
            continue;
        rules[found->second].entries.push_back({rows.Value(r, 1) != nullptr ? rows.Value(r, 1) : "",
                                                rows.Value(r, 2),
                                                static_cast<int>(rows.Number(r, 3))});
    }
    return rules;
}
