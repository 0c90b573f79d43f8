// A hidden window with an OpenGL 3.3 core context and a gfx::Device on it, for the programs that
// draw without showing anything (the contact sheet, the benchmarks); SDL's offscreen driver is
// chosen when SDL_VIDEODRIVER does not name another. SDL's video and its GL library stay loaded
// until the program ends, as the player keeps them: unloading Mesa's driver would leave what it
// still referenced unreachable.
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

    Window window_;
    std::unique_ptr<gfx::Device> device_;
};

} // namespace framework
