// The wall clock behind the schedule and the date line: seconds since the epoch (UTC). The
// system's clock, unless --clock started it at another moment (it then advances with the
// application time) or a test installed its own. Window thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

using WallClock = std::function<double()>;
// Null restores the system's clock.
void SetWallClock(WallClock clock);
double WallNow();
// The wall clock reads instant at the application time 0 (the first frame) and advances with the
// application time (platform/framework/Framework.h).
void StartWallClockAt(double instant);
// "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS" of the local wall clock as an instant (a time the
// clocks skip is taken as the moment they jump); nothing when the text is not such a moment.
std::optional<double> ParseClockStart(const std::string& text);
