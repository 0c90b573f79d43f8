// One font's rasterised glyphs packed in rows into a single-channel GL texture, rasterised on first
// use of a code point and kept, so steady text allocates nothing. Window thread only.
#pragma once

#include <unordered_map>

#include "platform/gfx/FontFaces.h"
#include "platform/gfx/GlObject.h"
#include "platform/result.h"

namespace gfx {

struct Glyph {
    int left = 0;  // pen to bitmap's left edge, pixels
    int top = 0;   // baseline to bitmap's top edge, pixels (up positive)
    int width = 0; // bitmap size; 0 for blanks
    int height = 0;
    int advance = 0; // pen advance, pixels
    int atlasX = 0;  // bitmap position in the atlas
    int atlasY = 0;
};

class GlyphAtlas {
public:
    static constexpr int kSize = 2048;

    explicit GlyphAtlas(FontFaces& faces) : faces_(faces) {}

    // The glyph of this code point, rasterised now if it is new. Null when the atlas is full.
    const Glyph* Find(char32_t codePoint);
    GLuint Texture() const { return texture_.get(); }

    HRESULT Create();
    void Release(); // the glyphs go with the texture; harmless when repeated

private:
    bool Place(int width, int height, int* x, int* y);

    FontFaces& faces_;
    GlTexture texture_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    int rowX_ = 0;
    int rowY_ = 0;
    int rowHeight_ = 0;
};

} // namespace gfx
