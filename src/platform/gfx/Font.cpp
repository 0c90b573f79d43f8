// Fonts: line layout along the baseline and inside rectangles, glyphs from the atlas into the
// sprite.
#include "platform/gfx/Font.h"

#include <cmath>

#include "platform/gfx/Device.h"
#include "platform/gfx/TextLayout.h"
#include "platform/gfx/TextSprite.h"
#include "platform/gfx/Utf8.h"

namespace gfx {

// Lays out UTF-8 text and turns it into sprite quads: each code point goes to the atlas, which
// rasterises it on first use, and a glyph with a bitmap becomes one quad. The rectangle overload
// splits the text into lines and hands each to the baseline overload. Measuring uses the same
// glyph advances as drawing, so widths agree. The atlas keeps a reference to the faces, so they
// must outlive it. Drawing needs the atlas texture, present from OnResetDevice until OnLostDevice.
Font::Font(std::unique_ptr<FontFaces> faces, int height)
    : faces_(std::move(faces)), atlas_(*faces_), height_(height) {
    // The cell's share above the baseline, from the design metrics: the scaled, rounded ones can
    // add up to a pixel more than the cell.
    const FT_Face primary = faces_->Primary().face.get();
    const double span = static_cast<double>(primary->ascender) - primary->descender;
    // With ascender 1500, descender -500 and height 20 the ascent is 20 * 1500 / 2000 = 15. A span
    // of 0 falls back to the scaled ascender, which is in 1/64 pixel; adding 32 before the shift
    // rounds it to the nearest pixel.
    ascent_ = span > 0 ? static_cast<int>(std::lround(height * primary->ascender / span))
                       : static_cast<int>((primary->size->metrics.ascender + 32) >> 6);
}

HRESULT Font::Create(Device& device, std::string_view faceName, int height, int weight, bool italic,
                     std::unique_ptr<Font>* out, std::string* error, std::string_view language) {
    if (out == nullptr || error == nullptr || height <= 0) {
        return D3DERR_INVALIDCALL;
    }
    // Cleared first, so that a failure from here on leaves *out null.
    out->reset();
    if (device.IsLost()) {
        return D3DERR_DEVICELOST;
    }
    std::unique_ptr<FontFaces> faces;
    HRESULT hr = FontFaces::Open(faceName, height, weight, italic, language, &faces, error);
    if (FAILED(hr)) {
        return hr;
    }
    std::unique_ptr<Font> font(new Font(std::move(faces), height));
    hr = font->OnResetDevice();
    if (SUCCEEDED(hr)) {
        *out = std::move(font);
    }
    return hr;
}

HRESULT Font::DrawText(TextSprite* sprite, std::string_view utf8, int x, int y, Color color,
                       int* width) {
    if (sprite == nullptr || atlas_.Texture() == 0) {
        return D3DERR_INVALIDCALL;
    }
    int pen = x;
    const int baseline = y + ascent_;
    for (std::size_t at = 0; at < utf8.size();) {
        const Glyph* glyph = atlas_.Find(NextCodePoint(utf8, &at));
        // The pen stays where it is, just as Advance counts 0 for the same code point.
        if (glyph == nullptr) {
            continue;
        }
        if (glyph->width > 0) {
            const auto left = static_cast<float>(pen + glyph->left);
            const auto top = static_cast<float>(baseline - glyph->top);
            const auto u = static_cast<float>(glyph->atlasX);
            const auto v = static_cast<float>(glyph->atlasY);
            const TextSprite::Quad quad{left,
                                        top,
                                        left + static_cast<float>(glyph->width),
                                        top + static_cast<float>(glyph->height),
                                        u,
                                        v,
                                        u + static_cast<float>(glyph->width),
                                        v + static_cast<float>(glyph->height),
                                        color};
            const HRESULT hr = sprite->Add(atlas_.Texture(), GlyphAtlas::kSize, quad);
            if (FAILED(hr)) {
                return hr;
            }
        }
        pen += glyph->advance;
    }
    if (width != nullptr) {
        *width = pen - x;
    }
    return S_OK;
}

HRESULT Font::DrawText(TextSprite* sprite, std::string_view utf8, const Rect& rect, unsigned format,
                       Color color) {
    if (sprite == nullptr || atlas_.Texture() == 0) {
        return D3DERR_INVALIDCALL;
    }
    const bool wordBreak = (format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0;
    const int maxWidth = rect.Width();
    auto lineAt = [&](std::size_t at) {
        if ((format & DT_SINGLELINE) == 0) {
            return NextLine(*this, utf8, at, maxWidth, wordBreak);
        }
        return TextLine{at, utf8.size(), utf8.size(), MeasureWidth(utf8.substr(at))};
    };
    int lines = 0;
    // The line count is needed before the first line can be placed vertically, so the layout runs
    // once here and again while drawing.
    for (std::size_t at = 0; at < utf8.size(); at = lineAt(at).next) {
        ++lines;
    }
    int y = rect.top;
    if ((format & DT_VCENTER) != 0) {
        // Three lines of 20 in a rectangle 100 high with its top at 10 start at 10 + (100 - 60) /
        // 2 = 30. Too many lines give a negative offset, so the text sticks out at both ends.
        y += (rect.Height() - lines * height_) / 2;
    } else if ((format & DT_BOTTOM) != 0) {
        y = rect.bottom - lines * height_;
    }
    const std::optional<Rect> outerClip = sprite->GetClip();
    if ((format & DT_NOCLIP) == 0) {
        sprite->SetClip(outerClip ? Intersect(*outerClip, rect) : rect);
    }
    HRESULT hr = S_OK;
    for (std::size_t at = 0; at < utf8.size() && SUCCEEDED(hr); y += height_) {
        const TextLine line = lineAt(at);
        int x = rect.left;
        if ((format & DT_CENTER) != 0) {
            x += (maxWidth - line.width) / 2;
        } else if ((format & DT_RIGHT) != 0) {
            x = rect.right - line.width;
        }
        hr = DrawText(sprite, utf8.substr(line.begin, line.end - line.begin), x, y, color);
        at = line.next;
    }
    // Reached after a failed line too, so the caller's clip comes back either way.
    sprite->SetClip(outerClip);
    return hr;
}

// Measuring rasterises glyphs that are not in the atlas yet; while the texture is released every
// advance is 0.
int Font::MeasureWidth(std::string_view utf8) {
    int width = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        width += Advance(NextCodePoint(utf8, &at));
    }
    return width;
}

int Font::Advance(char32_t codePoint) {
    const Glyph* glyph = atlas_.Find(codePoint);
    return glyph != nullptr ? glyph->advance : 0;
}

// Bypasses the atlas, so it works while the device is lost, though it may load a fallback face.
// The string belongs to that face and lives as long as this font.
const std::string& Font::FamilyFor(char32_t codePoint) {
    FT_UInt index = 0;
    return faces_->FaceFor(codePoint, &index).family;
}

// The faces stay loaded, so after OnResetDevice glyphs are simply rasterised again on use.
void Font::OnLostDevice() {
    atlas_.Release();
}

HRESULT Font::OnResetDevice() {
    return atlas_.Create();
}

} // namespace gfx
