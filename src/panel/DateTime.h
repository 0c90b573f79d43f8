// The date and time line at the top left while the panel is hidden: the local time, from a time
// source that tests replace, as "WEN 2008/03/05 09:07:03" in opaque orange. Window thread only.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>

namespace gfx {
class Font;
class TextSprite;
} // namespace gfx

// The local time now, broken down. Null restores the system's clock and time zone.
using LocalTimeSource = std::function<std::tm()>;
void SetLocalTimeSource(LocalTimeSource source);

// The line for time: weekday abbreviation, year, month, day, hour, minute, second. Cut to size.
void FormatDateTime(const std::tm& time, char* buffer, std::size_t size);
// The line for the time source's time at (6, 0).
void DrawDateTime(gfx::Font* font, gfx::TextSprite* sprite);
