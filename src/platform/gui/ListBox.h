// A list of text items with one selected item (or none), scrolled by a scroll bar when longer than
// its height. A press on an item selects it and raises EVENT_LISTBOX_SELECTION (also when it was
// selected already), a double click raises EVENT_LISTBOX_ITEM_DBLCLK, dragging moves the
// selection (raising again), the release raises EVENT_LISTBOX_SELECTION_END. While focused the
// arrows, Page Up/Down, Home and End move the selection (raising when it changes); the wheel
// scrolls. SelectItem selects as the user would and raises EVENT_LISTBOX_SELECTION, the index
// clamped to the list; an empty list ignores it. Elements: 0 background and item text, 1 selected
// item, 2 frame, 3 scroll track, 4 scroll thumb.
//
// A list with multiple selection (SetMultiSelection) keeps a set: a plain press selects only the
// item pressed, Ctrl+press adds or removes one item, Shift+press selects the run from the last
// item pressed without Shift (the anchor) to this one; arrows and keys move a plain selection.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Control.h"
#include "platform/gui/ScrollBar.h"

namespace gui {

struct ListItem {
    std::string text;
    std::intptr_t data = 0;
    bool selected = false;
};

class ListBox : public Control {
public:
    ListBox(Dialog* dialog, int id);

    bool HandleKeyboard(const Message& m) override;
    bool HandleMouse(const Message& m, int x, int y) override;
    bool CanHaveFocus() const override { return visible_ && enabled_; }
    void Render(float elapsedTime) override;

    void AddItem(std::string_view text, std::intptr_t data);
    void InsertItem(int index, std::string_view text, std::intptr_t data);
    void RemoveAllItems();
    int GetSize() const { return static_cast<int>(items_.size()); }
    // Null for an index outside the list.
    const ListItem* GetItem(int index) const;
    // The selected index, or -1 when nothing is selected. With multiple selection: the first
    // selected index after previousSelected (-1 from the start), -1 after the last.
    int GetSelectedIndex(int previousSelected = -1) const;
    void SelectItem(int index);
    void SetMultiSelection(bool multiple);
    bool IsMultiSelection() const { return multiple_; }

protected:
    void UpdateRects() override;

private:
    int RowHeight() const;
    int PageRows() const;
    int ItemAt(int y) const; // -1 for none
    void Select(int index);  // by the user: raises the selection event when it changes
    // The selection a press on item with these modifiers makes.
    void PressItem(int item, bool ctrl, bool shift);
    void SelectOnly(int index);

    std::vector<ListItem> items_;
    int selected_ = -1; // the item last pressed or moved to (the only one without multiple)
    int anchor_ = -1;   // multiple selection: where a Shift range starts
    bool multiple_ = false;
    bool dragging_ = false;
    Rect textRect_;
    ScrollBar scrollBar_;
};

} // namespace gui
