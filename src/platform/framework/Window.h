// The player's SDL window and its OpenGL 3.3 core context, each owned once. SDL's offscreen
// driver keeps a window's EGL surface at the size it was made with, so there a new size means a
// new window that takes over the same context (GL objects survive).
#pragma once

#include <memory>
#include <string>

#include <SDL2/SDL_video.h>

namespace framework {

class Window {
public:
    // Hidden until Show. On failure error says why.
    bool Create(const std::string& title, int x, int y, int width, int height, std::string& error);
    bool CreateContext(std::string& error);
    void DestroyContext();
    void Destroy();

    SDL_Window* Get() const { return window_.get(); }
    Uint32 Id() const;
    bool HasContext() const { return context_ != nullptr; }

    // Sets the client size; the drawable follows (on the offscreen driver by making a new
    // window). False if a new window could not be made.
    bool Resize(int width, int height, std::string& error);
    // Makes the drawable follow the window's current size where the driver cannot.
    bool MatchSurface(std::string& error);
    void ClientSize(int& width, int& height) const;
    bool SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;
    void Show();
    void SetTitle(const std::string& title);
    void SetVsync(bool vsync);
    void Swap();

private:
    struct WindowDeleter {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    };
    struct ContextDeleter {
        void operator()(void* c) const { SDL_GL_DeleteContext(c); }
    };
    using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

    bool Recreate(int width, int height, std::string& error);

    WindowPtr window_;
    std::unique_ptr<void, ContextDeleter> context_;
    bool fixedSurface_ = false; // the driver's surface does not follow the window
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
};

} // namespace framework
