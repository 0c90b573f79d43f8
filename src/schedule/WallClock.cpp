// The clock is a function so that a test can step it; --clock follows the application time, so a
// run with --fixed-fps sees the same wall clock at the same frame every time.
#include "schedule/WallClock.h"

#include <chrono>

#include "platform/framework/Framework.h"
#include "schedule/LocalCalendar.h"
#include "schedule/ScheduleRules.h"

namespace {

WallClock g_clock;

double SystemNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace

void SetWallClock(WallClock clock) {
    g_clock = std::move(clock);
}

double WallNow() {
    return g_clock ? g_clock() : SystemNow();
}

void StartWallClockAt(double instant) {
    g_clock = [instant] { return instant + framework::GetTime(); };
}

std::optional<double> ParseClockStart(const std::string& text) {
    if (text.size() != 16 && text.size() != 19)
        return std::nullopt;
    if (text[10] != 'T')
        return std::nullopt;
    const auto day = ParseDate(text.substr(0, 10).c_str());
    const auto second = ParseTimeOfDay(text.substr(11).c_str());
    if (!day || !second)
        return std::nullopt;
    const double guess = static_cast<double>(*day) * 86400.0 + static_cast<double>(*second);
    const LocalCalendar calendar(guess - 2 * 86400.0, guess + 2 * 86400.0);
    return calendar.FirstReach(*day, *second);
}
