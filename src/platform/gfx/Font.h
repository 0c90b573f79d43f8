// A font by face name, cell height and weight, as D3DX fonts are made: fontconfig picks the
// installed face ("Arial" -> Liberation Sans and the like), FreeType rasterises glyphs into the
// font's atlas, faces ranked after it supply glyphs it lacks. Text is UTF-8 and drawn through a
// TextSprite. Window thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx/FontFaces.h"
#include "platform/gfx/GlyphAtlas.h"
#include "platform/gfx/Types.h"
#include "platform/result.h"

namespace gfx {

class Device;
class TextSprite;

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

class Font {
public:
    // height: the cell height in pixels (ascent plus descent); weight as FW_NORMAL / FW_BOLD;
    // language: the tag whose glyph shapes to prefer (FontFaces::Open). On failure *error says
    // why.
    static HRESULT Create(Device& device, std::string_view faceName, int height, int weight,
                          bool italic, std::unique_ptr<Font>* out, std::string* error,
                          std::string_view language = {});
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Draws one line with the top of its cell at (x, y), without clipping, into the sprite's
    // batch. *width (when given) receives the line's advance width in pixels.
    HRESULT DrawText(TextSprite* sprite, std::string_view utf8, int x, int y, Color color,
                     int* width = nullptr);
    // Draws text inside rect as format says (DT_LEFT, DT_CENTER or DT_RIGHT; DT_TOP, DT_VCENTER
    // or DT_BOTTOM; DT_WORDBREAK; DT_SINGLELINE; DT_NOCLIP), one font height a line: lines end at
    // line feeds (not with DT_SINGLELINE) and, with DT_WORDBREAK, where the next word would cross
    // the right edge (TextLayout.h). Cut to rect (and to the sprite's clip) unless DT_NOCLIP.
    HRESULT DrawText(TextSprite* sprite, std::string_view utf8, const Rect& rect, unsigned format,
                     Color color);
    int MeasureWidth(std::string_view utf8);
    // The pen advance of one code point, pixels (0 when it cannot be drawn).
    int Advance(char32_t codePoint);
    int GetHeight() const { return height_; }
    int GetAscent() const { return ascent_; }
    // The family of the face that draws this code point (fallbacks included).
    const std::string& FamilyFor(char32_t codePoint);

    void OnLostDevice();
    HRESULT OnResetDevice();

private:
    Font(std::unique_ptr<FontFaces> faces, int height);

    std::unique_ptr<FontFaces> faces_;
    GlyphAtlas atlas_;
    int height_;
    int ascent_ = 0;
};

} // namespace gfx
