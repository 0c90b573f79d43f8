// Signal handlers that only record the request: the window thread polls it between frames, so
// nothing of the player runs inside a handler.
#include "platform/os/ShutdownSignals.h"

#include <signal.h>

#include <atomic>

namespace os {
namespace {

constexpr int kShutdownSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnShutdownSignal(int signal) {
    if (!g_requested.exchange(true))
        return;
    // Asked again: the default action, delivered when this handler returns.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

} // namespace

void InstallShutdownSignals() {
    g_requested = false;
    struct sigaction action = {};
    action.sa_handler = OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kShutdownSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (int signal : kShutdownSignals) {
        struct sigaction old = {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

bool ShutdownRequested() {
    return g_requested.load(std::memory_order_relaxed);
}

} // namespace os
