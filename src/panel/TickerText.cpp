// The ticker text's length limit, apart from the drawing so it is read without a font or a device.
#include "panel/Ticker.h"

#include "platform/gfx/Utf8.h"

std::string TickerText(std::string_view utf8) {
    std::size_t units = 0;
    std::size_t kept = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        units += gfx::NextCodePoint(utf8, &at) >= 0x10000 ? 2 : 1;
        if (units > kTickerTextUnits)
            break;
        kept = at;
    }
    return std::string(utf8.substr(0, kept));
}
