// A one-line text entry of at most 4095 characters (UTF-8). Every change of the text by the user
// raises EVENT_EDITBOX_CHANGE; Enter raises EVENT_EDITBOX_STRING. Keys while focused: typed text
// (SDL text input, which runs only while an edit box has the focus), the caret and selection with
// the arrows (Shift selects, Ctrl moves by word), Home/End, Backspace/Delete, Insert for
// overwrite, Ctrl+A/C/X/V with SDL's clipboard (Ctrl+Insert copies, Shift+Insert pastes). It takes
// every other key but Esc and keys with Alt, so hotkeys stay quiet while it has the focus. SetText
// raises nothing. Elements: 0 text area fill and font, 1..8 border pieces (top-left, top,
// top-right, left, right, bottom-left, bottom, bottom-right).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/Control.h"

namespace gfx {
class Font;
}

namespace gui {

class EditBox : public Control {
public:
    static constexpr int kMaxCharacters = 4095;

    EditBox(Dialog* dialog, int id, std::string_view text, ControlType type = ControlType::EditBox);

    bool HandleKeyboard(const Message& m) override;
    bool HandleMouse(const Message& m, int x, int y) override;
    bool HandleText(const Message& m) override;
    bool CanHaveFocus() const override { return visible_ && enabled_; }
    void OnFocusIn() override;
    void OnFocusOut() override;
    void Render(float elapsedTime) override;

    // The most characters the box holds (kMaxCharacters unless set; 0: no limit).
    void SetMaxCharacters(int maxCharacters) { maxCharacters_ = maxCharacters; }
    // The text (cut to the limit), the caret at its end, all of it selected when asked.
    void SetText(std::string_view text, bool selected = false);
    const std::string& GetText() const { return text_; }
    int GetTextLength() const; // in characters

    void SetTextColor(Color color) override { textColor_ = color; }
    void SetSelectedTextColor(Color color) { selectedTextColor_ = color; }
    void SetSelectedBackColor(Color color) { selectedBackColor_ = color; }
    void SetCaretColor(Color color) { caretColor_ = color; }
    void SetBorderWidth(int border);

protected:
    // Text being composed by the input method, drawn at the caret (ImeEditBox).
    struct Composition {
        std::string_view text;
        std::size_t cursor; // byte offset into text
        int fontIndex;
        Color underline;
    };
    void RenderWith(float elapsedTime, const Composition* composition);
    void UpdateRects() override;
    // Tells SDL where the caret is, so the input method's candidate window opens beside it.
    void UpdateInputRect(int compositionWidth = 0);
    gfx::Font* TextFont() const;

private:
    bool HandleKeyDown(const Message& m);
    bool HandleClipboardKey(std::uint32_t key);
    // Edits made by the user; true when the text changed.
    bool InsertText(std::string_view utf8);
    bool DeleteSelection();
    void PlaceCaret(std::size_t at, bool extendSelection);
    std::size_t CaretFromX(int x) const;
    void CopyToClipboard() const;
    bool PasteFromClipboard();
    void RaiseChange();
    void ScrollToCaret(int extraWidth);

    int maxCharacters_ = kMaxCharacters;

    std::string text_;
    std::size_t caret_ = 0;
    std::size_t selStart_ = 0;
    std::size_t firstVisible_ = 0; // first byte drawn: the view scrolls to keep the caret in it
    bool insertMode_ = true;
    bool dragging_ = false;
    float caretTime_ = 0; // seconds into the caret's blink, from its last move
    int border_ = 4;
    Rect textRect_;
    Rect borderRects_[8];
    Color textColor_;
    Color selectedTextColor_;
    Color selectedBackColor_;
    Color caretColor_;
};

} // namespace gui
