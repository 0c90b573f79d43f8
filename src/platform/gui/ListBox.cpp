// The list box: items, selection by mouse, keys and program, scrolling, drawing rows.
#include "platform/gui/ListBox.h"

#include <algorithm>

#include <SDL2/SDL_mouse.h>

#include "platform/gui/DefaultElements.h"
#include "platform/gui/Dialog.h"

namespace gui {

using framework::MessageType;
namespace vk = framework::vk;

namespace {
// Holds the rows of a list and turns mouse and key messages into a selection, which it reports to
// the dialog as events. Mouse messages go to the scroll bar first, then ItemAt maps a height to an
// item, and PressItem or Select changes the selection. The scroll position lives in the scroll bar
// alone, so hit testing, dragging and drawing all start from its GetPosition. Changes to the item
// count or the rectangles must be followed by SetRange, or that position could point past the
// list.
constexpr int kBorder = 2;
constexpr int kMargin = 4;
} // namespace

ListBox::ListBox(Dialog* dialog, int id) : Control(dialog, ControlType::ListBox, id) {}

void ListBox::UpdateRects() {
    Control::UpdateRects();
    // Set before SetRange below, because PageRows divides the height of this rectangle. The right
    // edge leaves room for the scroll bar even when the bar is not needed.
    textRect_ = {boundingBox_.left + kBorder + kMargin, boundingBox_.top + kBorder,
                 boundingBox_.right - kBorder - ScrollBar::kWidth, boundingBox_.bottom - kBorder};
    scrollBar_.SetRect({boundingBox_.right - kBorder - ScrollBar::kWidth,
                        boundingBox_.top + kBorder, boundingBox_.right - kBorder,
                        boundingBox_.bottom - kBorder});
    scrollBar_.SetRange(GetSize(), PageRows());
}

int ListBox::RowHeight() const {
    return std::max(1, dialog_->GetFontHeight(elements_[0].fontIndex) + 2);
}

// At least 1, so a box lower than one row still pages and scrolls. Only whole rows count: a height
// of 50 with rows of 20 gives 2.
int ListBox::PageRows() const {
    return std::max(1, textRect_.Height() / RowHeight());
}

void ListBox::AddItem(std::string_view text, std::intptr_t data) {
    InsertItem(GetSize(), text, data);
}

void ListBox::InsertItem(int index, std::string_view text, std::intptr_t data) {
    // An index outside the list inserts at the nearer end, which keeps the iterator below valid.
    index = std::clamp(index, 0, GetSize());
    items_.insert(items_.begin() + index, ListItem{std::string(text), data});
    // Keeps selected_ on the same item when a row goes in at or before it: with 3 selected,
    // inserting at 1 makes it 4. With nothing selected, -1 is below any clamped index and stays.
    if (selected_ >= index) {
        ++selected_;
    }
    scrollBar_.SetRange(GetSize(), PageRows());
}

void ListBox::RemoveAllItems() {
    items_.clear();
    selected_ = -1;
    anchor_ = -1;
    scrollBar_.SetRange(0, PageRows());
}

const ListItem* ListBox::GetItem(int index) const {
    return index >= 0 && index < GetSize() ? &items_[static_cast<std::size_t>(index)] : nullptr;
}

int ListBox::GetSelectedIndex(int previousSelected) const {
    if (!multiple_) {
        return selected_;
    }
    // Callers walk the set by passing back the last result: with items 2 and 5 selected, -1 gives
    // 2, 2 gives 5 and 5 gives -1.
    for (int i = std::max(previousSelected + 1, 0); i < GetSize(); ++i) {
        if (items_[static_cast<std::size_t>(i)].selected) {
            return i;
        }
    }
    return -1;
}

void ListBox::SetMultiSelection(bool multiple) {
    multiple_ = multiple;
    // Brings the flags in line with selected_, so a switch of mode in either direction leaves at
    // most one item selected.
    SelectOnly(selected_);
}

// Sets the flags in both modes, though single selection reads only selected_. An index of -1
// matches no item and so clears the selection and the anchor.
void ListBox::SelectOnly(int index) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        items_[i].selected = static_cast<int>(i) == index;
    }
    selected_ = index;
    anchor_ = index;
}

