// The dialog's controls, fonts, geometry, focus, events and drawing helpers. Input is in
// DialogInput.cpp.
#include "platform/gui/Dialog.h"

#include <new>

#include "platform/gfx/Font.h"

namespace gui {

// Owns the controls and links them to the resource manager, which holds the fonts, the sprite and
// the focus. Init has to come first: without a manager the Add calls return null, SetFont fails
// and nothing is drawn. Controls keep coordinates relative to the dialog, and the drawing helpers
// add its position on the way to the sprite. OnRender opens the batch that those helpers write
// into, and events travel from a control through SendEvent to the single callback.
Dialog::~Dialog() {
    if (manager_ != nullptr) {
        manager_->UnregisterDialog(this);
    }
}

// Calling it with another manager first leaves the old one, and a null manager leaves the dialog
// detached. The default font comes last because SetFont needs manager_ to be set.
void Dialog::Init(ResourceManager* manager, bool registerDialog) {
    if (manager_ != nullptr && manager_ != manager) {
        manager_->UnregisterDialog(this);
    }
    manager_ = manager;
    if (manager_ == nullptr) {
        return;
    }
    if (registerDialog) {
        manager_->RegisterDialog(this);
    }
    SetFont(0, "Arial", 14, gfx::FW_NORMAL);
}

void Dialog::SetCallback(EventCallback callback, void* userContext) {
    callback_ = callback;
    userContext_ = userContext;
}

HRESULT Dialog::SetFont(int index, std::string_view faceName, int height, int weight) {
    if (manager_ == nullptr || index < 0) {
        return E_UNEXPECTED;
    }
    // Indices may be set in any order: setting 2 on an empty table makes three slots, with 0 and 1
    // left at -1 until they are set.
    if (static_cast<std::size_t>(index) >= fonts_.size()) {
        fonts_.resize(static_cast<std::size_t>(index) + 1, -1);
    }
    fonts_[static_cast<std::size_t>(index)] = manager_->AddFont(faceName, height, weight);
    return S_OK;
}

// The index is the dialog's own; fonts_ translates it to the manager's. Callers must be ready for
// null, which also comes back for an index beyond the table.
gfx::Font* Dialog::GetFont(int index) const {
    if (manager_ == nullptr || index < 0 || static_cast<std::size_t>(index) >= fonts_.size()) {
        return nullptr;
    }
    return manager_->GetFont(fonts_[static_cast<std::size_t>(index)]);
}

int Dialog::GetFontHeight(int index) const {
    if (manager_ == nullptr || index < 0 || static_cast<std::size_t>(index) >= fonts_.size()) {
        return 0;
    }
    return manager_->GetFontHeight(fonts_[static_cast<std::size_t>(index)]);
}

// Builds a control, stores it and returns a pointer that stays owned by controls_. Growing the
// vector moves only the unique_ptrs, so the pointer holds until the controls are removed or the
// dialog goes. Running out of memory gives null, like a missing manager.
template <class T, class... Args>
T* Dialog::Add(int id, int x, int y, int width, int height, Args&&... args) {
    if (manager_ == nullptr) {
        return nullptr;
    }
    try {
        auto control = std::make_unique<T>(this, id, std::forward<Args>(args)...);
        T* added = control.get();
        controls_.push_back(std::move(control));
        // Placed after construction, when the virtual UpdateRects reaches the derived class;
        // called from the base constructor it would not.
        added->SetLocation(x, y);
        added->SetSize(width, height);
        return added;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

Static* Dialog::AddStatic(int id, std::string_view text, int x, int y, int width, int height) {
    return Add<Static>(id, x, y, width, height, text);
}

Button* Dialog::AddButton(int id, std::string_view text, int x, int y, int width, int height,
                          std::uint32_t hotkey) {
    Button* button = Add<Button>(id, x, y, width, height, text);
    if (button != nullptr) {
        button->SetHotkey(hotkey);
    }
    return button;
}

CheckBox* Dialog::AddCheckBox(int id, std::string_view text, int x, int y, int width, int height,
                              bool checked, std::uint32_t hotkey) {
    CheckBox* box = Add<CheckBox>(id, x, y, width, height, text, checked);
    if (box != nullptr) {
        box->SetHotkey(hotkey);
    }
    return box;
}

Slider* Dialog::AddSlider(int id, int x, int y, int width, int height, int min, int max,
                          int value) {
    return Add<Slider>(id, x, y, width, height, min, max, value);
}

ListBox* Dialog::AddListBox(int id, int x, int y, int width, int height) {
    return Add<ListBox>(id, x, y, width, height);
}

ComboBox* Dialog::AddComboBox(int id, int x, int y, int width, int height, std::uint32_t hotkey) {
    ComboBox* combo = Add<ComboBox>(id, x, y, width, height);
    if (combo != nullptr) {
        combo->SetHotkey(hotkey);
    }
    return combo;
}

EditBox* Dialog::AddEditBox(int id, std::string_view text, int x, int y, int width, int height) {
    return Add<EditBox>(id, x, y, width, height, text);
}

ImeEditBox* Dialog::AddIMEEditBox(int id, std::string_view text, int x, int y, int width,
                                  int height) {
    return Add<ImeEditBox>(id, x, y, width, height, text);
}

// The focus and mouseOver_ are dropped while the controls still exist, so neither is left pointing
// at a destroyed one. A focus held by another dialog is left alone.
void Dialog::RemoveAllControls() {
    Control* focus = GetFocus();
    if (focus != nullptr && focus->GetDialog() == this) {
        ClearFocus();
    }
    mouseOver_ = nullptr;
    controls_.clear();
}

Control* Dialog::GetControl(int id) const {
    for (const auto& c : controls_) {
        if (c->GetID() == id) {
            return c.get();
        }
    }
    return nullptr;
}

// The type is compared before the cast because static_cast checks nothing itself. A control with
// the right ID but another type is passed over and the search goes on.
template <class T> T* Dialog::Find(int id, ControlType type) const {
    for (const auto& c : controls_) {
        if (c->GetID() == id && c->GetType() == type) {
            return static_cast<T*>(c.get());
        }
    }
    return nullptr;
}

Static* Dialog::GetStatic(int id) const {
    return Find<Static>(id, ControlType::Static);
}
Button* Dialog::GetButton(int id) const {
    return Find<Button>(id, ControlType::Button);
}
CheckBox* Dialog::GetCheckBox(int id) const {
    return Find<CheckBox>(id, ControlType::CheckBox);
}
Slider* Dialog::GetSlider(int id) const {
    return Find<Slider>(id, ControlType::Slider);
}
ListBox* Dialog::GetListBox(int id) const {
    return Find<ListBox>(id, ControlType::ListBox);
}
ComboBox* Dialog::GetComboBox(int id) const {
    return Find<ComboBox>(id, ControlType::ComboBox);
}
// The two edit box types carry different type values, so a second search is needed; a plain box
// wins over an IME box with the same ID.
EditBox* Dialog::GetEditBox(int id) const {
    EditBox* plain = Find<EditBox>(id, ControlType::EditBox);
    return plain != nullptr ? plain : GetIMEEditBox(id);
}
ImeEditBox* Dialog::GetIMEEditBox(int id) const {
    return Find<ImeEditBox>(id, ControlType::ImeEditBox);
}

void Dialog::SetLocation(int x, int y) {
    x_ = x;
    y_ = y;
}

void Dialog::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

// A hidden dialog still gets input, so an edit box that kept the focus would go on taking keys and
// holding back the hotkeys. Other controls keep their focus.
void Dialog::SetVisible(bool visible) {
    visible_ = visible;
    Control* focus = GetFocus();
    if (!visible && focus != nullptr && focus->GetDialog() == this && focus->IsEditBox()) {
        ClearFocus();
    }
}

void Dialog::RequestFocus(Control* control) {
    if (manager_ != nullptr) {
        manager_->RequestFocus(control);
    }
}

void Dialog::ClearFocus() {
    if (manager_ != nullptr) {
        manager_->ClearFocus();
    }
}

Control* Dialog::GetFocus() const {
    return manager_ != nullptr ? manager_->GetFocus() : nullptr;
}

// The callback runs synchronously, inside the control's own handler. Without a callback, or for a
// change not made by the user, nothing happens.
void Dialog::SendEvent(unsigned event, bool triggeredByUser, Control* control) {
    if (callback_ != nullptr && triggeredByUser) {
        callback_(event, control->GetID(), control, userContext_);
    }
}

HRESULT Dialog::OnRender(float elapsedTime) {
    gfx::TextSprite* sprite = manager_ != nullptr ? manager_->GetSprite() : nullptr;
    if (sprite == nullptr) {
        return E_UNEXPECTED;
    }
    // Checked before Begin, so a hidden dialog opens no batch that would need an End.
    if (!visible_) {
        return S_OK;
    }
    HRESULT hr = sprite->Begin(gfx::SPRITE_ALPHABLEND);
    if (FAILED(hr)) {
        return hr;
    }
    // The focused control is held back and drawn last so that an open drop-down list covers its
    // neighbours. If the focus is in another dialog, the loop skips nothing and the test after it
    // fails.
    Control* focus = GetFocus();
    for (const auto& c : controls_) {
        if (c.get() != focus) {
            c->Render(elapsedTime);
        }
    }
    if (focus != nullptr && focus->GetDialog() == this) {
        focus->Render(elapsedTime);
    }
    return sprite->End();
}

// Needs a manager and a begun batch, as there are inside OnRender. Zero alpha is skipped since it
// would leave no mark.
void Dialog::DrawRect(const Rect& rect, Color color) {
    if ((color & 0xFF000000u) == 0) {
        return;
    }
    manager_->GetSprite()->AddRect(
        {rect.left + x_, rect.top + y_, rect.right + x_, rect.bottom + y_}, color);
}

// The sides stop short of the top and bottom strips so that no corner is drawn twice, which would
// show with a translucent colour. For a 10 by 10 rectangle and width 1, the sides run from y 1 to
// 9.
void Dialog::DrawFrame(const Rect& r, int width, Color color) {
    DrawRect({r.left, r.top, r.right, r.top + width}, color);
    DrawRect({r.left, r.bottom - width, r.right, r.bottom}, color);
    DrawRect({r.left, r.top + width, r.left + width, r.bottom - width}, color);
    DrawRect({r.right - width, r.top + width, r.right, r.bottom - width}, color);
}

void Dialog::DrawText(std::string_view text, const Element& element, ControlState state,
                      const Rect& rect, bool shadow) {
    DrawText(text, element.fontIndex, element.fontColor[state], element.textFormat, rect, shadow);
}

void Dialog::DrawText(std::string_view text, int fontIndex, Color color, unsigned format,
                      const Rect& rect, bool shadow) {
    gfx::Font* font = GetFont(fontIndex);
    if (font == nullptr || text.empty() || (color & 0xFF000000u) == 0) {
        return;
    }
    gfx::TextSprite* sprite = manager_->GetSprite();
    const Rect r{rect.left + x_, rect.top + y_, rect.right + x_, rect.bottom + y_};
    // Drawn before the text so that the text lies on top. Opaque text with alpha 255 gets a black
    // shadow with alpha 191.
    if (shadow) {
        // As opaque as the text allows, one pixel down and right.
        const unsigned alpha = (color >> 24) * 3 / 4;
        font->DrawText(sprite, text, {r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, format,
                       alpha << 24);
    }
    font->DrawText(sprite, text, r, format, color);
}

} // namespace gui
