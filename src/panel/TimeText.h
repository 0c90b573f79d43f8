// The panel's time text: a channel's position and duration as minutes and seconds to the
// hundredth, " 1:15.50 - 2:10.25 ".
#pragma once

#include <cstddef>

// position and duration in seconds; each is rounded to the hundredth before it is split, so
// 119.996 s reads 2:00.00. Negative or unknown times read 0:00.00. Cut to size.
void FormatTimeText(double position, double duration, char* buffer, std::size_t size);
