// Lines of text at an insertion point that moves down one line height per line, all drawn in one
// sprite batch: begin, colour, insertion point, lines, end. Made on the stack for each drawing; it
// allocates nothing. Window thread only.
#pragma once

#include <string_view>

#include "platform/gfx/Types.h"
#include "platform/result.h"

namespace gfx {

class Font;
class TextSprite;

class TextHelper {
public:
    TextHelper(Font* font, TextSprite* sprite, int lineHeight)
        : font_(font), sprite_(sprite), lineHeight_(lineHeight) {}
    TextHelper(const TextHelper&) = delete;
    TextHelper& operator=(const TextHelper&) = delete;
    ~TextHelper();

    HRESULT Begin(); // the sprite begins with alpha blending
    void SetForegroundColor(Color color) { color_ = color; }
    void SetForegroundColor(float r, float g, float b, float a) {
        color_ = ColorFromFloats(r, g, b, a);
    }
    void SetInsertionPos(int x, int y) {
        x_ = x;
        y_ = y;
    }
    // One line at the insertion point, not clipped; then the insertion point moves down.
    HRESULT DrawTextLine(std::string_view utf8);
    HRESULT End(); // draws the batch

private:
    Font* font_;
    TextSprite* sprite_;
    int lineHeight_;
    Color color_ = 0xFFFFFFFFu;
    int x_ = 0;
    int y_ = 0;
    bool begun_ = false;
};

} // namespace gfx
