// When rules hold, without state: a rule's occurrence (one a day the rule applies to, from the
// first moment the wall clock reaches its start to the first moment after that it reaches its
// end), the order in which holding rules win (priority, then the later start, then the later
// rule), the next moment an answer can change, and the resolved timeline of a stretch of time.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "schedule/LocalCalendar.h"
#include "schedule/ScheduleRules.h"

struct Occurrence {
    double start = 0; // instants
    double end = 0;
};

// The occurrence of rule that starts on local day, if the rule applies to that day (weekday and
// date range; an overnight window belongs to the day it starts on).
std::optional<Occurrence> OccurrenceOnDay(const ScheduleRule& rule, const LocalCalendar& calendar,
                                          long day);
// The occurrence of an enabled rule that holds at instant, if any.
std::optional<Occurrence> HoldingOccurrence(const ScheduleRule& rule, const LocalCalendar& calendar,
                                            double instant);
// The first start or end of an occurrence of rule after instant, no later than limit.
double NextChange(const ScheduleRule& rule, const LocalCalendar& calendar, double instant,
                  double limit);

// A rule holding now, with its occurrence.
struct Holding {
    const ScheduleRule* rule = nullptr;
    Occurrence occurrence;
};
// True when a wins over b.
bool Wins(const Holding& a, const Holding& b);

// One stretch of the resolved timeline: rule null is the channel's own playlist.
struct TimelineSpan {
    double from = 0;
    double to = 0;
    int channel = 0;
    const ScheduleRule* rule = nullptr;
};
// The timeline of [from, to) per channel, in order of channel and time: the winning rule of each
// stretch between two changes, neighbours with the same rule joined. playable says whether a
// rule's entries can be played; rules that cannot are passed over.
std::vector<TimelineSpan> ResolveTimeline(const std::vector<ScheduleRule>& rules, double from,
                                          double to,
                                          const std::function<bool(const ScheduleRule&)>& playable);
