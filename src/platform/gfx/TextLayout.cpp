// Line breaking by advance widths, one pass over the code points of a line.
#include "platform/gfx/TextLayout.h"

#include "platform/gfx/Font.h"
#include "platform/gfx/Utf8.h"

namespace gfx {

namespace {

// Scripts written without spaces between words: a line may break before or after any of them.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

} // namespace

TextLine NextLine(Font& font, std::string_view text, std::size_t at, int maxWidth, bool wordBreak) {
    TextLine line{at, at, at, 0};
    // The last place the line may end: its end, width and where the next line would start.
    bool haveBreak = false;
    TextLine atBreak = line;
    char32_t previous = 0;
    std::size_t pos = at;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t c = NextCodePoint(text, &pos);
        if (c == U'\n' || c == U'\r') {
            line.next = c == U'\r' && pos < text.size() && text[pos] == '\n' ? pos + 1 : pos;
            return line;
        }
        if (wordBreak && c == U' ') {
            // A run of spaces: the line may end before its first, the next start after its last.
            if (previous != U' ') {
                atBreak = line;
            }
            haveBreak = true;
            atBreak.next = pos;
            line.end = line.next = pos;
            line.width += font.Advance(c);
            previous = c;
            continue;
        }
        if (wordBreak && start > at && previous != U' ' &&
            (BreaksAnywhere(c) || BreaksAnywhere(previous))) {
            atBreak = line;
            atBreak.next = start;
            haveBreak = true;
        }
        const int advance = font.Advance(c);
        if (wordBreak && line.width + advance > maxWidth && start > at) {
            if (haveBreak && atBreak.end > at) {
                return atBreak;
            }
            if (haveBreak) {
                // Only spaces before this word: the word starts the next line.
                line.end = at;
                line.next = atBreak.next;
                line.width = 0;
                return line;
            }
            line.next = start;
            return line;
        }
        line.width += advance;
        line.end = line.next = pos;
        previous = c;
    }
    return line;
}

} // namespace gfx
