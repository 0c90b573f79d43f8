// What the DVD tests share: a small DVD-Video disc made once per test program with the authoring
// tools (a 3 s PAL clip, one title), the broken discs made from it, and a run of the framework's
// real main loop, headless, to be the window thread the core's tasks run on.
#pragma once

#include <functional>
#include <string>

#include "support/TempDir.h"

struct DvdDiscs {
    TempDir dir;
    std::string image;     // the disc image (ISO 9660 with the DVD-Video layout)
    std::string folder;    // the same disc as a folder holding VIDEO_TS
    std::string truncated; // the folder again, its title's video file cut to a quarter
    std::string empty;     // an empty folder
};

// Makes the discs on first use; aborts the test run when a tool is missing or fails.
const DvdDiscs& Discs();

// Runs the main loop on this thread until done() (asked each frame) answers true, or a generous
// bound of real time has passed; answers whether done() did. The loop's tasks run in between.
bool RunWindowThreadUntil(const std::function<bool()>& done);
