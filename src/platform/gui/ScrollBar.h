// The vertical scroll bar of list boxes and drop-downs: which rows of a list are in view, with a
// thumb to drag and a track to click a page at a time. Part of its owner (not a control of the
// dialog); the owner passes it mouse messages first and draws it.
#pragma once

#include "platform/framework/Message.h"
#include "platform/gui/Element.h"

namespace gui {

class Dialog;

class ScrollBar {
public:
    static constexpr int kWidth = 12;

    void SetRect(const Rect& rect);
    // Rows in the list and rows in view; keeps the first row in view valid.
    void SetRange(int rows, int pageRows);
    int GetPosition() const { return position_; }
    void SetPosition(int position);
    void Scroll(int rows) { SetPosition(position_ + rows); }
    // Scrolls as little as needed to bring row into view.
    void ShowRow(int row);
    bool Needed() const { return rows_ > pageRows_; }

    // True when it took the message (a press on it, a drag).
    bool HandleMouse(const framework::Message& m, int x, int y);
    void Render(Dialog& dialog, const Element& track, const Element& thumb, ControlState state);

private:
    Rect ThumbRect() const;

    Rect rect_;
    int rows_ = 0;
    int pageRows_ = 1;
    int position_ = 0;
    bool dragging_ = false;
    int dragOffset_ = 0; // pointer y minus thumb top at the press
};

} // namespace gui
