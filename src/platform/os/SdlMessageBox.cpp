// SDL message boxes: error icon for the error box, warning icon for the warning box, information
// icon for the information box; the "ERROR" alert and the plain box carry none. SDL has no
// topmost flag; a box with the player's window as parent stays above it, also in full screen.
#include "platform/os/SdlMessageBox.h"

#include <cstring>

#include <SDL2/SDL.h>

namespace os {
namespace {

Uint32 FlagsFor(BoxKind kind) {
    switch (kind) {
    case BoxKind::Error:
        return SDL_MESSAGEBOX_ERROR;
    case BoxKind::Warning:
        return SDL_MESSAGEBOX_WARNING;
    case BoxKind::Information:
        return SDL_MESSAGEBOX_INFORMATION;
    case BoxKind::Alert:
    case BoxKind::Plain:
    case BoxKind::Notice:
        break;
    }
    return 0;
}

bool DisplayCanShowBoxes() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr)
        return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    // Video not started: a hint or the environment may still ask for a display-less driver.
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return wanted == nullptr ||
           (std::strcmp(wanted, "offscreen") != 0 && std::strcmp(wanted, "dummy") != 0);
}

} // namespace

bool ShowSdlMessageBox(BoxKind kind, const std::string& caption, const std::string& text,
                       SDL_Window* parent) {
    if (!DisplayCanShowBoxes())
        return false;
    const SDL_MessageBoxButtonData ok = {
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
    const SDL_MessageBoxData data = {FlagsFor(kind), parent, caption.c_str(), text.c_str(), 1, &ok,
                                     nullptr};
    int pressed = -1;
    return SDL_ShowMessageBox(&data, &pressed) == 0;
}

} // namespace os