void ListBox::SelectItem(int index) {
    if (items_.empty()) {
        return;
    }
    SelectOnly(std::clamp(index, 0, GetSize() - 1));
    scrollBar_.ShowRow(selected_);
    dialog_->SendEvent(EVENT_LISTBOX_SELECTION, true, this);
}

// Unlike SelectItem it stays silent when nothing changes. With multiple selection the index must
// also be the only one flagged, so moving onto the current item of a larger set still reduces it
// to that item. The list must not be empty, since the clamp needs an upper bound of at least 0;
// the callers check this.
void ListBox::Select(int index) {
    index = std::clamp(index, 0, GetSize() - 1);
    if (index == selected_ &&
        (!multiple_ || (GetSelectedIndex(-1) == index && GetSelectedIndex(index) < 0))) {
        return;
    }
    SelectOnly(index);
    scrollBar_.ShowRow(selected_);
    dialog_->SendEvent(EVENT_LISTBOX_SELECTION, true, this);
}

void ListBox::PressItem(int item, bool ctrl, bool shift) {
    if (!multiple_ || (!ctrl && !shift)) {
        SelectOnly(item);
        return;
    }
    if (shift) {
        // Without an anchor the range is the pressed item alone. The anchor is not moved by a
        // Shift press, so ranges pivot on it: with the anchor at 2, Shift+press on 5 selects 2 to
        // 5, and a further one on 0 selects 0 to 2. Ctrl held as well keeps the items flagged
        // outside the range.
        const int from = anchor_ < 0 ? item : anchor_;
        for (int i = 0; i < GetSize(); ++i) {
            const bool inRange = i >= std::min(from, item) && i <= std::max(from, item);
            ListItem& entry = items_[static_cast<std::size_t>(i)];
            entry.selected = inRange || (ctrl && entry.selected);
        }
    } else {
        ListItem& entry = items_[static_cast<std::size_t>(item)];
        entry.selected = !entry.selected;
        anchor_ = item;
    }
    // After a Ctrl press this may name an item that was just deselected; with multiple selection
    // the flags decide what is selected.
    selected_ = item;
}

int ListBox::ItemAt(int y) const {
    if (y < textRect_.top || y >= textRect_.bottom) {
        return -1;
    }
    // With the text starting at 10, rows of 20 and the list scrolled to 4, y = 55 is row 2 and so
    // item 6. The test against PageRows rejects the strip of a partial row at the bottom, which
    // Render leaves undrawn.
    const int row = (y - textRect_.top) / RowHeight();
    const int item = scrollBar_.GetPosition() + row;
    return row < PageRows() && item < GetSize() ? item : -1;
}

bool ListBox::HandleKeyboard(const Message& m) {
    if (m.type != MessageType::KeyDown || items_.empty()) {
        return false;
    }
    switch (m.key) {
    case vk::Up:
    case vk::Left:
        Select(selected_ - 1);
        return true;
    case vk::Down:
    case vk::Right:
        Select(selected_ + 1);
        return true;
    case vk::Prior:
        // Moves one row less than a page, so a row of the old view stays in sight: from 12 with 10
        // rows in view it goes to 3.
        Select(selected_ - PageRows() + 1);
        return true;
    case vk::Next:
        Select(selected_ + PageRows() - 1);
        return true;
    case vk::Home:
        Select(0);
        return true;
    case vk::End:
        Select(GetSize() - 1);
        return true;
    default:
        return false;
    }
}

