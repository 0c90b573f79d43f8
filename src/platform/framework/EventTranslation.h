// SDL events -> the framework's window messages, with virtual-key codes for the keys.
#pragma once

#include <cstdint>

#include <SDL2/SDL_events.h>

#include "platform/framework/Message.h"

namespace framework {

// 0 for keys that have no virtual-key code.
std::uint32_t VirtualKeyFromSdl(SDL_Keycode key);

// The letter or digit at this key's place on a US layout, as a virtual-key code; 0 for others.
std::uint32_t VirtualKeyFromScancode(SDL_Scancode code);

// Fills out for events that are window messages and returns true; false for the others (quit,
// window events that have no message, ...). out.text points into event.
bool TranslateEvent(const SDL_Event& event, Message& out);

// True for an event of another window than id (a window that was replaced, as the offscreen
// driver's resize does); events tied to no window are this one's.
bool IsForOtherWindow(const SDL_Event& e, Uint32 id);

} // namespace framework
