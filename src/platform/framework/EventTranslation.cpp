// The SDL-to-message table: keys by keycode (letters and digits as upper-case ASCII) and by place,
// mouse buttons by button and press, wheel notches as multiples of 120, the input method's
// composition.
#include "platform/framework/EventTranslation.h"

namespace framework {
namespace {

// Turns an SDL event into the framework's Message and tells whether an event belongs to another
// window. TranslateEvent clears the message, fills the fields its event type uses and leaves
// window and button events to their helpers; false means there is nothing to deliver, even if some
// fields were already set. Keycodes go through range arithmetic first and the table after it.
// Nothing is stored here between calls, but mouse messages read the modifiers from SDL's current
// state.
struct KeyRow {
    SDL_Keycode sdl;
    std::uint32_t vk;
};

// Holds just the keys outside the ranges VirtualKeyFromSdl computes. Left and right modifiers
// share a code, as do the two Enter keys, so a receiver cannot tell them apart.
constexpr KeyRow kKeys[] = {
    {SDLK_BACKSPACE, vk::Back},
    {SDLK_TAB, vk::Tab},
    {SDLK_RETURN, vk::Return},
    {SDLK_KP_ENTER, vk::Return},
    {SDLK_LSHIFT, vk::Shift},
    {SDLK_RSHIFT, vk::Shift},
    {SDLK_LCTRL, vk::Control},
    {SDLK_RCTRL, vk::Control},
    {SDLK_LALT, vk::Menu},
    {SDLK_RALT, vk::Menu},
    {SDLK_PAUSE, vk::Pause},
    {SDLK_CAPSLOCK, vk::Capital},
    {SDLK_ESCAPE, vk::Escape},
    {SDLK_SPACE, vk::Space},
    {SDLK_PAGEUP, vk::Prior},
    {SDLK_PAGEDOWN, vk::Next},
    {SDLK_END, vk::End},
    {SDLK_HOME, vk::Home},
    {SDLK_LEFT, vk::Left},
    {SDLK_UP, vk::Up},
    {SDLK_RIGHT, vk::Right},
    {SDLK_DOWN, vk::Down},
    {SDLK_INSERT, vk::Insert},
    {SDLK_DELETE, vk::Delete},
    {SDLK_KP_MULTIPLY, vk::Multiply},
    {SDLK_KP_PLUS, vk::Add},
    {SDLK_KP_MINUS, vk::Subtract},
    {SDLK_KP_PERIOD, vk::Decimal},
    {SDLK_KP_DIVIDE, vk::Divide},
};

// Each KMOD mask covers the left and the right key, so either one sets the flag.
void SetModifiers(Message& m, Uint16 mod) {
    m.altDown = (mod & KMOD_ALT) != 0;
    m.ctrlDown = (mod & KMOD_CTRL) != 0;
    m.shiftDown = (mod & KMOD_SHIFT) != 0;
}

bool TranslateWindowEvent(const SDL_WindowEvent& e, Message& out) {
    switch (e.event) {
    case SDL_WINDOWEVENT_MOVED:
        out.type = MessageType::Move;
        break;
    // SDL sends this for size changes made by the program as well as by the user;
    // SDL_WINDOWEVENT_RESIZED would miss the former.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        out.type = MessageType::Size;
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.type = MessageType::Close;
        return true;
    default:
        return false;
    }
    // The new position for a move, the new width and height for a size; a close has neither and
    // has returned already.
    out.x = e.data1;
    out.y = e.data2;
    return true;
}

bool TranslateButton(const SDL_MouseButtonEvent& e, Message& out) {
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    switch (e.button) {
    case SDL_BUTTON_LEFT:
        // Only a count of exactly 2 is a double click: a third quick press has clicks == 3 and is
        // a plain LButtonDown again. A release is LButtonUp whatever its count.
        out.type = !down           ? MessageType::LButtonUp
                   : e.clicks == 2 ? MessageType::LButtonDblClk
                                   : MessageType::LButtonDown;
        break;
    case SDL_BUTTON_RIGHT:
        out.type = down ? MessageType::RButtonDown : MessageType::RButtonUp;
        break;
    case SDL_BUTTON_MIDDLE:
        out.type = down ? MessageType::MButtonDown : MessageType::MButtonUp;
        break;
    default:
        return false;
    }
    out.x = e.x;
    out.y = e.y;
    // SDL's mouse events carry no modifiers, unlike its key events.
    SetModifiers(out, static_cast<Uint16>(SDL_GetModState()));
    return true;
}

} // namespace

// Letters, digits and F1 to F12 are runs of consecutive keycodes, so an offset is enough: SDLK_c
// gives 'A' + 2 = 'C'. Returns 0 for a key without a code.
std::uint32_t VirtualKeyFromSdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<std::uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<std::uint32_t>(key);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return vk::F1 + static_cast<std::uint32_t>(key - SDLK_F1);
    // SDL orders the keypad 1 to 9 and then 0, so 0 needs its own case; SDLK_KP_3 gives Numpad0 +
    // 1 + 2.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return vk::Numpad0 + 1 + static_cast<std::uint32_t>(key - SDLK_KP_1);
    if (key == SDLK_KP_0)
        return vk::Numpad0;
    for (const auto& row : kKeys)
        if (row.sdl == key)
            return row.vk;
    return 0;
}

