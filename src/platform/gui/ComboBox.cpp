// The combo box: opening and closing, choosing by mouse, keys and hotkey, drawing the drop-down.
#include "platform/gui/ComboBox.h"

#include <algorithm>

#include <SDL2/SDL_mouse.h>

#include "platform/gui/DefaultElements.h"
#include "platform/gui/Dialog.h"

namespace gui {

using framework::MessageType;
namespace vk = framework::vk;

namespace {
// Keeps a list of items with two cursors: selected_, the choice in effect, and highlighted_, the
// row marked in the open list. While the list is open, arrow keys and mouse moves shift
// highlighted_ alone, and Return or a click on a row makes it the choice. While it is closed,
// arrows, wheel and hotkey move both together. The scroll bar holds the first visible row, so it
// must be given the new range whenever the items or the layout change.
constexpr int kMargin = 4;
} // namespace

ComboBox::ComboBox(Dialog* dialog, int id) : Button(dialog, id, "", ControlType::ComboBox) {}

// Lays out the closed box, then the drop-down directly below it. The scroll range comes last
// because PageRows measures dropText_, which must be up to date by then.
void ComboBox::UpdateRects() {
    Button::UpdateRects();
    button_ = {boundingBox_.right - height_, boundingBox_.top, boundingBox_.right,
               boundingBox_.bottom};
    text_ = {boundingBox_.left + kMargin, boundingBox_.top, button_.left - kMargin,
             boundingBox_.bottom};
    dropDown_ = {boundingBox_.left, boundingBox_.bottom, boundingBox_.right,
                 boundingBox_.bottom + dropHeight_};
    dropText_ = {dropDown_.left + kMargin, dropDown_.top + 2,
                 dropDown_.right - ScrollBar::kWidth - 2, dropDown_.bottom - 2};
    scrollBar_.SetRect({dropDown_.right - ScrollBar::kWidth - 1, dropDown_.top + 1,
                        dropDown_.right - 1, dropDown_.bottom - 1});
    scrollBar_.SetRange(GetNumItems(), PageRows());
}

// Never below 1, because PageRows and HandleDropDown divide by it.
int ComboBox::RowHeight() const {
    return std::max(1, dialog_->GetFontHeight(elements_[2].fontIndex) + 2);
}

// Counts whole rows only: a text area 100 high with rows of 18 gives 5.
int ComboBox::PageRows() const {
    return std::max(1, dropText_.Height() / RowHeight());
}

void ComboBox::SetDropHeight(int height) {
    dropHeight_ = std::max(0, height);
    UpdateRects();
}

void ComboBox::AddItem(std::string_view text, std::intptr_t data) {
    items_.push_back({std::string(text), data});
    // The first item becomes the choice at once, without an event.
    if (items_.size() == 1) {
        selected_ = highlighted_ = 0;
    }
    scrollBar_.SetRange(GetNumItems(), PageRows());
}

void ComboBox::RemoveAllItems() {
    items_.clear();
    selected_ = highlighted_ = -1;
    scrollBar_.SetRange(0, PageRows());
}

// The result points into items_, so don't keep it across AddItem or RemoveAllItems.
const ListItem* ComboBox::GetItem(int index) const {
    return index >= 0 && index < GetNumItems() ? &items_[static_cast<std::size_t>(index)] : nullptr;
}

// Moves both cursors without an event, unlike a choice made by input. A bad index leaves the
// selection as it was.
HRESULT ComboBox::SetSelectedByIndex(int index) {
    if (index < 0 || index >= GetNumItems()) {
        return E_FAIL;
    }
    selected_ = highlighted_ = index;
    return S_OK;
}

// Moves the highlight and stops at either end instead of wrapping; a step that changes nothing
// sends no event. With the list open the choice waits for Return, otherwise it follows at once.
void ComboBox::Step(int delta) {
    const int next = std::clamp(highlighted_ + delta, 0, GetNumItems() - 1);
    if (next == highlighted_ || items_.empty()) {
        return;
    }
    highlighted_ = next;
    if (opened_) {
        scrollBar_.ShowRow(highlighted_);
        return;
    }
    selected_ = highlighted_;
    dialog_->SendEvent(EVENT_COMBOBOX_SELECTION_CHANGED, true, this);
}

bool ComboBox::HandleKeyboard(const Message& m) {
    if (m.type != MessageType::KeyDown) {
        return false;
    }
    switch (m.key) {
    case vk::Return:
        if (!opened_) {
            return false;
        }
        // Confirming the row already chosen closes the list without an event.
        if (highlighted_ != selected_) {
            selected_ = highlighted_;
            dialog_->SendEvent(EVENT_COMBOBOX_SELECTION_CHANGED, true, this);
        }
        opened_ = false;
        dialog_->ClearFocus();
        return true;
    case vk::F4:
        // Repeats are swallowed, or holding F4 would open and close the list over and over.
        if (m.repeat) {
            return true;
        }
        opened_ = !opened_;
        if (opened_) {
            scrollBar_.ShowRow(highlighted_);
        } else {
            dialog_->ClearFocus();
        }
        return true;
    case vk::Left:
    case vk::Up:
        Step(-1);
        return true;
    case vk::Right:
    case vk::Down:
        Step(1);
        return true;
    default:
        return false;
    }
}

// Handles input over the open list. True means the message is used up; false lets HandleMouse go
// on to treat it as input to the box or a click elsewhere.
bool ComboBox::HandleDropDown(const Message& m, int x, int y) {
    if (scrollBar_.HandleMouse(m, x, y)) {
        return true;
    }
    if (!dropDown_.Contains(x, y)) {
        return false;
    }
    const int row = (y - dropText_.top) / RowHeight();
    // The check on y is needed because division truncates towards zero: one pixel above the rows,
    // -1 / 18 is 0 and would count as the first row. The check on row leaves out the strip below
    // the last whole row.
    const int item = y >= dropText_.top && row < PageRows() ? scrollBar_.GetPosition() + row : -1;
    // Inside the list but on no item: the message is used up and the list stays open.
    if (item < 0 || item >= GetNumItems()) {
        return true;
    }
    if (m.type == MessageType::MouseMove) {
        highlighted_ = item;
        return true;
    }
    if (m.type == MessageType::LButtonDown || m.type == MessageType::LButtonDblClk) {
        selected_ = highlighted_ = item;
        // Closed before the event goes out, so a handler finds the new choice in place and the
        // list shut. The event is sent even if the same row was chosen again.
        opened_ = false;
        dialog_->SendEvent(EVENT_COMBOBOX_SELECTION_CHANGED, true, this);
        dialog_->ClearFocus();
    }
    return true;
}

bool ComboBox::HandleMouse(const Message& m, int x, int y) {
    // The wheel skips the list's own handling, so it scrolls an open list wherever the pointer is.
    if (opened_ && m.type != MessageType::MouseWheel && HandleDropDown(m, x, y)) {
        return true;
    }
    switch (m.type) {
    case MessageType::LButtonDown:
    case MessageType::LButtonDblClk:
        if (ContainsPoint(x, y)) {
            pressed_ = true;
            SDL_CaptureMouse(SDL_TRUE);
            // Read before RequestFocus, so it tells whether the box had the focus before this
            // click. Only a click on a box both focused and open closes the list; other clicks on
            // it open the list.
            const bool hadFocus = hasFocus_;
            dialog_->RequestFocus(this);
            opened_ = !(hadFocus && opened_);
            if (opened_) {
                highlighted_ = selected_;
                scrollBar_.ShowRow(highlighted_);
            } else {
                dialog_->ClearFocus();
            }
            return true;
        }
        if (opened_) {
            // A click elsewhere only closes the list; whatever is there still gets the click.
            opened_ = false;
            // Drops a highlight that was never confirmed, so the next arrow key starts from the
            // actual choice.
            highlighted_ = selected_;
            dialog_->ClearFocus();
        }
        return false;
    case MessageType::LButtonUp:
        if (!pressed_) {
            return false;
        }
        pressed_ = false;
        SDL_CaptureMouse(SDL_FALSE);
        return ContainsPoint(x, y);
    case MessageType::MouseWheel:
        if (opened_) {
            // Each full 120 of wheel delta counts for three rows: 240 gives -6.
            scrollBar_.Scroll(-m.wheelDelta / 120 * 3);
        } else {
            // With the list closed, one wheel message moves the choice by one item, however large
            // its delta.
            Step(m.wheelDelta > 0 ? -1 : 1);
        }
        return true;
    default:
        return false;
    }
}

void ComboBox::OnHotkey() {
    if (opened_ || selected_ < 0 || !enabled_) {
        return;
    }
    // Wraps round, unlike Step: with three items, index 2 is followed by 0. A single item stays
    // chosen, yet the event is still sent.
    selected_ = highlighted_ = selected_ + 1 < GetNumItems() ? selected_ + 1 : 0;
    dialog_->SendEvent(EVENT_COMBOBOX_SELECTION_CHANGED, true, this);
}

void ComboBox::OnFocusOut() {
    Button::OnFocusOut();
    opened_ = false;
}

void ComboBox::SetEnabled(bool enabled) {
    Button::SetEnabled(enabled);
    // Disabling shuts an open list; enabling never opens one.
    opened_ = opened_ && enabled;
}

void ComboBox::Render(float) {
    if (!visible_) {
        return;
    }
    // An open list gives the box its focus colours, whatever State returns.
    const ControlState state = opened_ ? STATE_FOCUS : State();
    RenderFace(boundingBox_, elements_[0], elements_[4]);
    dialog_->DrawRect({button_.left + 1, button_.top + 1, button_.right - 1, button_.bottom - 1},
                      elements_[1].textureColor[state == STATE_PRESSED ? STATE_NORMAL : state]);
    // The arrow: a small downward wedge of three bars, pointing up while open.
    const int cx = (button_.left + button_.right) / 2;
    const int cy = (button_.top + button_.bottom) / 2;
    const Color arrow = elements_[1].fontColor[state];
    for (int i = 0; i < 3; ++i) {
        // The half widths are 4, 3 and 1, so the bars are 8, 6 and 2 pixels wide. Closed, they run
        // down from cy - 2 in steps of 2; open, they run up from cy + 1, which turns the wedge
        // over.
        const int half = 4 - i - (i == 2 ? 1 : 0);
        const int row = opened_ ? cy + 1 - i * 2 : cy - 2 + i * 2;
        dialog_->DrawRect({cx - half, row, cx + half, row + 2}, arrow);
    }
    if (const ListItem* item = GetSelectedItem()) {
        dialog_->DrawText(item->text, elements_[0].fontIndex, elements_[0].fontColor[state],
                          elements_[0].textFormat | gfx::DT_SINGLELINE, text_);
    }
    if (!opened_) {
        return;
    }
    dialog_->DrawRect(dropDown_, elements_[2].textureColor[STATE_NORMAL]);
    dialog_->DrawFrame(dropDown_, look::kFrameWidth, elements_[4].textureColor[STATE_FOCUS]);
    const int rowHeight = RowHeight();
    const int first = scrollBar_.GetPosition();
    // Stops at the last item when fewer rows than a page remain.
    const int last = std::min(GetNumItems(), first + PageRows());
    for (int i = first; i < last; ++i) {
        const int top = dropText_.top + (i - first) * rowHeight;
        const Rect row{dropText_.left, top, dropText_.right, top + rowHeight};
        const Element& e = elements_[i == highlighted_ ? 3 : 2];
        if (i == highlighted_) {
            // The bar starts one pixel inside the list's left edge, not at the text, so it fills
            // the margin too.
            dialog_->DrawRect({dropDown_.left + 1, row.top, row.right, row.bottom},
                              e.textureColor[STATE_NORMAL]);
        }
        dialog_->DrawText(items_[static_cast<std::size_t>(i)].text, e.fontIndex,
                          e.fontColor[STATE_NORMAL],
                          gfx::DT_LEFT | gfx::DT_VCENTER | gfx::DT_SINGLELINE, row);
    }
    scrollBar_.Render(*dialog_, elements_[5], elements_[6], STATE_NORMAL);
}

} // namespace gui
