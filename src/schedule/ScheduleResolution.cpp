// Occurrences are looked for on the day of the instant and the day before (an overnight window, or
// a window stretched by a clock change, reaches into the next day).
#include "schedule/ScheduleResolution.h"

#include <algorithm>

// Works out when a rule's daily window starts and ends as instants, and builds the answers about
// holding, changing and winning on that. OccurrenceOnDay is the base: HoldingOccurrence and
// NextChange call it for the days around an instant, and ResolveTimeline uses it to find change
// points and HoldingOccurrence with Wins to settle each stretch. Nothing is kept between calls,
// and the calendar passed in must cover the days looked at.
std::optional<Occurrence> OccurrenceOnDay(const ScheduleRule& rule, const LocalCalendar& calendar,
                                          long day) {
    if ((rule.weekdays & (1u << IsoWeekday(day))) == 0)
        return std::nullopt;
    if ((rule.firstDay && day < *rule.firstDay) || (rule.lastDay && day > *rule.lastDay))
        return std::nullopt;
    const double start = calendar.FirstReach(day, rule.from);
    // An end that is not later than the start falls on the next day: 79200 to 21600 (22:00 to
    // 06:00) ends at 06:00 on day + 1.
    const double end = calendar.FirstReach(rule.to > rule.from ? day : day + 1, rule.to);
    // A window that lies wholly in the hour the clocks skip does not exist that day.
    if (end <= start)
        return std::nullopt;
    return Occurrence{start, end};
}

std::optional<Occurrence> HoldingOccurrence(const ScheduleRule& rule, const LocalCalendar& calendar,
                                            double instant) {
    if (!rule.enabled)
        return std::nullopt;
    const long today = calendar.DayOf(instant);
    for (long day = today; day >= today - 1; --day) {
        const auto occurrence = OccurrenceOnDay(rule, calendar, day);
        if (occurrence && occurrence->start <= instant && instant < occurrence->end)
            return occurrence;
    }
    return std::nullopt;
}

double NextChange(const ScheduleRule& rule, const LocalCalendar& calendar, double instant,
                  double limit) {
    // limit caps the result and is also the answer for a disabled rule, so a caller can pass the
    // result for one rule as the limit for the next.
    double next = limit;
    if (!rule.enabled)
        return next;
    const long today = calendar.DayOf(instant);
    // Yesterday's window may still have its end ahead, and once today's is over the next start may
    // be tomorrow's.
    for (long day = today - 1; day <= today + 1; ++day) {
        const auto occurrence = OccurrenceOnDay(rule, calendar, day);
        if (!occurrence)
            continue;
        for (double point : {occurrence->start, occurrence->end})
            if (point > instant)
                next = std::min(next, point);
    }
    return next;
}

bool Wins(const Holding& a, const Holding& b) {
    if (a.rule->priority != b.rule->priority)
        return a.rule->priority > b.rule->priority;
    if (a.occurrence.start != b.occurrence.start)
        return a.occurrence.start > b.occurrence.start;
    // Keys settle a full tie, so the winner does not depend on the order in which rules are
    // compared.
    return a.rule->key > b.rule->key;
}

// Every start and end of an occurrence in the stretch is a change point; each stretch between two
// points is resolved at its start.
std::vector<TimelineSpan>
ResolveTimeline(const std::vector<ScheduleRule>& rules, double from, double to,
                const std::function<bool(const ScheduleRule&)>& playable) {
    // The margin covers the day before from, and windows that start on the day of to and end on
    // the day after.
    const LocalCalendar calendar(from - 2 * 86400.0, to + 2 * 86400.0);
    std::vector<TimelineSpan> spans;
    for (int channel = 0; channel < 4; ++channel) {
        std::vector<const ScheduleRule*> own;
        std::vector<double> points{from, to};
        for (const ScheduleRule& rule : rules) {
            if (rule.channel != channel || !rule.enabled || !playable(rule))
                continue;
            own.push_back(&rule);
            for (long day = calendar.DayOf(from) - 1; day <= calendar.DayOf(to); ++day)
                if (const auto occurrence = OccurrenceOnDay(rule, calendar, day))
                    for (double point : {occurrence->start, occurrence->end})
                        if (point > from && point < to)
                            points.push_back(point);
        }
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        // No window opens or closes between neighbouring points, so what holds at the first holds
        // up to the second. An empty stretch leaves one point after unique and yields no span.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            Holding best;
            for (const ScheduleRule* rule : own)
                if (const auto occurrence = HoldingOccurrence(*rule, calendar, points[i]))
                    if (const Holding candidate{rule, *occurrence};
                        best.rule == nullptr || Wins(candidate, best))
                        best = candidate;
            // The channel is compared too, as a null rule at the end of one channel would
            // otherwise merge with a null rule at the start of the next. The spans point into
            // rules, which must outlive them unchanged.
            if (!spans.empty() && spans.back().channel == channel && spans.back().rule == best.rule)
                spans.back().to = points[i + 1];
            else
                spans.push_back({points[i], points[i + 1], channel, best.rule});
        }
    }
    return spans;
}
