// The run's state and the hand-over of a call to the window thread: a promise travels with the
// posted task; a task the queue drops as the window closes takes its promise along, which
// releases the waiting caller with a broken promise instead of leaving it waiting.
#include "embedding/WindowThread.h"

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "platform/framework/Framework.h"

namespace embedding {
namespace {

std::atomic<bool> g_started{false}; // MixerStart's own: a second start is refused
std::atomic<bool> g_running{false};
std::atomic<std::thread::id> g_windowThread{};

} // namespace

bool BeginRun() {
    if (g_started.exchange(true))
        return false;
    g_windowThread.store(std::this_thread::get_id());
    g_running.store(true);
    return true;
}

void EndRun() {
    g_running.store(false);
    g_windowThread.store(std::thread::id());
    g_started.store(false);
}

bool IsRunning() {
    return g_running.load();
}

bool RunOnWindowThread(const std::function<void()>& work) noexcept {
    if (!g_running.load())
        return false;
    if (std::this_thread::get_id() == g_windowThread.load()) {
        work();
        return true;
    }
    try {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> ran = done->get_future();
        // The queue holds the only reference to the promise: dropping the task breaks it.
        if (!framework::PostTask([done = std::move(done), &work] {
                work();
                done->set_value();
            }))
            return false;
        ran.get();
        return true;
    } catch (const std::exception&) {
        // A broken promise (the task was dropped) or no memory for the task: it did not run.
        return false;
    }
}

} // namespace embedding
