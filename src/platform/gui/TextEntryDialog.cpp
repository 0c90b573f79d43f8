// The one-line text dialog.
#include "platform/gui/TextEntryDialog.h"

#include <algorithm>

#include "platform/gfx/Device.h"

namespace gui {

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 120;
constexpr Color kBackground = 0xE0202830u;

} // namespace

// The length runs from the first to the last non-blank: in "  a b \n" they are at 2 and 4, so 4 -
// 2 + 1 = 3 characters stay, "a b". Blanks inside are kept.
std::string TrimBlanks(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    const std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

TextEntryDialog::TextEntryDialog(ResourceManager& manager, const std::string& title, int width,
                                 int height)
    : manager_(manager) {
    dialog_.Init(&manager_);
    dialog_.SetCallback(&TextEntryDialog::OnEvent, this);
    // Leaves 20 free beside the dialog, within 300 and kWidth: a width of 400 gives 380, 1024
    // gives 560. A width of 200 gives 300, and the clamp below then keeps the left edge at 0.
    const int w = std::min(kWidth, std::max(width - 20, 300));
    dialog_.SetLocation(std::max(0, (width - w) / 2), std::max(0, (height - kHeight) / 2));
    dialog_.SetSize(w, kHeight);
    dialog_.AddStatic(kTitle, title, 10, 8, w - 20, 20);
    if (EditBox* text = dialog_.AddEditBox(kText, "", 10, 34, w - 20, 32)) {
        text->SetMaxCharacters(0);
        dialog_.RequestFocus(text);
    }
    dialog_.AddButton(kOk, "OK", w - 210, 80, 95, 28);
    dialog_.AddButton(kCancel, "Cancel", w - 105, 80, 95, 28);
}

std::optional<std::string> TextEntryDialog::Run() {
    framework::RunModal(*this);
    dialog_.ClearFocus();
    return answer_;
}

void TextEntryDialog::Cancel() {
    answer_.reset();
    done_ = true;
}

void TextEntryDialog::Accept() {
    const EditBox* text = dialog_.GetEditBox(kText);
    // Sets answer_ even when the text is empty, so Run's caller can tell OK on an empty box from
    // Cancel, which leaves answer_ unset.
    answer_ = TrimBlanks(text != nullptr ? text->GetText() : std::string());
    done_ = true;
}

void TextEntryDialog::MsgProc(const framework::Message& message) {
    // Taken before the dialog sees the key, so no control can use up Esc.
    if (message.type == framework::MessageType::KeyDown && message.key == framework::vk::Escape) {
        Cancel();
        return;
    }
    dialog_.MsgProc(message);
}

void TextEntryDialog::Render(gfx::Device&) {
    // Drawn before the controls so that they lie on top. Without a sprite only the background is
    // left out.
    if (gfx::TextSprite* sprite = manager_.GetSprite();
        sprite != nullptr && SUCCEEDED(sprite->Begin(gfx::SPRITE_ALPHABLEND))) {
        sprite->AddRect({dialog_.GetX(), dialog_.GetY(), dialog_.GetX() + dialog_.GetWidth(),
                         dialog_.GetY() + dialog_.GetHeight()},
                        kBackground);
        sprite->End();
    }
    dialog_.OnRender(0.0f);
}

void TextEntryDialog::OnEvent(unsigned event, int controlId, Control*, void* context) {
    auto* self = static_cast<TextEntryDialog*>(context);
    // The edit box accepts only on this one event; its other events match neither branch. For the
    // two buttons any event counts.
    if ((controlId == kText && event == EVENT_EDITBOX_STRING) || controlId == kOk)
        self->Accept();
    else if (controlId == kCancel)
        self->Cancel();
}

} // namespace gui
