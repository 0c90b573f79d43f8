// The text helper: lines through the font into the sprite's batch.
#include "platform/gfx/TextHelper.h"

#include "platform/gfx/Font.h"
#include "platform/gfx/TextSprite.h"

namespace gfx {

// Accepts lines only between a successful Begin and its End, and the destructor ends a batch left
// open, so leaving a scope early still closes it.
TextHelper::~TextHelper() {
    if (begun_) {
        End();
    }
}

HRESULT TextHelper::Begin() {
    if (sprite_ == nullptr || font_ == nullptr || begun_) {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT hr = sprite_->Begin(SPRITE_ALPHABLEND | SPRITE_SORT_TEXTURE);
    begun_ = SUCCEEDED(hr);
    return hr;
}

HRESULT TextHelper::DrawTextLine(std::string_view utf8) {
    if (!begun_) {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT hr = font_->DrawText(sprite_, utf8, x_, y_, color_);
    // Moves down even if drawing failed, so later lines keep their places.
    y_ += lineHeight_;
    return hr;
}

HRESULT TextHelper::End() {
    if (!begun_) {
        return D3DERR_INVALIDCALL;
    }
    begun_ = false;
    return sprite_->End();
}

} // namespace gfx
