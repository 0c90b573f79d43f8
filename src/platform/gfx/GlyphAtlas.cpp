// Glyph rasterisation with FreeType and row packing into the atlas texture.
#include "platform/gfx/GlyphAtlas.h"

#include FT_BITMAP_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <vector>

namespace gfx {

// Packs glyph bitmaps into one texture on demand and remembers where each went. Create makes the
// empty texture and does nothing if it exists; Find returns a stored glyph or rasterises, places
// and uploads a new one. Release forgets the glyphs and the packing position along with the
// texture, since stored coordinates mean nothing without it. Space is given back only as a whole,
// by Release.
HRESULT GlyphAtlas::Create() {
    if (texture_) {
        return S_OK;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    texture_.reset(name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const std::vector<unsigned char> zeros(static_cast<std::size_t>(kSize) * kSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return S_OK;
}

void GlyphAtlas::Release() {
    texture_.reset();
    glyphs_.clear();
    rowX_ = rowY_ = rowHeight_ = 0;
}

// Fills rows from left to right. A glyph 10 wide and 12 high in the empty atlas lands at (1, 1)
// and the next one starts at x 12; if 12 stays the tallest in the row, the row below starts at y
// 14.
bool GlyphAtlas::Place(int width, int height, int* x, int* y) {
    // One pixel of space around each glyph keeps neighbours out of filtered edges.
    if (rowX_ + width + 1 > kSize) {
        rowX_ = 0;
        rowY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (width + 1 > kSize || rowY_ + height + 1 > kSize) {
        return false;
    }
    *x = rowX_ + 1;
    *y = rowY_ + 1;
    rowX_ += width + 1;
    rowHeight_ = std::max(rowHeight_, height);
    return true;
}

const Glyph* GlyphAtlas::Find(char32_t codePoint) {
    auto found = glyphs_.find(codePoint);
    if (found != glyphs_.end()) {
        return &found->second;
    }
    if (!texture_) {
        return nullptr;
    }
    FT_UInt index = 0;
    FontFaces::Face& face = faces_.FaceFor(codePoint, &index);
    FT_Face ft = face.face.get();
    // Outlines are preferred; the second call accepts an embedded bitmap when the face offers no
    // outline for this glyph.
    if (FT_Load_Glyph(ft, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 &&
        FT_Load_Glyph(ft, index, FT_LOAD_DEFAULT) != 0) {
        return nullptr;
    }
    if (face.embolden && ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_GlyphSlot_Embolden(ft->glyph);
    }
    if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return nullptr;
    }
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    Glyph glyph;
    glyph.left = ft->glyph->bitmap_left;
    glyph.top = ft->glyph->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    // From 1/64 pixel to the nearest whole one: 611 gives 643 >> 6 = 10.
    glyph.advance = static_cast<int>((ft->glyph->advance.x + 32) >> 6);
    if (glyph.width > 0 && glyph.height > 0) {
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY ||
            !Place(glyph.width, glyph.height, &glyph.atlasX, &glyph.atlasY)) {
            return nullptr;
        }
        glBindTexture(GL_TEXTURE_2D, texture_.get());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // FreeType may pad its rows, so GL needs the row length; with 8-bit pixels the pitch in
        // bytes is also the length in pixels. It goes back to 0 below because later uploads share
        // the setting.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, bitmap.pitch);
        glTexSubImage2D(GL_TEXTURE_2D, 0, glyph.atlasX, glyph.atlasY, glyph.width, glyph.height,
                        GL_RED, GL_UNSIGNED_BYTE, bitmap.buffer);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // The map does not move its elements as it grows, so the pointer holds until Release.
    return &glyphs_.emplace(codePoint, glyph).first->second;
}

} // namespace gfx
