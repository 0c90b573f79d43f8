// Tasks posted from any thread and run on the window thread between two frames. The control
// socket and the exported functions use it so that they never touch player state themselves.
// Threads: Post from any thread; Open, RunPending and Close on the window thread. mutex_ guards
// pending_ and open_; running_ belongs to the window thread.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace framework {

class TaskQueue {
public:
    // False (and the task dropped) while the queue is closed.
    bool Post(std::function<void()> task);
    void Open();
    // Runs what was posted before this call; tasks posted meanwhile wait for the next call.
    void RunPending();
    // Refuses further tasks and drops the waiting ones without running them.
    void Close();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
    bool open_ = false;
};

} // namespace framework
