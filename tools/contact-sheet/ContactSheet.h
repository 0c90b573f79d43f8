// The contact sheet: every catalogue technique composed from the test channels at one Timer and
// alpha, shrunk to a tile and laid out in a grid under a title, each tile labelled with its
// display name; a technique the effect lacks or cannot compile gets a grey tile saying so. Also
// the check of every technique the effect holds, in the catalogue or not. Window thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace gfx {
class Device;
class Effect;
} // namespace gfx

struct TestChannels;

struct SheetOptions {
    int channelWidth = 640; // the composite and every channel target
    int channelHeight = 360;
    int columns = 8;
    float timer = 2.0f;
    float alpha = 0.5f;
};

struct SheetPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;    // top row first
    std::vector<std::string> missing; // catalogue technique names the effect lacks
};

// Selects (so compiles) each technique of the effect in the file's order and returns the errors
// of every one that does not compile ("FILE:LINE: technique NAME pass N: ..." lines each).
std::vector<std::string> CompileEveryTechnique(gfx::Effect& effect);

// On failure *error says why.
HRESULT RenderContactSheet(gfx::Device& device, gfx::Effect& effect, const TestChannels& channels,
                           const SheetOptions& options, SheetPicture* out, std::string* error);
