// The posted-task queue: swap under the lock, run outside it, so a task may post again.
#include "platform/framework/TaskQueue.h"

namespace framework {

bool TaskQueue::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (!open_)
        return false;
    pending_.push_back(std::move(task));
    return true;
}

void TaskQueue::Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
}

void TaskQueue::RunPending() {
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty())
            return;
        // Both vectors keep their capacity, so a steady stream of tasks allocates nothing here.
        pending_.swap(running_);
    }
    for (auto& task : running_)
        task();
    running_.clear();
}

void TaskQueue::Close() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        open_ = false;
        dropped.swap(pending_);
    }
    // Destroyed outside the lock: a task's captures may post or wait on their own.
}

} // namespace framework
