// Minutes and seconds from whole hundredths, so the seconds can never round up to 60.
#include "panel/TimeText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Far beyond any medium, and small enough that its hundredths fit a long long.
constexpr double kLongestSeconds = 1e15;

struct MinutesAndSeconds {
    long long minutes;
    double seconds;
};

MinutesAndSeconds Split(double seconds) {
    if (!(seconds > 0.0)) // negative, and NaN
        seconds = 0.0;
    const long long hundredths = std::llround(std::min(seconds, kLongestSeconds) * 100.0);
    return {hundredths / 6000, static_cast<double>(hundredths % 6000) / 100.0};
}

} // namespace

void FormatTimeText(double position, double duration, char* buffer, std::size_t size) {
    const MinutesAndSeconds p = Split(position);
    const MinutesAndSeconds d = Split(duration);
    std::snprintf(buffer, size, " %lld:%05.2f - %lld:%05.2f ", p.minutes, p.seconds, d.minutes,
                  d.seconds);
}
