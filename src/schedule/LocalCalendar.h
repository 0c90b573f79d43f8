// The machine's local wall clock over a stretch of time: which local day and time of day an
// instant is, and the first instant at which the wall clock reaches a given day and time, with
// the zone's daylight-saving changes in that stretch found once (the TZ the process runs with).
// Instants are seconds since the epoch (UTC); days are counted from 1970-01-01.
#pragma once

#include <vector>

// Days since 1970-01-01 of a civil date, and back.
long DaysFromCivil(int year, int month, int day);
void CivilFromDays(long days, int& year, int& month, int& day);
// 1 Monday .. 7 Sunday.
int IsoWeekday(long days);

class LocalCalendar {
public:
    // Finds the zone's offsets over [from, to] (instants).
    LocalCalendar(double from, double to);

    long DayOf(double instant) const;
    // Seconds since the local midnight (0 .. 86399).
    int SecondOfDay(double instant) const;
    // The first instant at which the wall clock reads the day and time or later: a time the
    // clocks skip (spring forward) is reached when they jump; a time they show twice (fall
    // back) is reached the first time.
    double FirstReach(long day, long secondOfDay) const;
    // "YYYY-MM-DD HH:MM:SS" of the wall clock at instant.
    void Format(double instant, char* text, unsigned size) const;

private:
    struct Span {
        double from; // first instant with this offset
        long offset; // seconds east of UTC
    };
    long OffsetAt(double instant) const;
    std::vector<Span> spans_;
};