bool ListBox::HandleMouse(const Message& m, int x, int y) {
    if (scrollBar_.HandleMouse(m, x, y)) {
        if (m.type == MessageType::LButtonDown || m.type == MessageType::LButtonDblClk) {
            dialog_->RequestFocus(this);
        }
        return true;
    }
    switch (m.type) {
    case MessageType::LButtonDown:
    case MessageType::LButtonDblClk: {
        if (!boundingBox_.Contains(x, y)) {
            return false;
        }
        dialog_->RequestFocus(this);
        const int item = ItemAt(y);
        if (item < 0) {
            return true;
        }
        // Set before the double click returns, so its release also raises
        // EVENT_LISTBOX_SELECTION_END.
        dragging_ = true;
        SDL_CaptureMouse(SDL_TRUE);
        if (m.type == MessageType::LButtonDblClk) {
            dialog_->SendEvent(EVENT_LISTBOX_ITEM_DBLCLK, true, this);
            return true;
        }
        PressItem(item, m.ctrlDown, m.shiftDown);
        // A Ctrl or Shift press picks; only a plain press drags a selection along.
        dragging_ = !multiple_ || (!m.ctrlDown && !m.shiftDown);
        if (!dragging_) {
            SDL_CaptureMouse(SDL_FALSE);
        }
        dialog_->SendEvent(EVENT_LISTBOX_SELECTION, true, this);
        return true;
    }
    case MessageType::LButtonUp:
        if (!dragging_) {
            return false;
        }
        dragging_ = false;
        SDL_CaptureMouse(SDL_FALSE);
        dialog_->SendEvent(EVENT_LISTBOX_SELECTION_END, true, this);
        return true;
    case MessageType::MouseMove:
        if (!dragging_ || items_.empty()) {
            return false;
        }
        // Dragging past the ends scrolls.
        if (y < textRect_.top) {
            // Selects the row just outside the view, and ShowRow then scrolls by one. At position
            // 5 with 10 rows in view, a move above selects 4 and a move below selects 15, so each
            // mouse move scrolls one row at most.
            Select(scrollBar_.GetPosition() - 1);
        } else if (y >= textRect_.bottom) {
            Select(scrollBar_.GetPosition() + PageRows());
        } else if (const int item = ItemAt(y); item >= 0) {
            Select(item);
        }
        return true;
    case MessageType::MouseWheel:
        // The division comes first and drops the remainder: a delta of 240 scrolls 6 rows up, and
        // one of 60 does nothing.
        scrollBar_.Scroll(-m.wheelDelta / 120 * 3);
        return true;
    default:
        return false;
    }
}

void ListBox::Render(float) {
    if (!visible_) {
        return;
    }
    const ControlState state = State();
    const ControlState frameState = ShowsFocus() ? STATE_FOCUS : state;
    dialog_->DrawRect(boundingBox_, elements_[0].textureColor[state]);
    dialog_->DrawFrame(boundingBox_, ShowsFocus() ? look::kFocusFrameWidth : look::kFrameWidth,
                       elements_[2].textureColor[frameState]);
    const int rowHeight = RowHeight();
    const int first = scrollBar_.GetPosition();
    const int last = std::min(GetSize(), first + PageRows());
    for (int i = first; i < last; ++i) {
        const int top = textRect_.top + (i - first) * rowHeight;
        const Rect row{textRect_.left, top, textRect_.right, top + rowHeight};
        const bool selected =
            multiple_ ? items_[static_cast<std::size_t>(i)].selected : i == selected_;
        const Element& e = elements_[selected ? 1 : 0];
        if (selected) {
            dialog_->DrawRect({boundingBox_.left + kBorder, row.top, row.right, row.bottom},
                              e.textureColor[state]);
        }
        dialog_->DrawText(items_[static_cast<std::size_t>(i)].text, e.fontIndex, e.fontColor[state],
                          gfx::DT_LEFT | gfx::DT_VCENTER | gfx::DT_SINGLELINE, row);
    }
    scrollBar_.Render(*dialog_, elements_[3], elements_[4], state);
}

} // namespace gui
