// The DVD application object: owns the DVD core of this process, if it gets one, and keeps the
// display awake from its construction to its destruction. The entry procedure makes one at the
// start of every run and ends it after the main loop.
//
// Only one process of the user has a DVD core: in place of looking for another copy's window,
// StartDvdCore takes an instance lock (os/InstanceLock.h) and holds it as long as the core
// lives. Window thread only.
#pragma once

#include <memory>
#include <string>

#include "dvd/CDvdCore.h"
#include "dvd/IDvdCallback.h"
#include "platform/os/InstanceLock.h"

namespace dvd {

class CApp : public IDvdCallback {
public:
    CApp();
    ~CApp() override;
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    // True with a core, or without one when another process has it; false when the core could
    // not be made (no navigator, no graph), which leaves the lock to others.
    bool StartDvdCore();

    // The core; null when this process has none.
    CDvdCore* Core() const { return core.get(); }
    const std::string& ClassName() const { return className; }
    const std::string& WindowTitle() const { return windowTitle; }

    void NotifyStatus() override {}
    void NotifySpare() override {}
    // Ends the player's main loop, as closing its window does.
    void RequestExit() override;
    // The core has no window of its own.
    DvdRect& QueryAppWindowRect(DvdRect& rect) override;

private:
    std::unique_ptr<CDvdCore> core;
    std::string className = "DVD Player";
    std::string windowTitle = "DVD Player";
    os::InstanceLock instanceLock; // held while core exists
};

} // namespace dvd
