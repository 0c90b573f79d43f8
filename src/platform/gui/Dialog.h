// A dialog: a rectangle of controls drawn over the picture, owned by the program for its whole run.
// Controls are made by the Add* calls (the dialog owns them; null when the dialog has no resource
// manager yet) and found by ID; they raise their events to the dialog's one callback.
//
// Input (MsgProc, true when the dialog consumed the message):
// - The focused control, when it is in this dialog and enabled, sees every message first (so a
//   drag stays with it, with the mouse captured, and an open drop-down sees clicks outside).
// - Keys: then hotkeys, on key down only and not for repeats or keys with Alt (Shift and Ctrl do
//   not matter), never while an edit box has the focus: the first control created with the key
//   owns it; a letter also matches by its place on the keyboard when the layout has no Latin
//   letter for it.
// - Mouse: then the first enabled, visible control in creation order that contains the point
//   (statics are never hit); a left press where no control is drops this dialog's focus.
//   Right-button messages are never consumed.
// - A hidden dialog (SetVisible(false)) still takes input: visibility only decides drawing.
//
// Drawing (OnRender): the controls in creation order, the focused one last, in one ordered batch
// of filled rectangles and text. Window thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Control.h"
#include "platform/gui/EditBox.h"
#include "platform/gui/Events.h"
#include "platform/gui/ImeEditBox.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/ResourceManager.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Static.h"

namespace gui {

class Dialog {
public:
    Dialog() = default;
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Sets the manager and the default font 0 ("Arial", 14, weight 400); registers the dialog
    // with the manager when asked (dialogs that are drawn are).
    void Init(ResourceManager* manager, bool registerDialog = true);
    void SetCallback(EventCallback callback, void* userContext = nullptr);
    // Font index of this dialog -> a font of the manager.
    HRESULT SetFont(int index, std::string_view faceName, int height, int weight);
    gfx::Font* GetFont(int index) const;
    int GetFontHeight(int index) const;

    Static* AddStatic(int id, std::string_view text, int x, int y, int width, int height);
    Button* AddButton(int id, std::string_view text, int x, int y, int width, int height,
                      std::uint32_t hotkey = 0);
    CheckBox* AddCheckBox(int id, std::string_view text, int x, int y, int width, int height,
                          bool checked = false, std::uint32_t hotkey = 0);
    Slider* AddSlider(int id, int x, int y, int width, int height, int min = 0, int max = 100,
                      int value = 50);
    ListBox* AddListBox(int id, int x, int y, int width, int height);
    ComboBox* AddComboBox(int id, int x, int y, int width, int height, std::uint32_t hotkey = 0);
    EditBox* AddEditBox(int id, std::string_view text, int x, int y, int width, int height);
    ImeEditBox* AddIMEEditBox(int id, std::string_view text, int x, int y, int width, int height);

    // Every control goes (the focus too when one of them has it); fonts and callback stay.
    void RemoveAllControls();

    // The control with this ID (the first one), of the kind asked; null when there is none.
    Control* GetControl(int id) const;
    Static* GetStatic(int id) const;
    Button* GetButton(int id) const;
    CheckBox* GetCheckBox(int id) const;
    Slider* GetSlider(int id) const;
    ListBox* GetListBox(int id) const;
    ComboBox* GetComboBox(int id) const;
    EditBox* GetEditBox(int id) const; // plain and IME edit boxes
    ImeEditBox* GetIMEEditBox(int id) const;

    void SetLocation(int x, int y);
    void SetSize(int width, int height);
    int GetX() const { return x_; }
    int GetY() const { return y_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

    // Hiding drops the focus when an edit box of this dialog has it.
    void SetVisible(bool visible);
    bool GetVisible() const { return visible_; }

    bool MsgProc(const framework::Message& message);
    HRESULT OnRender(float elapsedTime);

    void RequestFocus(Control* control);
    void ClearFocus();
    Control* GetFocus() const;

    // For the controls: their events go to the callback when triggeredByUser.
    void SendEvent(unsigned event, bool triggeredByUser, Control* control);
    // Drawing, in dialog coordinates, into the batch OnRender has begun.
    void DrawRect(const Rect& rect, Color color);
    // A frame of the given width inside rect.
    void DrawFrame(const Rect& rect, int width, Color color);
    void DrawText(std::string_view text, const Element& element, ControlState state,
                  const Rect& rect, bool shadow = false);
    // The same with an explicit colour and format (edit boxes, list items).
    void DrawText(std::string_view text, int fontIndex, Color color, unsigned format,
                  const Rect& rect, bool shadow = false);
    // Window coordinates of a point of the dialog.
    int WindowX(int x) const { return x_ + x; }
    int WindowY(int y) const { return y_ + y; }

    void OnManagerGone() { manager_ = nullptr; }

private:
    template <class T, class... Args>
    T* Add(int id, int x, int y, int width, int height, Args&&... args);
    template <class T> T* Find(int id, ControlType type) const;
    Control* ControlAtPoint(int x, int y) const;
    bool HandleKey(const framework::Message& m, Control* focus);
    bool HandleMouse(const framework::Message& m, Control* focus);
    void OnMouseMove(int x, int y);

    ResourceManager* manager_ = nullptr;
    bool registered_ = false;
    EventCallback callback_ = nullptr;
    void* userContext_ = nullptr;
    std::vector<int> fonts_; // dialog font index -> manager font index, -1 unset
    std::vector<std::unique_ptr<Control>> controls_;
    Control* mouseOver_ = nullptr;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
};

} // namespace gui
