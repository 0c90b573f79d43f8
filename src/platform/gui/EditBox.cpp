// The edit box's editing: caret and selection, keys, typed text, the clipboard, the mouse, and
// text input switched on and off with the focus.
#include "platform/gui/EditBox.h"

#include <algorithm>
#include <climits>

#include <SDL2/SDL_clipboard.h>
#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_stdinc.h>

#include "platform/gfx/Font.h"
#include "platform/gfx/Utf8.h"
#include "platform/gui/DefaultElements.h"
#include "platform/gui/Dialog.h"

namespace gui {

using framework::MessageType;
namespace vk = framework::vk;

namespace {

// Edits one line of UTF-8 text held in text_. The caret and the selection anchor selStart_ are
// byte offsets that must lie on character boundaries, and the selection is the span between them,
// empty when they are equal. Keys arrive through HandleKeyboard, typed text through HandleText,
// and both end in the same insert and delete helpers. Those helpers report whether the text
// changed and raise nothing; their callers raise the change event, once per action.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Steps back over continuation bytes to the lead byte. In "aé", bytes 61 C3 A9, offset 3 goes to 2
// and then to 1, where C3 starts the character.
std::size_t PreviousBoundary(std::string_view text, std::size_t at) {
    if (at == 0) {
        return 0;
    }
    do {
        --at;
    } while (at > 0 && IsContinuation(text[at]));
    return at;
}

// Moves at least one byte unless already at the end, so loops built on it finish even on malformed
// text.
std::size_t NextBoundary(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return text.size();
    }
    do {
        ++at;
    } while (at < text.size() && IsContinuation(text[at]));
    return at;
}

// Counts the bytes that start a character, so "aé" is 2 although it takes 3 bytes. A combining
// mark counts as a character of its own.
int CountCharacters(std::string_view text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

// The byte length of the first `characters` characters of text.
std::size_t PrefixBytes(std::string_view text, int characters) {
    std::size_t at = 0;
    for (int i = 0; i < characters && at < text.size(); ++i) {
        at = NextBoundary(text, at);
    }
    return at;
}

// Both are single-byte characters, and no byte of a longer UTF-8 sequence equals them, so this
// test works at any offset.
bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

EditBox::EditBox(Dialog* dialog, int id, std::string_view text, ControlType type)
    : Control(dialog, type, id), textColor_(look::kText),
      selectedTextColor_(gfx::ColorArgb(255, 255, 255, 255)),
      selectedBackColor_(gfx::ColorArgb(255, 36, 104, 164)), caretColor_(look::kAccent) {
    SetText(text);
}

void EditBox::RaiseChange() {
    dialog_->SendEvent(EVENT_EDITBOX_CHANGE, true, this);
}

// The limit counts characters, and the cut falls on a boundary; a limit of 0 or less means none.
// The view starts again at 0 because the old offset may lie beyond the new text. No event is
// raised.
void EditBox::SetText(std::string_view text, bool selected) {
    text_.assign(maxCharacters_ > 0 ? text.substr(0, PrefixBytes(text, maxCharacters_)) : text);
    caret_ = text_.size();
    selStart_ = selected ? 0 : caret_;
    firstVisible_ = 0;
}

int EditBox::GetTextLength() const {
    return CountCharacters(text_);
}

void EditBox::SetBorderWidth(int border) {
    border_ = std::max(0, border);
    UpdateRects();
}

gfx::Font* EditBox::TextFont() const {
    return dialog_->GetFont(elements_[0].fontIndex);
}

// SDL delivers typed text only while text input is on, so it is tied to the focus; the input
// rectangle is updated after it starts.
void EditBox::OnFocusIn() {
    Control::OnFocusIn();
    caretTime_ = 0;
    SDL_StartTextInput();
    UpdateInputRect();
}

void EditBox::OnFocusOut() {
    Control::OnFocusOut();
    dragging_ = false;
    SDL_StopTextInput();
}

// Every caret move goes through here. Without extendSelection the anchor follows and the selection
// collapses; with it the anchor stays, so Shift+Left at the end of "abc" gives caret 2, anchor 3
// and selects "c".
void EditBox::PlaceCaret(std::size_t at, bool extendSelection) {
    caret_ = std::min(at, text_.size());
    if (!extendSelection) {
        selStart_ = caret_;
    }
    caretTime_ = 0;
}

bool EditBox::DeleteSelection() {
    if (selStart_ == caret_) {
        return false;
    }
    // The anchor may lie on either side of the caret, so the span is ordered first.
    const std::size_t from = std::min(selStart_, caret_);
    text_.erase(from, std::max(selStart_, caret_) - from);
    PlaceCaret(from, false);
    return true;
}

bool EditBox::InsertText(std::string_view utf8) {
    bool changed = DeleteSelection();
    // Measured after the selection is gone, so the characters being replaced make room for the new
    // ones.
    int room = maxCharacters_ > 0 ? maxCharacters_ - GetTextLength() : INT_MAX;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t next = NextBoundary(utf8, at);
        const std::string_view c = utf8.substr(at, next - at);
        at = next;
        if (static_cast<unsigned char>(c[0]) < 0x20 || c[0] == 0x7F) {
            continue; // control characters are keys, not text
        }
        // Overwriting takes out the character at the caret and frees its place, so it works in a
        // full box: with limit 5, typing X at offset 2 of "abcde" gives "abXde". At the end of the
        // text it inserts.
        if (!insertMode_ && caret_ < text_.size()) {
            text_.erase(caret_, NextBoundary(text_, caret_) - caret_);
            ++room;
        }
        if (room <= 0) {
            break;
        }
        text_.insert(caret_, c);
        --room;
        PlaceCaret(caret_ + c.size(), false);
        changed = true;
    }
    return changed;
}

// With nothing selected the clipboard keeps what it had.
void EditBox::CopyToClipboard() const {
    if (selStart_ == caret_) {
        return;
    }
    const std::size_t from = std::min(selStart_, caret_);
    const std::string selected = text_.substr(from, std::max(selStart_, caret_) - from);
    SDL_SetClipboardText(selected.c_str());
}

bool EditBox::PasteFromClipboard() {
    char* clip = SDL_GetClipboardText();
    if (clip == nullptr) {
        return false;
    }
    // One line: line breaks and tabs become spaces.
    std::string text(clip);
    // SDL hands over a buffer the caller must free; the text has been copied by now.
    SDL_free(clip);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    // Deleted here and remembered, because InsertText then finds no selection and would report no
    // change when the clipboard text is empty.
    const bool changed = DeleteSelection();
    return InsertText(text) || changed;
}

bool EditBox::HandleClipboardKey(std::uint32_t key) {
    switch (key) {
    case 'A':
        selStart_ = 0;
        PlaceCaret(text_.size(), true);
        return true;
    case 'C':
        CopyToClipboard();
        return true;
    case 'X':
        // The copy has to come first, since the deletion removes the text and collapses the
        // selection.
        CopyToClipboard();
        if (DeleteSelection()) {
            RaiseChange();
        }
        return true;
    case 'V':
        if (PasteFromClipboard()) {
            RaiseChange();
        }
        return true;
    default:
        return false;
    }
}

bool EditBox::HandleKeyDown(const Message& m) {
    const bool shift = m.shiftDown;
    switch (m.key) {
    case vk::Home:
        PlaceCaret(0, shift);
        return true;
    case vk::End:
        PlaceCaret(text_.size(), shift);
        return true;
    case vk::Left: {
        std::size_t at = PreviousBoundary(text_, caret_);
        // Skips spaces to the left, then the word before them: from the end of "one two " the
        // offset goes from 8 to 7 and then to 4, the start of "two".
        if (m.ctrlDown) {
            at = caret_;
            while (at > 0 && IsSpace(text_[at - 1])) {
                --at;
            }
            while (at > 0 && !IsSpace(text_[at - 1])) {
                at = PreviousBoundary(text_, at);
            }
        }
        PlaceCaret(at, shift);
        return true;
    }
    case vk::Right: {
        std::size_t at = NextBoundary(text_, caret_);
        // The reverse order, word first and then spaces, lands on the start of the next word: in
        // "one two" from 0 to 3 and then to 4.
        if (m.ctrlDown) {
            at = caret_;
            while (at < text_.size() && !IsSpace(text_[at])) {
                at = NextBoundary(text_, at);
            }
            while (at < text_.size() && IsSpace(text_[at])) {
                ++at;
            }
        }
        PlaceCaret(at, shift);
        return true;
    }
    case vk::Back:
    case vk::Delete:
        // A selection is deleted whole by either key. Without one, a single character goes, and at
        // the edge of the text the key is consumed with no event.
        if (!DeleteSelection()) {
            if (m.key == vk::Back && caret_ > 0) {
                const std::size_t from = PreviousBoundary(text_, caret_);
                text_.erase(from, caret_ - from);
                PlaceCaret(from, false);
            } else if (m.key == vk::Delete && caret_ < text_.size()) {
                text_.erase(caret_, NextBoundary(text_, caret_) - caret_);
            } else {
                return true;
            }
        }
        RaiseChange();
        return true;
    case vk::Insert:
        if (m.ctrlDown) {
            CopyToClipboard();
        } else if (shift) {
            if (PasteFromClipboard()) {
                RaiseChange();
            }
        } else {
            insertMode_ = !insertMode_;
        }
        return true;
    case vk::Return:
        dialog_->SendEvent(EVENT_EDITBOX_STRING, true, this);
        return true;
    default:
        // When the layout has no Latin letter for the key, m.key is 0 and the key's place on the
        // keyboard decides, so the shortcuts work there too.
        if (m.ctrlDown && HandleClipboardKey(m.key != 0 ? m.key : m.scanKey)) {
            return true;
        }
        // Up, Down and every other key stay here; Esc goes on to the program.
        return m.key != vk::Escape;
    }
}

bool EditBox::HandleKeyboard(const Message& m) {
    // Key releases and Alt combinations are left to the program.
    if (m.altDown || m.type != MessageType::KeyDown) {
        return false;
    }
    const bool handled = HandleKeyDown(m);
    UpdateInputRect();
    return handled;
}

// Consumes the message even when nothing was inserted, for example when the box is full; the event
// is raised only for a real change.
bool EditBox::HandleText(const Message& m) {
    if (m.type != MessageType::Char) {
        return false;
    }
    if (InsertText(m.text)) {
        RaiseChange();
    }
    UpdateInputRect();
    return true;
}

std::size_t EditBox::CaretFromX(int x) const {
    gfx::Font* font = TextFont();
    if (font == nullptr) {
        return text_.size();
    }
    int pen = textRect_.left;
    for (std::size_t at = firstVisible_; at < text_.size();) {
        std::size_t next = at;
        const int advance = font->Advance(gfx::NextCodePoint(text_, &next));
        // The caret goes to the nearer side of the character. With the pen at 10 and an advance of
        // 8, x 13 falls before it and x 14 after it.
        if (x < pen + advance / 2) {
            return at;
        }
        pen += advance;
        at = next;
    }
    return text_.size();
}

bool EditBox::HandleMouse(const Message& m, int x, int y) {
    switch (m.type) {
    case MessageType::LButtonDown:
    case MessageType::LButtonDblClk:
        // A press outside is not consumed, so the dialog can pass it to the control there or drop
        // the focus.
        if (!boundingBox_.Contains(x, y)) {
            return false;
        }
        dialog_->RequestFocus(this);
        dragging_ = true;
        // Capturing the mouse keeps the moves and the release coming when the drag leaves the
        // window.
        SDL_CaptureMouse(SDL_TRUE);
        PlaceCaret(CaretFromX(x), m.shiftDown);
        UpdateInputRect();
        return true;
    case MessageType::MouseMove:
        if (!dragging_) {
            return false;
        }
        // Dragging moves only the caret; the anchor stays where the press put it, or where it
        // already was for a press with Shift.
        PlaceCaret(CaretFromX(x), true);
        return true;
    case MessageType::LButtonUp:
        if (!dragging_) {
            return false;
        }
        dragging_ = false;
        SDL_CaptureMouse(SDL_FALSE);
        UpdateInputRect();
        return true;
    default:
        return false;
    }
}

} // namespace gui
