// Telling the service manager (systemd with Type=notify) how the player is: ready once its
// channels are built, and alive as long as its frames go on, so a frame loop that froze is
// restarted. Only when the manager asked for it (NOTIFY_SOCKET set); otherwise each call does
// nothing. Window thread only.
#pragma once

#include <chrono>

namespace os {

// READY=1, the first time it is called in the process.
void NotifyServiceReady();
// WATCHDOG=1 while the manager's watchdog is on (WATCHDOG_USEC), at most every half of its
// interval: once a frame is far more often than it needs. Cheap when there is nothing to send.
void NotifyServiceAlive(std::chrono::steady_clock::time_point now);
// STATUS=text: what the manager shows for the service (systemctl status).
void NotifyServiceStatus(const char* text);

} // namespace os
