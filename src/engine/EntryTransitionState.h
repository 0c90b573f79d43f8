// One channel's transition between playlist entries as the engine runs it: armed by the playlist
// step, started by the incoming entry's first frame, ended when its duration has passed. Window
// thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/gfx/Texture.h"

struct EntryTransitionState {
    std::string technique; // the armed technique; empty: the step cuts
    double seconds = 0.0;
    bool armed = false; // waiting for the incoming entry's first frame
    double startSeconds = 0.0;
    std::unique_ptr<gfx::Texture> outgoing; // the outgoing entry's last picture, while running
    std::unique_ptr<gfx::Texture> target;   // what the channel shows meanwhile
    gfx::Surface* surface = nullptr;        // level 0 of target

    bool Running() const { return outgoing != nullptr; }
    void Reset() {
        armed = false;
        outgoing.reset();
        surface = nullptr;
        target.reset();
    }
};
