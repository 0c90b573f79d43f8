// An edit box that shows an input method's composition inline at the caret, underlined, from the
// composition messages the framework forwards; nothing is raised while composing, and the
// committed text arrives as typed text (one EVENT_EDITBOX_CHANGE). The input method's candidate
// window is placed at the caret. Element 9: the composition's font and (fill colour) underline.
#pragma once

#include <string>

#include "platform/gui/EditBox.h"

namespace gui {

class ImeEditBox : public EditBox {
public:
    ImeEditBox(Dialog* dialog, int id, std::string_view text);

    // Whether compositions are shown inline (for every IME edit box); on by default.
    static void EnableImeSystem(bool enable);

    bool HandleText(const Message& m) override;
    void OnFocusOut() override;
    void Render(float elapsedTime) override;

    const std::string& GetComposition() const { return composition_; }

private:
    std::string composition_;
    std::size_t compositionCursor_ = 0; // bytes
};

} // namespace gui
