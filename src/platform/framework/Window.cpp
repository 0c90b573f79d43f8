// SDL window and GL context handling, including the offscreen driver's fixed-size surface.
#include "platform/framework/Window.h"

#include <cstring>

#include <SDL2/SDL.h>

namespace framework {
namespace {

// Owns an SDL window and the GL context drawn into it, and keeps the drawable as large as the
// window. Create makes the window and CreateContext then needs it; the other calls work on that
// window. A new size passes through Resize and MatchSurface, which calls Recreate when the
// driver's surface stays at its first size. surfaceWidth_ and surfaceHeight_ hold the size the
// current window was made with, the measure for that decision.
constexpr Uint32 kBaseFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;

// SDL reads these when a window is created and again when its context is, so Create sets them
// before the window exists.
void SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

} // namespace

bool Window::Create(const std::string& title, int x, int y, int width, int height,
                    std::string& error) {
    SetContextAttributes();
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver name is null while SDL's video part is not initialised, and strcmp must not see
    // that.
    fixedSurface_ = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
    window_.reset(
        SDL_CreateWindow(title.c_str(), x, y, width, height, kBaseFlags | SDL_WINDOW_HIDDEN));
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    surfaceWidth_ = width;
    surfaceHeight_ = height;
    return true;
}

bool Window::CreateContext(std::string& error) {
    context_.reset(SDL_GL_CreateContext(window_.get()));
    if (!context_) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void Window::DestroyContext() {
    context_.reset();
}

void Window::Destroy() {
    // The context goes before the window it was drawing into.
    context_.reset();
    window_.reset();
}

Uint32 Window::Id() const {
    // SDL gives no window the ID 0, so 0 can stand for no window.
    return window_ ? SDL_GetWindowID(window_.get()) : 0;
}

// Builds the replacement beside the old window, so a failure leaves the old one in place.
bool Window::Recreate(int width, int height, std::string& error) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_.get(), &x, &y);
    // Full screen and hidden states carry over; a window not yet shown stays hidden.
    Uint32 flags = kBaseFlags | (SDL_GetWindowFlags(window_.get()) &
                                 (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN));
    WindowPtr fresh(
        SDL_CreateWindow(SDL_GetWindowTitle(window_.get()), x, y, width, height, flags));
    // Without a context there is nothing to move, and the new window alone is enough.
    if (!fresh || (context_ && SDL_GL_MakeCurrent(fresh.get(), context_.get()) != 0)) {
        error = SDL_GetError();
        return false;
    }
    // Destroys the old window, so the context must already be current on the new one.
    window_ = std::move(fresh);
    surfaceWidth_ = width;
    surfaceHeight_ = height;
    return true;
}

bool Window::Resize(int width, int height, std::string& error) {
    SDL_SetWindowSize(window_.get(), width, height);
    return MatchSurface(error);
}

bool Window::MatchSurface(std::string& error) {
    int width = 0, height = 0;
    ClientSize(width, height);
    // With a surface made at 1280x720 and a window now at 1920x1080, a fixed surface leads to a
    // new window; equal sizes cost nothing.
    if (!fixedSurface_ || (width == surfaceWidth_ && height == surfaceHeight_))
        return true;
    return Recreate(width, height, error);
}

void Window::ClientSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_.get(), &width, &height);
}

bool Window::SetFullScreen(bool fullScreen) {
    return SDL_SetWindowFullscreen(window_.get(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) ==
           0;
}

bool Window::IsFullScreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test holds for desktop full screen
    // too.
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::Show() {
    SDL_ShowWindow(window_.get());
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_.get(), title.c_str());
}

// The swap interval belongs to the current context, so one must be current.
void Window::SetVsync(bool vsync) {
    // Adaptive vsync first where the driver has it; a failure leaves the driver's default.
    if (!vsync || SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_.get());
}

} // namespace framework
