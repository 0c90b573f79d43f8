// The date line: one formatted line into a buffer on the stack, drawn through the text helper.
#include "panel/DateTime.h"

#include <cstdio>
#include <utility>

#include "platform/gfx/TextHelper.h"

namespace {

// By day of the week, Sunday first; the Wednesday entry reads "WEN".
constexpr const char* kWeekdays[7] = {"SUN", "MON", "TUE", "WEN", "THU", "FRI", "SAT"};
constexpr int kDateLineHeight = 36;

std::tm SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

LocalTimeSource g_localTime = SystemLocalTime;

} // namespace

void SetLocalTimeSource(LocalTimeSource source) {
    g_localTime = source ? std::move(source) : SystemLocalTime;
}

void FormatDateTime(const std::tm& time, char* buffer, std::size_t size) {
    const int weekday = (time.tm_wday % 7 + 7) % 7;
    std::snprintf(buffer, size, "%s %d/%02d/%02d %02d:%02d:%02d", kWeekdays[weekday],
                  time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min,
                  time.tm_sec);
}

void DrawDateTime(gfx::Font* font, gfx::TextSprite* sprite) {
    char line[64];
    FormatDateTime(g_localTime(), line, sizeof line);
    gfx::TextHelper text(font, sprite, kDateLineHeight);
    text.Begin();
    text.SetForegroundColor(1.0f, 0.5f, 0.0f, 1.0f);
    text.SetInsertionPos(6, 0);
    text.DrawTextLine(line);
    text.End();
}
