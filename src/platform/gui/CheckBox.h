// A check box: a square box at the left, its text beside it; the hit area is box and text. A
// click (press and release inside), its hotkey or Space while focused toggles it, then raises
// EVENT_CHECKBOX_CHANGED. SetChecked raises nothing. Elements: 0 box fill and text (left,
// vertically centred), 1 check mark, 2 frame of the box.
#pragma once

#include "platform/gui/Button.h"

namespace gui {

class CheckBox : public Button {
public:
    CheckBox(Dialog* dialog, int id, std::string_view text, bool checked);

    bool HandleKeyboard(const Message& m) override;
    bool HandleMouse(const Message& m, int x, int y) override;
    void OnHotkey() override;
    void Render(float elapsedTime) override;

    bool GetChecked() const { return checked_; }
    void SetChecked(bool checked) { SetCheckedInternal(checked, false); }

protected:
    void UpdateRects() override;

private:
    void SetCheckedInternal(bool checked, bool fromInput);

    bool checked_;
    Rect box_;
    Rect textRect_;
};

} // namespace gui
