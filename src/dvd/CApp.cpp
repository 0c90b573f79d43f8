// The DVD application object: display request, the one-core-a-user lock, the core's start.
#include "dvd/CApp.h"

#include "platform/framework/Framework.h"
#include "platform/os/DisplayPower.h"

namespace dvd {
namespace {

// The lock's name, after the class name the other copy's window had.
constexpr const char* kLockName = "dvd-player";

} // namespace

CApp::CApp() {
    os::SetDisplayRequired(true);
}

CApp::~CApp() {
    core.reset();
    instanceLock.Release();
    os::SetDisplayRequired(false);
}

bool CApp::StartDvdCore() {
    std::string error;
    // A lock that cannot be made (no runtime folder, a foreign file) must not cost the core.
    if (os::InstanceLock::Acquire(kLockName, instanceLock, error) ==
        os::InstanceLock::Result::HeldByAnother)
        return true;
    core = std::make_unique<CDvdCore>(this);
    if (!core->InitDvdCore()) {
        core.reset();
        instanceLock.Release();
        return false;
    }
    return true;
}

void CApp::RequestExit() {
    framework::CloseWindow();
}

DvdRect& CApp::QueryAppWindowRect(DvdRect& rect) {
    rect = DvdRect{};
    return rect;
}

} // namespace dvd
