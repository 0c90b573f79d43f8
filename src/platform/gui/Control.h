// The base of every control: identity, kind, place and size (relative to its dialog), enabled and
// visible flags, hotkey, focus and mouse-over state, and its elements. Input reaches a control
// through its dialog (Dialog.h says in which order); each handler returns true when it consumed
// the message. Window thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/framework/Message.h"
#include "platform/gui/Element.h"

namespace gui {

class Dialog;
using framework::Message;

enum class ControlType { Static, Button, CheckBox, Slider, ListBox, ComboBox, EditBox, ImeEditBox };

class Control {
public:
    Control(Dialog* dialog, ControlType type, int id);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Keys (key down and up) and mouse messages, x and y relative to the dialog.
    virtual bool HandleKeyboard(const Message&) { return false; }
    virtual bool HandleMouse(const Message&, int /*x*/, int /*y*/) { return false; }
    // Text and composition messages, which only the focused control sees.
    virtual bool HandleText(const Message&) { return false; }
    virtual void Render(float elapsedTime) = 0;

    virtual bool CanHaveFocus() const { return false; }
    virtual void OnFocusIn() { hasFocus_ = true; }
    virtual void OnFocusOut() { hasFocus_ = false; }
    virtual void OnMouseEnter() { mouseOver_ = true; }
    virtual void OnMouseLeave() { mouseOver_ = false; }
    virtual void OnHotkey() {}
    virtual bool ContainsPoint(int x, int y) const { return boundingBox_.Contains(x, y); }

    virtual void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool GetEnabled() const { return enabled_; }
    virtual void SetVisible(bool visible) { visible_ = visible; }
    bool GetVisible() const { return visible_; }

    int GetID() const { return id_; }
    ControlType GetType() const { return type_; }
    Dialog* GetDialog() const { return dialog_; }
    bool HasFocus() const { return hasFocus_; }
    bool IsEditBox() const {
        return type_ == ControlType::EditBox || type_ == ControlType::ImeEditBox;
    }

    // A virtual-key code (letters upper case); 0 for none.
    void SetHotkey(std::uint32_t hotkey) { hotkey_ = hotkey; }
    std::uint32_t GetHotkey() const { return hotkey_; }

    void SetLocation(int x, int y);
    void SetSize(int width, int height);
    int GetX() const { return x_; }
    int GetY() const { return y_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

    // Null for an index the control does not have.
    Element* GetElement(int index);
    void SetElement(int index, const Element& element);
    // The normal-state text colour of element 0.
    virtual void SetTextColor(Color color);

    // The state the control is drawn in now.
    ControlState State() const;
    // Whether it is drawn as focused: a disabled control shows no focus it may still hold.
    bool ShowsFocus() const { return hasFocus_ && enabled_; }

protected:
    virtual void UpdateRects();

    Dialog* dialog_;
    ControlType type_;
    int id_;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    Rect boundingBox_;
    bool enabled_ = true;
    bool visible_ = true;
    bool hasFocus_ = false;
    bool mouseOver_ = false;
    bool pressed_ = false;
    std::uint32_t hotkey_ = 0;
    std::vector<Element> elements_;
};

} // namespace gui
