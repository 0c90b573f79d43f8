// The date line: the weekday table with its "WEN", two-digit padding, and the line drawn in orange
// at the top left from the injected time source.
#include "panel/DateTime.h"

#include <string>

#include "OverlayFixtures.h"
#include "platform/gfx/TextSprite.h"

namespace {

using namespace overlaytest;

// std::tm counts years from 1900 and months from 0, so 2008 and 3 are stored as 108 and 2. The
// weekday (0 is Sunday) is taken as given and not worked out from the date, so a caller has to
// pass the one that matches.
std::tm LocalTime(int year, int month, int day, int weekday, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_wday = weekday;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

std::string Line(const std::tm& t) {
    char line[64];
    FormatDateTime(t, line, sizeof line);
    return line;
}

TEST(DateTime, FormatPadsToTwoDigitsAndNamesTheWeekday) {
    struct Row {
        std::tm time;
        const char* line;
    };
    const Row rows[] = {
        {LocalTime(2008, 3, 5, 3, 9, 7, 3), "WEN 2008/03/05 09:07:03"},
        {LocalTime(1999, 12, 31, 5, 23, 59, 59), "FRI 1999/12/31 23:59:59"},
        {LocalTime(2024, 1, 1, 1, 0, 0, 0), "MON 2024/01/01 00:00:00"},
        {LocalTime(2038, 1, 19, 2, 3, 14, 8), "TUE 2038/01/19 03:14:08"},
        {LocalTime(2010, 7, 1, 4, 12, 30, 0), "THU 2010/07/01 12:30:00"},
        {LocalTime(2016, 2, 29, 0, 18, 5, 9), "SUN 2016/02/29 18:05:09"},
        {LocalTime(2020, 8, 15, 6, 6, 6, 6), "SAT 2020/08/15 06:06:06"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Line(row.time), row.line);
    // Eight bytes hold seven characters and the terminator, so the line stops inside the year.
    char small[8];
    FormatDateTime(rows[0].time, small, sizeof small);
    EXPECT_STREQ(small, "WEN 200") << "cut to the buffer";
}

using DateTimeDrawing = OverlayTest;

TEST_F(DateTimeDrawing, DrawsTheInjectedTimeInOrangeAtTheTopLeft) {
    int asked = 0;
    // The source refers to a local variable, so it has to be taken out again before the test
    // returns.
    SetLocalTimeSource([&] {
        ++asked;
        return LocalTime(2008, 3, 5, 3, 9, 7, 3);
    });
    const Picture line = Draw([&] { DrawDateTime(font2_.get(), sprite_.get()); });
    SetLocalTimeSource(nullptr);
    // One call serves the whole line, so its date and its time belong to the same instant.
    EXPECT_EQ(asked, 1);
    // The same font and sprite draw the known text directly, so a pixel-for-pixel comparison also
    // fixes the start at x = 6 and the colour.
    const Picture expected = Draw([&] {
        sprite_->Begin(gfx::SPRITE_ALPHABLEND);
        font2_->DrawText(sprite_.get(), "WEN 2008/03/05 09:07:03", 6, 0, 0xFFFF8000u);
        sprite_->End();
    });
    EXPECT_TRUE(line.pixels == expected.pixels);
    // Two black pictures would be equal as well, so this demands pixels in the full text colour.
    EXPECT_GT(Count(line, [](std::uint32_t c) { return c == 0xFFFF8000u; }), 100);
    EXPECT_EQ(Count(line, Lit, 0, 36, line.width, line.height), 0) << "one line from the top";
    EXPECT_EQ(Count(line, Lit, 0, 0, 6, line.height), 0) << "nothing left of x = 6";
}

} // namespace
