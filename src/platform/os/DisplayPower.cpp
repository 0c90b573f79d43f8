// The display request, kept here and handed to SDL whenever its video is up.
#include "platform/os/DisplayPower.h"

#include <SDL2/SDL.h>

namespace os {
namespace {

bool g_displayRequired = false;

} // namespace

void SetDisplayRequired(bool required) {
    g_displayRequired = required;
    ApplyDisplayRequired();
}

bool DisplayRequired() {
    return g_displayRequired;
}

// SDL reads it when its video starts: left alone, it would keep the display on by itself.
void PrepareDisplayPowerHint() {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

void ApplyDisplayRequired() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    if (g_displayRequired)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

} // namespace os
