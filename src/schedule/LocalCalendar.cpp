// The zone's offsets are sampled hourly over the stretch and each change is narrowed to its
// second, so every conversion after that is arithmetic: evaluating many rules costs no calls into
// the C library's time zone code.
#include "schedule/LocalCalendar.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// Turns instants into local days and times of day, and wall times back into instants. The
// constructor asks the C library for the zone's offsets and keeps them in spans_, in time order
// and with at least one span; the other methods only read it. Adding the offset to an instant
// gives the wall clock as plain seconds, which are then split into day and second of day.
constexpr long kDay = 86400;

long ZoneOffset(long long instant) {
    const std::time_t t = static_cast<std::time_t>(instant);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr)
        return 0;
    return local.tm_gmtoff;
}

// Rounds toward minus infinity where C++ division rounds toward zero, so wall times before 1970
// fall on the right day: -1 / 86400 is 0 with a remainder and becomes day -1.
long FloorDiv(long long a, long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<long>(q);
}

} // namespace

// Counts years from March, so the leap day comes last and the month lengths follow one formula.
// For 1970-01-01 the year becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
// 135080 - 719468 gives 0.
long DaysFromCivil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yoe = year - era * 400;
    const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long days, int& year, int& month, int& day) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int IsoWeekday(long days) {
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((days % 7) + 7 + 3) % 7) + 1;
}

LocalCalendar::LocalCalendar(double from, double to) {
    constexpr long long kStep = 3600;
    long long t = static_cast<long long>(std::floor(from));
    const long long end = static_cast<long long>(std::ceil(to));
    long offset = ZoneOffset(t);
    spans_.push_back({static_cast<double>(t), offset});
    for (long long next = t + kStep; t < end; t = next, next += kStep) {
        const long nextOffset = ZoneOffset(next);
        if (nextOffset == offset)
            continue;
        // The change lies in (t, next]: narrowed to its first second.
        long long low = t, high = next;
        // low keeps the old offset and high does not, so high ends as the first second of the new
        // one.
        while (high - low > 1) {
            const long long middle = low + (high - low) / 2;
            (ZoneOffset(middle) == offset ? low : high) = middle;
        }
        spans_.push_back({static_cast<double>(high), nextOffset});
        offset = nextOffset;
    }
}

long LocalCalendar::OffsetAt(double instant) const {
    long offset = spans_.front().offset;
    for (const Span& span : spans_) {
        if (span.from > instant)
            break;
        offset = span.offset;
    }
    return offset;
}

long LocalCalendar::DayOf(double instant) const {
    const long long wall = static_cast<long long>(std::floor(instant)) + OffsetAt(instant);
    return FloorDiv(wall, kDay);
}

int LocalCalendar::SecondOfDay(double instant) const {
    const long long wall = static_cast<long long>(std::floor(instant)) + OffsetAt(instant);
    return static_cast<int>(wall - static_cast<long long>(FloorDiv(wall, kDay)) * kDay);
}

// Tries the wall time with the offset of one span after another. If 3600 becomes 7200 at 01:00
// UTC, 02:30 gives 01:30 UTC in the first span, which is too late, and 00:30 in the second, which
// is too early, so the jump at 01:00 is returned.
double LocalCalendar::FirstReach(long day, long secondOfDay) const {
    const double wall = static_cast<double>(day) * kDay + static_cast<double>(secondOfDay);
    // The earliest span in which the wall time exists.
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        const double instant = wall - static_cast<double>(spans_[i].offset);
        const bool afterStart = i == 0 || instant >= spans_[i].from;
        // The first and last spans are open-ended, so a time outside the sampled stretch still
        // gets an answer.
        const bool beforeEnd = i + 1 == spans_.size() || instant < spans_[i + 1].from;
        if (afterStart && beforeEnd)
            return instant;
        // Skipped by a jump forward: reached as the clocks jump.
        if (!afterStart && i > 0 &&
            wall - static_cast<double>(spans_[i - 1].offset) >= spans_[i].from)
            return spans_[i].from;
    }
    return wall - static_cast<double>(spans_.back().offset);
}

void LocalCalendar::Format(double instant, char* text, unsigned size) const {
    int year = 0, month = 0, day = 0;
    CivilFromDays(DayOf(instant), year, month, day);
    const int second = SecondOfDay(instant);
    std::snprintf(text, size, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, second / 3600,
                  second / 60 % 60, second % 60);
}
