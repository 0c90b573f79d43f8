// Composition messages kept and drawn; the composition ends with the commit or the focus.
#include "platform/gui/ImeEditBox.h"

#include <SDL2/SDL_hints.h>

#include "platform/gfx/Font.h"
#include "platform/gui/Dialog.h"

namespace gui {

namespace {

// Keeps the input method's unfinished text apart from the edit box's own text. HandleText replaces
// it with each composition message while the shared flag is on, and a typed character clears it
// before going on to EditBox. Render passes on what HandleText or OnFocusOut left.
bool g_imeEnabled = true;

// Turns a count of characters into a byte offset by stepping over UTF-8 continuation bytes
// (10xxxxxx): two characters of "aé" followed by more text give 1 + 2 = 3. A count past the end
// stops at text.size().
std::size_t PrefixBytes(std::string_view text, int characters) {
    std::size_t at = 0;
    for (int i = 0; i < characters && at < text.size(); ++i) {
        do {
            ++at;
        } while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
    }
    return at;
}

} // namespace

ImeEditBox::ImeEditBox(Dialog* dialog, int id, std::string_view text)
    : EditBox(dialog, id, text, ControlType::ImeEditBox) {
    // Long compositions come whole rather than cut to SDL's fixed event buffer.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
}

void ImeEditBox::EnableImeSystem(bool enable) {
    g_imeEnabled = enable;
}

bool ImeEditBox::HandleText(const Message& m) {
    if (m.type == framework::MessageType::Char) {
        composition_.clear();
        return EditBox::HandleText(m);
    }
    if (m.type != framework::MessageType::ImeComposition) {
        return false;
    }
    // The message is still taken while the flag is off, and text kept from before the switch is
    // dropped so that Render stops showing it.
    if (!g_imeEnabled) {
        composition_.clear();
        return true;
    }
    composition_.assign(m.text);
    compositionCursor_ = PrefixBytes(composition_, m.x);
    gfx::Font* font = dialog_->GetFont(elements_[9].fontIndex);
    UpdateInputRect(
        font != nullptr
            ? font->MeasureWidth(std::string_view(composition_).substr(0, compositionCursor_))
            : 0);
    return true;
}

void ImeEditBox::OnFocusOut() {
    composition_.clear();
    EditBox::OnFocusOut();
}

void ImeEditBox::Render(float elapsedTime) {
    if (composition_.empty()) {
        RenderWith(elapsedTime, nullptr);
        return;
    }
    const Composition c{composition_, compositionCursor_, elements_[9].fontIndex,
                        elements_[9].textureColor[STATE_NORMAL]};
    RenderWith(elapsedTime, &c);
}

} // namespace gui
