// The window messages the framework hands to the message and keyboard callbacks: a small struct in
// place of the old platform's (message, wParam, lParam), with its message numbers and virtual-key
// codes, so the callbacks keep the numbers they were written against.
#pragma once

#include <cstdint>
#include <string_view>

namespace framework {

enum class MessageType : std::uint32_t {
    Close = 0x0010,
    Move = 0x0003,     // x, y: new outer position of the window
    Size = 0x0005,     // x, y: new client width and height
    CopyData = 0x004A, // text: the bytes another process sent
    KeyDown = 0x0100,  // key: virtual-key code
    KeyUp = 0x0101,
    Char = 0x0102, // text: UTF-8 of the typed characters
    // text: the input method's composition so far (empty: it ended); x: its cursor and y: the
    // length of its selection, in characters
    ImeComposition = 0x010F,
    Command = 0x0111, // key (wParam): command id; id 0 carries a new window title in text
    MouseMove = 0x0200,
    LButtonDown = 0x0201,
    LButtonUp = 0x0202,
    LButtonDblClk = 0x0203,
    RButtonDown = 0x0204,
    RButtonUp = 0x0205,
    MButtonDown = 0x0207,
    MButtonUp = 0x0208,
    MouseWheel = 0x020A, // wheelDelta: 120 a notch, positive away from the user
};

// Virtual-key codes; letters and digits are their upper-case ASCII codes ('I' = 73).
namespace vk {
constexpr std::uint32_t Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11,
                        Menu = 0x12, Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20,
                        Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26,
                        Right = 0x27, Down = 0x28, Insert = 0x2D, Delete = 0x2E, Numpad0 = 0x60,
                        Multiply = 0x6A, Add = 0x6B, Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F,
                        F1 = 0x70, F2 = 0x71, F3 = 0x72, F4 = 0x73, F11 = 0x7A, F12 = 0x7B;
}

struct Message {
    MessageType type = MessageType::MouseMove;
    std::uint32_t key = 0; // virtual-key code (keys), command id (Command)
    // Keys: the letter or digit at the key's place on a US layout ('I' for the key right of U on
    // any layout), 0 for other keys; lets letter hotkeys work on Cyrillic or Greek layouts.
    std::uint32_t scanKey = 0;
    int x = 0, y = 0; // mouse: client position; Move: position; Size: client size
    int wheelDelta = 0;
    bool altDown = false, ctrlDown = false, shiftDown = false;
    bool repeat = false;   // key held down
    std::string_view text; // valid only during the callback
};

} // namespace framework
