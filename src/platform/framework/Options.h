// The framework's command-line switches and the requested profile (the first argument that is
// not an option). Parsing only: the framework applies the switches when it creates the window.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace framework {

struct Options {
    bool windowed = false;
    bool fullscreen = false;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<int> startX;
    std::optional<int> startY;
    std::optional<bool> vsync;
    int adapter = 0;
    bool headless = false;
    std::optional<long> frames;
    std::string screenshot;
    std::vector<long> screenshotFrames; // also written as FILE-N.png, frames counted from 0
    std::optional<int> fixedFps;        // each frame advances the application time by 1/N s
    std::string audioSink;
    std::optional<int> maxFps; // 0: uncapped
    std::string mixer;         // "fused", "reference", or empty: as the environment says
    std::string clock;         // the wall clock's start, "YYYY-MM-DDTHH:MM[:SS]"; empty: now
    std::optional<int> rotate; // the output's turn in degrees: 0, 90, 180 or 270
    bool help = false;
    bool version = false;
    std::string requestedProfile; // empty when no argument names one
};

struct ParseResult {
    Options options;
    std::string error; // empty on success; otherwise what was wrong, for the user
};

// args excludes the program name. "--" ends the options; later arguments are positional.
ParseResult ParseOptions(const std::vector<std::string>& args);

// The --help text, one option a line.
std::string UsageText(const std::string& programName);

} // namespace framework
