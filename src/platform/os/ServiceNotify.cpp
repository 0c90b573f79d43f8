// The notify protocol through libsystemd's sd_notify, which sends nothing when NOTIFY_SOCKET is
// not set. The watchdog interval is read once, at the first frame.
#include "platform/os/ServiceNotify.h"

#include <systemd/sd-daemon.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace os {
namespace {

using Clock = std::chrono::steady_clock;

bool g_readySent = false;
Clock::time_point g_lastPing;

// Half the watchdog's interval; none when there is no manager or its watchdog is off.
std::optional<Clock::duration> PingInterval() {
    if (std::getenv("NOTIFY_SOCKET") == nullptr)
        return std::nullopt;
    std::uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) <= 0 || usec == 0)
        return std::nullopt;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(usec / 2));
}

} // namespace

void NotifyServiceReady() {
    if (g_readySent)
        return;
    g_readySent = true;
    sd_notify(0, "READY=1");
}

void NotifyServiceAlive(Clock::time_point now) {
    static const std::optional<Clock::duration> interval = PingInterval();
    if (!interval || (g_lastPing != Clock::time_point{} && now - g_lastPing < *interval))
        return;
    g_lastPing = now;
    sd_notify(0, "WATCHDOG=1");
}

void NotifyServiceStatus(const char* text) {
    sd_notifyf(0, "STATUS=%s", text);
}

} // namespace os
