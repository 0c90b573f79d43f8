// The edit box's drawing: border pieces, the text scrolled to keep the caret in view, the
// selection, an input method's composition at the caret, and the blinking caret.
#include <algorithm>
#include <cmath>

#include <SDL2/SDL_keyboard.h>

#include "platform/gfx/Font.h"
#include "platform/gfx/Utf8.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/EditBox.h"

namespace gui {

namespace {

// Half of the blink cycle: caretTime_ wraps at twice this, so the caret shows from 0 to 0.53 s and
// is gone from 0.53 to 1.06 s.
constexpr float kBlinkSeconds = 0.53f;
constexpr int kSpacing = 4; // between the border and the text
constexpr unsigned kLine = gfx::DT_LEFT | gfx::DT_VCENTER | gfx::DT_SINGLELINE;

// from and to are byte offsets. A reversed range measures 0, which RenderWith needs when the
// selection ends left of the view.
int Width(gfx::Font& font, std::string_view text, std::size_t from, std::size_t to) {
    return from < to ? font.MeasureWidth(text.substr(from, to - from)) : 0;
}

} // namespace

void EditBox::UpdateRects() {
    Control::UpdateRects();
    const Rect& b = boundingBox_;
    const int w = border_;
    // The spacing applies to the sides only. A box from 0 to 200 with a border of 4 has its text
    // from 8 to 192.
    textRect_ = {b.left + w + kSpacing, b.top + w, b.right - w - kSpacing, b.bottom - w};
    // The order must follow the border elements: RenderWith draws piece i with the colours of
    // element 1 + i.
    borderRects_[0] = {b.left, b.top, b.left + w, b.top + w};
    borderRects_[1] = {b.left + w, b.top, b.right - w, b.top + w};
    borderRects_[2] = {b.right - w, b.top, b.right, b.top + w};
    borderRects_[3] = {b.left, b.top + w, b.left + w, b.bottom - w};
    borderRects_[4] = {b.right - w, b.top + w, b.right, b.bottom - w};
    borderRects_[5] = {b.left, b.bottom - w, b.left + w, b.bottom};
    borderRects_[6] = {b.left + w, b.bottom - w, b.right - w, b.bottom};
    borderRects_[7] = {b.right - w, b.bottom - w, b.right, b.bottom};
}

void EditBox::ScrollToCaret(int extraWidth) {
    gfx::Font* font = TextFont();
    // A caret left of the view pulls the view back to it. This comes before the font check, so the
    // view starts at or before the caret even without a font.
    firstVisible_ = std::min(firstVisible_, caret_);
    if (font == nullptr) {
        return;
    }
    // The 2 pixels held back are the width of the thin caret, so it still fits after text that
    // fills the room.
    const int room = std::max(1, textRect_.Width() - 2);
    // Drops whole code points from the left, never part of a UTF-8 sequence, until the text up to
    // the caret fits. With room for 100 pixels and 130 before the caret, three characters of 10
    // pixels go.
    while (firstVisible_ < caret_ &&
           Width(*font, text_, firstVisible_, caret_) + extraWidth > room) {
        std::size_t next = firstVisible_;
        gfx::NextCodePoint(text_, &next);
        firstVisible_ = next;
    }
}

void EditBox::UpdateInputRect(int compositionWidth) {
    // SDL keeps one input rectangle for the program, so a box without the focus must not overwrite
    // it.
    if (!hasFocus_) {
        return;
    }
    gfx::Font* font = TextFont();
    const int caretX =
        textRect_.left + (font != nullptr ? Width(*font, text_, firstVisible_, caret_) : 0);
    SDL_Rect rect{dialog_->WindowX(caretX + compositionWidth), dialog_->WindowY(textRect_.top), 1,
                  textRect_.Height()};
    SDL_SetTextInputRect(&rect);
}

void EditBox::Render(float elapsedTime) {
    RenderWith(elapsedTime, nullptr);
}

void EditBox::RenderWith(float elapsedTime, const Composition* composition) {
    if (!visible_) {
        return;
    }
    // Kept within one blink: a float that grew for months would lose the fractions.
    caretTime_ = std::fmod(caretTime_ + elapsedTime, 2 * kBlinkSeconds);
    const ControlState state = State();
    dialog_->DrawRect({boundingBox_.left + border_, boundingBox_.top + border_,
                       boundingBox_.right - border_, boundingBox_.bottom - border_},
                      elements_[0].textureColor[state]);
    for (int i = 0; i < 8; ++i) {
        dialog_->DrawRect(borderRects_[i],
                          elements_[1 + i].textureColor[ShowsFocus() ? STATE_FOCUS : state]);
    }
    gfx::Font* font = TextFont();
    // Without a font the fill and border still show, but no text, selection or caret.
    if (font == nullptr) {
        return;
    }
    gfx::Font* compositionFont =
        composition != nullptr ? dialog_->GetFont(composition->fontIndex) : nullptr;
    // The part of the composition before its own cursor. It widens what ScrollToCaret must fit and
    // later shifts the drawn caret.
    const int compositionCursor =
        compositionFont != nullptr
            ? compositionFont->MeasureWidth(composition->text.substr(0, composition->cursor))
            : 0;
    // Must run before the drawing below, which measures and draws from firstVisible_.
    ScrollToCaret(compositionCursor);

    const int fontIndex = elements_[0].fontIndex;
    const int left = textRect_.left;
    // selStart_ may lie on either side of the caret, so the two are put in order first.
    const std::size_t selFrom = std::min(selStart_, caret_);
    const std::size_t selTo = std::max(selStart_, caret_);
    // Selection background first, then the text runs over it.
    if (selFrom != selTo && ShowsFocus()) {
        const std::size_t from = std::max(selFrom, firstVisible_);
        const int x0 = left + Width(*font, text_, firstVisible_, from);
        const int x1 = left + Width(*font, text_, firstVisible_, selTo);
        dialog_->DrawRect(Intersect({x0, textRect_.top + 1, x1, textRect_.bottom - 1}, textRect_),
                          selectedBackColor_);
    }
    // x is taken by reference and moves on by the drawn width, so successive runs join up. Runs
    // that would start past the right edge are skipped.
    auto run = [&](std::size_t from, std::size_t to, Color color, int& x) {
        if (from >= to || x >= textRect_.right) {
            return;
        }
        const std::string_view part = std::string_view(text_).substr(from, to - from);
        dialog_->DrawText(part, fontIndex, color, kLine,
                          {x, textRect_.top, textRect_.right, textRect_.bottom});
        x += font->MeasureWidth(part);
    };
    int x = left;
    const bool showSelection = ShowsFocus() && selFrom != selTo;
    // Cuts the visible text into before, inside and after the selection. With the view starting at
    // byte 1 and bytes 2 to 4 selected in "abcdef", the runs are 1-2, 2-4 and 4-6. Without a shown
    // selection a and b both equal the caret, and the middle run is empty.
    const std::size_t a = showSelection ? std::max(selFrom, firstVisible_) : caret_;
    const std::size_t b = showSelection ? std::max(selTo, firstVisible_) : caret_;
    if (composition == nullptr || compositionFont == nullptr) {
        run(firstVisible_, a, textColor_, x);
        run(a, b, selectedTextColor_, x);
        run(b, text_.size(), textColor_, x);
    } else {
        // Composing replaces no selection: it shows at the caret, underlined.
        run(firstVisible_, caret_, textColor_, x);
        const int width = compositionFont->MeasureWidth(composition->text);
        dialog_->DrawText(composition->text, composition->fontIndex, textColor_, kLine,
                          {x, textRect_.top, textRect_.right, textRect_.bottom});
        dialog_->DrawRect(
            Intersect({x, textRect_.bottom - 3, x + width, textRect_.bottom - 1}, textRect_),
            composition->underline);
        // The text after the caret is pushed right by the whole composition, though text_ itself
        // does not hold it.
        x += width;
        run(caret_, text_.size(), textColor_, x);
    }
    if (!ShowsFocus() || caretTime_ >= kBlinkSeconds) {
        return;
    }
    const int caretX = left + Width(*font, text_, firstVisible_, caret_) + compositionCursor;
    int caretWidth = 2;
    // In overwrite mode the caret covers the character after it. At the end of the text, or while
    // composing, it stays 2 pixels wide.
    if (!insertMode_ && composition == nullptr && caret_ < text_.size()) {
        std::size_t next = caret_;
        caretWidth = std::max(2, font->Advance(gfx::NextCodePoint(text_, &next)));
    }
    const int h = font->GetHeight();
    const int top = textRect_.top + (textRect_.Height() - h) / 2;
    // The overwrite caret keeps its colour but gets an alpha of 0x80, so the character beneath
    // shows through: 0xFFFFFFFF becomes 0x80FFFFFF.
    dialog_->DrawRect(Intersect({caretX, top, caretX + caretWidth, top + h}, textRect_),
                      insertMode_ ? caretColor_ : (caretColor_ & 0x00FFFFFFu) | 0x80000000u);
}

} // namespace gui
