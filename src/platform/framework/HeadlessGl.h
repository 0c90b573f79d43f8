// A hidden window with an OpenGL 3.3 core context and a gfx::Device on it, for the programs that
// draw without showing anything (the contact sheet, the benchmarks); SDL's offscreen driver is
// chosen when SDL_VIDEODRIVER does not name another. Owns SDL's video subsystem while it lives.
#pragma once

#include <memory>
#include <string>

#include "platform/framework/Window.h"
#include "platform/gfx/Device.h"

namespace framework {

class HeadlessGl {
public:
    // On failure *out stays null and error says why.
    static bool Open(int width, int height, std::unique_ptr<HeadlessGl>* out, std::string& error);
    ~HeadlessGl();
    HeadlessGl(const HeadlessGl&) = delete;
    HeadlessGl& operator=(const HeadlessGl&) = delete;

    gfx::Device& device() { return *device_; }

private:
    HeadlessGl() = default;

    bool videoUp_ = false;
    Window window_;
    std::unique_ptr<gfx::Device> device_;
};

} // namespace framework
