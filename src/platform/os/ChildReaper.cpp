// The reaper's thread and list. A child whose pidfd cannot be had (a kernel without pidfds, or no
// descriptor left) is looked at once a second instead, so it is still collected.
#include "platform/os/ChildReaper.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/os/UniqueFd.h"

namespace os {
namespace {

constexpr int kUnwatchedPollMs = 1000;

// glibc's own wrapper lacks C linkage for C++ in this version.
int PidFd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

struct Adopted {
    pid_t pid = -1;
    UniqueFd pidfd; // readable once the child has ended; -1 when none could be had
};

class Reaper {
public:
    ~Reaper() {
        // A forked copy of the process has the list but not the thread: nothing to stop there.
        if (!started_ || owner_ != ::getpid())
            return;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            stopping_ = true;
        }
        Wake();
        ::pthread_join(thread_, nullptr);
    }

    // Without a thread (none could be started) the list is still looked at on every hand-over.
    void Adopt(pid_t pid) {
        std::lock_guard<std::mutex> hold(mutex_);
        children_.push_back({pid, UniqueFd(PidFd(pid))});
        if (StartLocked())
            Wake();
        else
            CollectEndedLocked();
    }

    bool WaitEmpty(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> hold(mutex_);
        return collected_.wait_for(hold, limit, [this] { return children_.empty(); });
    }

private:
    // Under mutex_.
    bool StartLocked() {
        const pid_t self = ::getpid();
        if (started_ && owner_ == self)
            return true;
        if (owner_ != self) // a forked copy: the eventfd wakes the parent's thread
            wake_.Reset();
        if (!wake_.Valid())
            wake_.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!wake_.Valid())
            return false;
        sigset_t all, old;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &old);
        started_ = ::pthread_create(&thread_, nullptr, &Reaper::ThreadMain, this) == 0;
        ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
        owner_ = self;
        return started_;
    }

    void Wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
    }

    static void* ThreadMain(void* self) {
        static_cast<Reaper*>(self)->Run();
        return nullptr;
    }

    // The reaper thread. Sleeps without the lock, collects under it.
    void Run() {
        std::vector<pollfd> watched;
        std::unique_lock<std::mutex> hold(mutex_);
        while (!stopping_) {
            watched.assign(1, pollfd{wake_.Get(), POLLIN, 0});
            int timeoutMs = -1;
            for (const Adopted& child : children_) {
                if (child.pidfd.Valid())
                    watched.push_back({child.pidfd.Get(), POLLIN, 0});
                else
                    timeoutMs = kUnwatchedPollMs;
            }
            hold.unlock();
            ::poll(watched.data(), watched.size(), timeoutMs);
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t drained = ::read(wake_.Get(), &count, sizeof count);
            hold.lock();
            CollectEndedLocked();
        }
    }

    void CollectEndedLocked() {
        std::erase_if(children_, [](const Adopted& child) {
            pid_t result;
            int status = 0;
            do
                result = ::waitpid(child.pid, &status, WNOHANG);
            while (result < 0 && errno == EINTR);
            // Collected now, or by someone else already (ECHILD): either way no longer ours.
            return result != 0;
        });
        if (children_.empty())
            collected_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable collected_;
    std::vector<Adopted> children_; // guarded by mutex_
    bool stopping_ = false;         // guarded by mutex_
    bool started_ = false;          // guarded by mutex_
    pid_t owner_ = -1;              // the process whose thread thread_ is
    pthread_t thread_{};
    UniqueFd wake_; // an eventfd: the list changed or the thread is to stop
};

Reaper& TheReaper() {
    static Reaper reaper;
    return reaper;
}

} // namespace

void HandOverToReaper(pid_t pid) {
    TheReaper().Adopt(pid);
}

bool WaitUntilChildrenReaped(std::chrono::milliseconds limit) {
    return TheReaper().WaitEmpty(limit);
}

} // namespace os
