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
    // height: the cell height in pixels (ascent plus descent); weight as FW_NORMAL / FW_BOLD. On
    // failure *error says why.
    static HRESULT Create(Device& device, std::string_view faceName, int height, int weight,
                          bool italic, std::unique_ptr<Font>* out, std::string* error);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Draws one line with the top of its cell at (x, y), without clipping, into the sprite's
    // batch. *width (when given) receives the line's advance width in pixels.
    HRESULT DrawText(TextSprite* sprite, std::string_view utf8, int x, int y, Color color,
                     int* width = nullptr);
    int MeasureWidth(std::string_view utf8);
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
