// The headless context's set-up, and its release in reverse order of making.
#include "platform/framework/HeadlessGl.h"

#include <cstdlib>

#include <SDL2/SDL.h>

namespace framework {

bool HeadlessGl::Open(int width, int height, std::unique_ptr<HeadlessGl>* out, std::string& error) {
    out->reset();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<HeadlessGl> gl(new HeadlessGl());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    SDL_GL_LoadLibrary(nullptr); // held for the process; a failure shows when the context is made
    if (!gl->window_.Create("lumivex", 0, 0, width, height, error) ||
        !gl->window_.CreateContext(error))
        return false;
    if (FAILED(gfx::Device::Create(width, height, &gl->device_))) {
        error = "the graphics device could not be made on the GL context";
        return false;
    }
    *out = std::move(gl);
    return true;
}

HeadlessGl::~HeadlessGl() {
    device_.reset();
    window_.Destroy();
}

} // namespace framework