// Goes by the key's place on a US keyboard, whatever the layout: on a French one, the key that
// types "a" has keycode 'A' but gives 'Q' here. Places other than letters and the top digit row
// give 0.
std::uint32_t VirtualKeyFromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<std::uint32_t>('A' + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<std::uint32_t>('1' + (code - SDL_SCANCODE_1));
    return code == SDL_SCANCODE_0 ? '0' : 0;
}

bool TranslateEvent(const SDL_Event& event, Message& out) {
    // A message the caller reuses must not carry fields over from the event before.
    out = Message{};
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return TranslateWindowEvent(event.window, out);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.type = event.type == SDL_KEYDOWN ? MessageType::KeyDown : MessageType::KeyUp;
        out.key = VirtualKeyFromSdl(event.key.keysym.sym);
        out.scanKey = VirtualKeyFromScancode(event.key.keysym.scancode);
        out.repeat = event.key.repeat != 0;
        SetModifiers(out, event.key.keysym.mod);
        // A letter of a non-Latin layout may have no key code but still a place, so either one is
        // enough; a key with neither is dropped.
        return out.key != 0 || out.scanKey != 0;
    case SDL_TEXTINPUT:
        out.type = MessageType::Char;
        out.text = event.text.text;
        return true;
    case SDL_TEXTEDITING:
        out.type = MessageType::ImeComposition;
        out.text = event.edit.text;
        // For a composition, x and y hold the start and length of the edited part, not a point on
        // the screen.
        out.x = event.edit.start;
        out.y = event.edit.length;
        return true;
    case SDL_TEXTEDITING_EXT:
        out.type = MessageType::ImeComposition;
        out.text = event.editExt.text != nullptr ? event.editExt.text : "";
        out.x = event.editExt.start;
        out.y = event.editExt.length;
        return true;
    case SDL_MOUSEMOTION:
        out.type = MessageType::MouseMove;
        out.x = event.motion.x;
        out.y = event.motion.y;
        SetModifiers(out, static_cast<Uint16>(SDL_GetModState()));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return TranslateButton(event.button, out);
    case SDL_MOUSEWHEEL:
        out.type = MessageType::MouseWheel;
        // A flipped wheel reports the opposite sign, so it is turned back: y = -1 flipped gives
        // +120.
        out.wheelDelta =
            event.wheel.y * 120 * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
        // The event's own x and y are scroll amounts, so the pointer's position is asked for
        // separately.
        SDL_GetMouseState(&out.x, &out.y);
        SetModifiers(out, static_cast<Uint16>(SDL_GetModState()));
        return true;
    default:
        return false;
    }
}

bool IsForOtherWindow(const SDL_Event& e, Uint32 id) {
    Uint32 windowId = 0;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        // Compared directly, so here an ID of 0 would count as another window, unlike below.
        return e.window.windowID != id;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        windowId = e.key.windowID;
        break;
    case SDL_TEXTINPUT:
        windowId = e.text.windowID;
        break;
    case SDL_TEXTEDITING:
        windowId = e.edit.windowID;
        break;
    case SDL_TEXTEDITING_EXT:
        windowId = e.editExt.windowID;
        break;
    case SDL_MOUSEMOTION:
        windowId = e.motion.windowID;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        windowId = e.button.windowID;
        break;
    case SDL_MOUSEWHEEL:
        windowId = e.wheel.windowID;
        break;
    // Types not listed leave the ID at 0 and so are never taken for another window's.
    default:
        break;
    }
    // 0: not tied to a window (pushed events among them).
    return windowId != 0 && windowId != id;
}

} // namespace framework
