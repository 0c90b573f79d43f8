// A text label. Element 0: font, format (centred by default) and text colour; its fill is not
// drawn. A static is never hit by the mouse and never has the focus, so controls under it get the
// clicks.
#pragma once

#include <string>
#include <string_view>

#include "platform/gui/Control.h"

namespace gui {

class Static : public Control {
public:
    Static(Dialog* dialog, int id, std::string_view text, ControlType type = ControlType::Static);

    void Render(float elapsedTime) override;
    bool ContainsPoint(int, int) const override { return false; }

    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text);

protected:
    std::string text_;
};

} // namespace gui
