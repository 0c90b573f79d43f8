// A hidden SDL window with an OpenGL 3.3 core context (SDL's offscreen driver when no display is
// set) and a gfx::Device on it, for tests that render for real on llvmpipe. SDL's video and its GL
// library stay loaded until the test program ends: unloading them unloads Mesa's driver, and what
// the driver still referenced would then read as leaks under the leak checker.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"

class GlTestContext {
public:
    explicit GlTestContext(int width = 64, int height = 64) : width_(width), height_(height) {
        static const bool videoUp = [] {
            ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
            return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        }();
        if (!videoUp) {
            error_ = std::string("SDL_Init: ") + SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window_ = SDL_CreateWindow("lumivex-test", 0, 0, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_ == nullptr) {
            error_ = std::string("SDL_CreateWindow: ") + SDL_GetError();
            return;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr) {
            error_ = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
            return;
        }
        const HRESULT hr = gfx::Device::Create(width, height, &device_);
        if (FAILED(hr)) {
            error_ = "gfx::Device::Create failed";
        }
    }
    ~GlTestContext() {
        device_.reset();
        if (context_ != nullptr) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
    }
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    gfx::Device& device() { return *device_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void Present() { SDL_GL_SwapWindow(window_); }

    // The surface as 0xAARRGGBB pixels, top row first.
    std::vector<std::uint32_t> Read(gfx::Surface* surface) {
        std::vector<std::uint32_t> pixels(
            static_cast<std::size_t>(surface->Width() * surface->Height()));
        if (FAILED(device_->ReadSurface(surface, pixels.data(), surface->Width() * 4))) {
            pixels.clear();
        }
        return pixels;
    }

    // What EndScene put into the window's framebuffer, as 0xAARRGGBB pixels, top row first.
    std::vector<std::uint32_t> ReadWindow() {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_ * height_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        // GL's row 0 is the bottom of the window.
        for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(pixels.begin() + top * width_, pixels.begin() + (top + 1) * width_,
                             pixels.begin() + bottom * width_);
        }
        return pixels;
    }

private:
    int width_;
    int height_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<gfx::Device> device_;
    std::string error_;
};
