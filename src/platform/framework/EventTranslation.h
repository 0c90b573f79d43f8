// SDL events -> the framework's window messages, with virtual-key codes for the keys.
#pragma once

#include <cstdint>

#include <SDL2/SDL_events.h>

#include "platform/framework/Message.h"

namespace framework {

// 0 for keys that have no virtual-key code.
std::uint32_t VirtualKeyFromSdl(SDL_Keycode key);

// Fills out for events that are window messages and returns true; false for the others (quit,
// window events that have no message, ...). out.text points into event.
bool TranslateEvent(const SDL_Event& event, Message& out);

} // namespace framework
