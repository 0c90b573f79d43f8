// The label: its text inside its rectangle, with a shadow so it reads on a light picture too.
#include "platform/gui/Static.h"

#include "platform/gui/Dialog.h"

namespace gui {

Static::Static(Dialog* dialog, int id, std::string_view text, ControlType type)
    : Control(dialog, type, id), text_(text) {}

void Static::SetText(std::string_view text) {
    text_.assign(text);
}

void Static::Render(float) {
    if (!visible_) {
        return;
    }
    dialog_->DrawText(text_, elements_[0], enabled_ ? STATE_NORMAL : STATE_DISABLED, boundingBox_,
                      true);
}

} // namespace gui
