// Scroll position arithmetic, thumb dragging and page clicks.
#include "platform/gui/ScrollBar.h"

#include <algorithm>

#include <SDL2/SDL_mouse.h>

#include "platform/gui/Dialog.h"

namespace gui {

using framework::MessageType;

// Keeps which rows are in view and converts between that position and the thumb's place on the
// track. Position changes pass through SetPosition, which holds the first row within 0 and rows_ -
// pageRows_. A press on the thumb starts a drag that lasts until the button is released, and a
// press elsewhere on the track moves a page.
void ScrollBar::SetRect(const Rect& rect) {
    rect_ = rect;
}

void ScrollBar::SetRange(int rows, int pageRows) {
    rows_ = std::max(0, rows);
    pageRows_ = std::max(1, pageRows);
    // Clamps the old position again: at 20 of 30 rows with 10 in view, a cut to 15 rows moves it
    // to 5.
    SetPosition(position_);
}

void ScrollBar::SetPosition(int position) {
    position_ = std::clamp(position, 0, std::max(0, rows_ - pageRows_));
}

void ScrollBar::ShowRow(int row) {
    if (row < position_) {
        SetPosition(row);
    } else if (row >= position_ + pageRows_) {
        // Puts the row last in view: row 15 with 10 in view gives position 6.
        SetPosition(row - pageRows_ + 1);
    }
}

Rect ScrollBar::ThumbRect() const {
    const int track = rect_.Height();
    if (!Needed() || track <= 0) {
        return rect_;
    }
    // For a track of 200, 50 rows and 10 in view, the thumb is 40 high and travels 160; position
    // 20 of 40 puts it 80 down. The minimum of 8 keeps it big enough to grab in long lists.
    const int height = std::max(8, track * pageRows_ / rows_);
    const int travel = track - height;
    const int top = rect_.top + travel * position_ / std::max(1, rows_ - pageRows_);
    return {rect_.left, top, rect_.right, top + height};
}

bool ScrollBar::HandleMouse(const framework::Message& m, int x, int y) {
    if (!Needed()) {
        return false;
    }
    switch (m.type) {
    case MessageType::LButtonDown:
    case MessageType::LButtonDblClk: {
        if (!rect_.Contains(x, y)) {
            return false;
        }
        const Rect thumb = ThumbRect();
        if (thumb.Contains(x, y)) {
            dragging_ = true;
            dragOffset_ = y - thumb.top;
            SDL_CaptureMouse(SDL_TRUE);
        } else {
            Scroll(y < thumb.top ? -pageRows_ : pageRows_);
        }
        return true;
    }
    case MessageType::MouseMove:
        if (!dragging_) {
            return false;
        }
        {
            const Rect thumb = ThumbRect();
            const int travel = rect_.Height() - thumb.Height();
            const int top = y - dragOffset_ - rect_.top;
            if (travel > 0) {
                // The inverse of ThumbRect, with half the travel added to round to the nearest
                // row: 80 down a travel of 160 over 40 positions gives (3200 + 80) / 160 = 20.
                SetPosition((top * (rows_ - pageRows_) + travel / 2) / travel);
            }
        }
        return true;
    case MessageType::LButtonUp:
        if (!dragging_) {
            return false;
        }
        dragging_ = false;
        SDL_CaptureMouse(SDL_FALSE);
        return true;
    default:
        return false;
    }
}

void ScrollBar::Render(Dialog& dialog, const Element& track, const Element& thumb,
                       ControlState state) {
    if (!Needed()) {
        return;
    }
    dialog.DrawRect(rect_, track.textureColor[state]);
    const Rect t = ThumbRect();
    dialog.DrawRect({t.left + 2, t.top + 1, t.right - 2, t.bottom - 1},
                    thumb.textureColor[dragging_ ? STATE_PRESSED : state]);
}

} // namespace gui
