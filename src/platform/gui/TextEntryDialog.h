// A modal dialog of this toolkit that asks for one line of text: a title, an edit box of no length
// limit, OK and Cancel. OK and Enter answer the text without the blanks around it (possibly
// empty); Cancel, Esc and closing the window answer nothing. Run in the framework's modal loop;
// window thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/framework/ModalLoop.h"
#include "platform/gui/Dialog.h"

namespace gui {

class TextEntryDialog final : public framework::ModalDialog {
public:
    enum : int { kTitle = 1, kText, kOk, kCancel };

    // Placed in the middle of a back buffer of that size.
    TextEntryDialog(ResourceManager& manager, const std::string& title, int width, int height);

    std::optional<std::string> Run();

    bool Done() const override { return done_; }
    void Cancel() override;
    void MsgProc(const framework::Message& message) override;
    void Render(gfx::Device& device) override;

    Dialog& GetDialog() { return dialog_; }

private:
    static void OnEvent(unsigned event, int controlId, Control* control, void* context);
    void Accept();

    ResourceManager& manager_;
    Dialog dialog_;
    std::optional<std::string> answer_;
    bool done_ = false;
};

// text without the spaces, tabs and line ends at either end.
std::string TrimBlanks(const std::string& text);

} // namespace gui
