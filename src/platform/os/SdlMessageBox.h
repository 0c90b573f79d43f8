// The interactive form of the message boxes, through SDL's message box.
#pragma once

#include <string>

#include "platform/os/MessageBox.h"

struct SDL_Window;

namespace os {

// Shows a modal box over parent (may be null) and waits for OK. False without showing anything
// when no display can show it (offscreen or dummy video, or SDL fails), so the caller falls back
// to the line on standard error.
bool ShowSdlMessageBox(BoxKind kind, const std::string& caption, const std::string& text,
                       SDL_Window* parent);

} // namespace os
