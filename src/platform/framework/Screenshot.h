// The back buffer kept for --screenshot: the run's last frame, read back before it is presented
// (the main loop knows which frame that is), written as an upright RGB PNG when the run ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace framework {

class Screenshot {
public:
    // Window thread, GL context current, before the present: copies the default framebuffer.
    void Capture(int width, int height);
    bool HasImage() const { return width_ > 0; }
    // On failure, error says which file and why.
    bool WritePng(const std::string& path, std::string& error) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgba_; // GL's order: bottom row first
};

// Writes width x height RGB pixels (three bytes each, top row first) as a PNG. On failure, error
// says which file and why.
bool WriteRgbPng(const std::string& path, int width, int height,
                 const std::vector<std::uint8_t>& rgb, std::string& error);

} // namespace framework
