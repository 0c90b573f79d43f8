// A combo box: a button showing the selected item that opens a drop-down list of its items
// (drop height in pixels, scrolled when longer). A click on an item of the open list selects it
// and raises EVENT_COMBOBOX_SELECTION_CHANGED, even when it was selected already, closes the list
// and drops the focus; a click elsewhere closes it and raises nothing. While closed and focused
// the arrows and the wheel step the selection, raising; while open they move the highlight and
// Enter takes it. Its hotkey steps to the next item (after the last: the first) and raises. The
// setters and AddItem raise nothing. Elements: 0 face and selected text, 1 arrow button, 2
// drop-down and its items, 3 highlighted item, 4 frame, 5 scroll track, 6 scroll thumb.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gui/Button.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/ScrollBar.h"
#include "platform/result.h"

namespace gui {

class ComboBox : public Button {
public:
    ComboBox(Dialog* dialog, int id);

    bool HandleKeyboard(const Message& m) override;
    bool HandleMouse(const Message& m, int x, int y) override;
    void OnHotkey() override;
    void OnFocusOut() override;
    void SetEnabled(bool enabled) override; // disabling closes the list
    void Render(float elapsedTime) override;

    void SetDropHeight(int height);
    void AddItem(std::string_view text, std::intptr_t data);
    void RemoveAllItems();
    int GetNumItems() const { return static_cast<int>(items_.size()); }
    const ListItem* GetItem(int index) const;
    int GetSelectedIndex() const { return selected_; }
    const ListItem* GetSelectedItem() const { return GetItem(selected_); }
    HRESULT SetSelectedByIndex(int index);
    bool IsOpened() const { return opened_; }

protected:
    void UpdateRects() override;

private:
    int RowHeight() const;
    int PageRows() const;
    void Step(int delta); // the user's arrow or wheel step
    bool HandleDropDown(const Message& m, int x, int y);

    std::vector<ListItem> items_;
    int selected_ = -1;
    int highlighted_ = -1; // the item under the pointer or the arrows while open
    bool opened_ = false;
    int dropHeight_ = 100;
    Rect button_;
    Rect text_;
    Rect dropDown_;
    Rect dropText_;
    ScrollBar scrollBar_;
};

} // namespace gui
