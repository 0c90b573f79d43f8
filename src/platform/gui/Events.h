// The events controls raise to their dialog's callback, numbered as the old platform's GUI numbered
// them, and the callback's form.
#pragma once

namespace gui {

class Control;

constexpr unsigned EVENT_BUTTON_CLICKED = 0x0101;
constexpr unsigned EVENT_COMBOBOX_SELECTION_CHANGED = 0x0201;
constexpr unsigned EVENT_CHECKBOX_CHANGED = 0x0401;
constexpr unsigned EVENT_SLIDER_VALUE_CHANGED = 0x0501;
constexpr unsigned EVENT_EDITBOX_STRING = 0x0601; // Enter
constexpr unsigned EVENT_EDITBOX_CHANGE = 0x0602; // the user changed the text
constexpr unsigned EVENT_LISTBOX_ITEM_DBLCLK = 0x0701;
constexpr unsigned EVENT_LISTBOX_SELECTION = 0x0702;
constexpr unsigned EVENT_LISTBOX_SELECTION_END = 0x0703;

// Runs on the window thread, from inside the dialog's MsgProc or a call that raises an event
// (ListBox::SelectItem). userContext is what was given with the callback.
using EventCallback = void (*)(unsigned event, int controlId, Control* control, void* userContext);

} // namespace gui
