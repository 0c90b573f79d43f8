// Breaking text into lines for drawing inside a rectangle: at line feeds and, when asked, where a
// word would cross the right edge. Works on views into the caller's text and allocates nothing.
#pragma once

#include <cstddef>
#include <string_view>

namespace gfx {

class Font;

struct TextLine {
    std::size_t begin = 0; // bytes of the text that the line draws: [begin, end)
    std::size_t end = 0;
    std::size_t next = 0; // where the following line starts
    int width = 0;        // pixels
};

// The line that starts at byte `at`; it ends at a line feed, a carriage return or both. With
// wordBreak, a line ends before the word that would make it wider than maxWidth (the spaces at the
// break are dropped); text without spaces (Chinese, Japanese) breaks between any two of its
// characters, and a word wider than maxWidth alone breaks between characters too. A line always
// takes at least one character, so next > at while at < text.size().
TextLine NextLine(Font& font, std::string_view text, std::size_t at, int maxWidth, bool wordBreak);

} // namespace gfx
