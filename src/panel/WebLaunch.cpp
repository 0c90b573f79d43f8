// The lookup of the browser and its start stay in the platform layer (os::FindBrowserCommand,
// os::Spawn); here are the address's checks and the steps of the launch.
#include "panel/WebLaunch.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "platform/os/FindBrowserCommand.h"
#include "platform/os/Spawn.h"

namespace {

bool StartsWithScheme(const std::string& address, std::string_view scheme) {
    if (address.size() <= scheme.size())
        return false; // nothing after the scheme
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i])
            return false;
    }
    return true;
}

// No C0 control, DEL or (as UTF-8) C1 control: a browser could take a line break for the end
// of its argument, and none belongs in an address.
bool HasControlCharacter(const std::string& address) {
    for (std::size_t i = 0; i < address.size(); ++i) {
        const auto byte = static_cast<unsigned char>(address[i]);
        const auto next = i + 1 < address.size() ? static_cast<unsigned char>(address[i + 1]) : 0;
        if (byte < 0x20 || byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F))
            return true;
    }
    return false;
}

bool IsLaunchable(const std::string& address) {
    return (StartsWithScheme(address, "http://") || StartsWithScheme(address, "https://")) &&
           !HasControlCharacter(address);
}

} // namespace

const char* HomePageAddress() {
    return LUMIVEX_HOME_PAGE;
}

HRESULT OpenHomePage() {
    return LaunchBrowser(HomePageAddress());
}

HRESULT LaunchBrowser(const std::string& address) {
    if (!IsLaunchable(address))
        return E_INVALIDARG;
    os::BrowserCommand browser;
    if (const HRESULT hr = os::FindBrowserCommand(&browser); FAILED(hr))
        return hr;
    // The address takes the place of the entry's field code, or comes last, as one argument.
    const std::vector<std::string> commandLine = browser.command.WithAddress(address);
    // A session of its own: the browser outlives the player and its terminal's signals. The child
    // is let go at once; the reaper collects it when it ends.
    os::ChildProcess child;
    return os::Spawn(commandLine, {.pipeStdout = false, .newSession = true}, &child);
}
