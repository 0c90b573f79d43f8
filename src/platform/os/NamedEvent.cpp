// Named events over POSIX shared memory and futexes. The object is made whole under an flock of
// its descriptor, which the kernel drops when a process dies, so a creator that crashed half-way
// leaves an object the next one repairs; after that only the atomic state word is touched.
#include "platform/os/NamedEvent.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace os {
namespace {

constexpr std::uint32_t kMagic = 0x4C564556u; // "LVEV"
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kSetBit = 1u;
constexpr std::size_t kMaxNameLength = 100;
constexpr int kLockAttempts = 1000; // about a second

std::mutex g_scopeLock;
std::string g_scope; // guarded by g_scopeLock

bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength)
        return false;
    for (const char ch : name) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                        (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' || ch == '.';
        if (!ok)
            return false;
    }
    return name != "." && name != "..";
}

bool Fail(std::string& error, const std::string& what, const std::string& object) {
    const char* reason = std::strerror(errno);
    error = what + " /dev/shm" + object + ": " + reason;
    return false;
}

// Owns one descriptor; holding the object's flock while it is checked and repaired.
class LockedFd {
public:
    explicit LockedFd(int fd) : fd_(fd) {}
    ~LockedFd() {
        if (fd_ < 0)
            return;
        if (locked_)
            ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    LockedFd(const LockedFd&) = delete;
    LockedFd& operator=(const LockedFd&) = delete;
    int get() const { return fd_; }
    // Others hold the lock for a few system calls; one that is stopped while holding it must
    // not stall this process, so the wait is bounded.
    bool Lock(int operation) {
        for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
            if (::flock(fd_, operation | LOCK_NB) == 0)
                return locked_ = true;
            if (errno != EWOULDBLOCK && errno != EINTR)
                return false;
            ::usleep(1000);
        }
        errno = EWOULDBLOCK;
        return false;
    }

private:
    int fd_;
    bool locked_ = false;
};

long Futex(std::atomic<std::uint32_t>* word, int op, std::uint32_t value,
           const struct timespec* timeout) {
    // Not FUTEX_PRIVATE_FLAG: the waiters are in other processes.
    return ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), op, value, timeout, nullptr,
                     0);
}

} // namespace

void SetNamedEventScope(const std::string& scope) {
    std::lock_guard lock(g_scopeLock);
    g_scope = scope;
}

std::string NamedEvent::ObjectName(const std::string& name) {
    std::lock_guard lock(g_scopeLock);
    std::string scope = g_scope;
    if (const char* fromEnvironment = std::getenv("LUMIVEX_EVENT_SCOPE");
        scope.empty() && fromEnvironment != nullptr && ValidName(fromEnvironment))
        scope = fromEnvironment;
    std::string object = "/lumivex-" + std::to_string(::geteuid()) + "-";
    if (!scope.empty())
        object += scope + "-";
    return object + name;
}

NamedEvent::~NamedEvent() {
    Release();
}

NamedEvent::NamedEvent(NamedEvent&& other) noexcept : state_(other.state_) {
    other.state_ = nullptr;
}

NamedEvent& NamedEvent::operator=(NamedEvent&& other) noexcept {
    if (this != &other) {
        Release();
        state_ = other.state_;
        other.state_ = nullptr;
    }
    return *this;
}

void NamedEvent::Release() {
    if (state_ != nullptr)
        ::munmap(state_, sizeof(Shared));
    state_ = nullptr;
}

bool NamedEvent::Create(const std::string& name, bool initialState, NamedEvent& event,
                        std::string& error) {
    if (!Map(name, true, event, error))
        return false;
    return initialState ? event.Set() : event.Reset();
}

bool NamedEvent::Open(const std::string& name, NamedEvent& event, std::string& error) {
    return Map(name, false, event, error);
}

bool NamedEvent::Remove(const std::string& name) {
    return ValidName(name) && ::shm_unlink(ObjectName(name).c_str()) == 0;
}

bool NamedEvent::Map(const std::string& name, bool create, NamedEvent& event, std::string& error) {
    event.Release();
    if (!ValidName(name)) {
        error = "invalid event name \"" + name + "\" (letters, digits, '_', '-', '.'; at most " +
                std::to_string(kMaxNameLength) + ")";
        return false;
    }
    const std::string object = ObjectName(name);
    LockedFd fd(::shm_open(object.c_str(), O_RDWR | (create ? O_CREAT : 0), 0600));
    if (fd.get() < 0)
        return Fail(error, create ? "cannot create the event" : "no event", object);
    if (!fd.Lock(create ? LOCK_EX : LOCK_SH))
        return Fail(error, "cannot lock the event", object);
    Shared* shared = nullptr;
    if (!Adopt(fd.get(), create, object, shared, error))
        return false;
    event = NamedEvent(shared);
    return true;
}

// Checks the object under its lock; the creator repairs what a crashed run left. Fills shared
// with the mapping on success.
bool NamedEvent::Adopt(int fd, bool create, const std::string& object, Shared*& shared,
                       std::string& error) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return Fail(error, "cannot inspect the event", object);
    if (info.st_uid != ::geteuid()) {
        error = "the event /dev/shm" + object + " belongs to user " + std::to_string(info.st_uid) +
                ", not to this one";
        return false;
    }
    if (create && (info.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)
        return Fail(error, "cannot make owner-only", object);
    const bool rightSize = info.st_size == static_cast<off_t>(sizeof(Shared));
    if (!rightSize && !create) {
        error = "the event /dev/shm" + object + " is not made yet or not an event (" +
                std::to_string(info.st_size) + " bytes)";
        return false;
    }
    // Cut to nothing first, so that what the new size covers is zero.
    if (!rightSize && (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, sizeof(Shared)) != 0))
        return Fail(error, "cannot size the event", object);
    void* mapped = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED)
        return Fail(error, "cannot map the event", object);
    shared = static_cast<Shared*>(mapped);
    const bool whole = shared->magic.load(std::memory_order_acquire) == kMagic &&
                       shared->version == kVersion && shared->size == sizeof(Shared);
    if (whole)
        return true;
    if (!create) {
        ::munmap(mapped, sizeof(Shared));
        error = "the event /dev/shm" + object + " is not an event of this version";
        return false;
    }
    shared->state.store(0, std::memory_order_relaxed);
    shared->version = kVersion;
    shared->size = sizeof(Shared);
    shared->magic.store(kMagic, std::memory_order_release);
    return true;
}

bool NamedEvent::Set() {
    if (state_ == nullptr)
        return false;
    std::uint32_t seen = state_->state.load(std::memory_order_relaxed);
    do {
        if ((seen & kSetBit) != 0)
            return true;
        // Count the set, so a waiter that sees the bit cleared again still knows it came.
    } while (!state_->state.compare_exchange_weak(seen, (seen + 2u) | kSetBit,
                                                  std::memory_order_acq_rel));
    Futex(&state_->state, FUTEX_WAKE, INT_MAX, nullptr);
    return true;
}

bool NamedEvent::Reset() {
    if (state_ == nullptr)
        return false;
    state_->state.fetch_and(~kSetBit, std::memory_order_acq_rel);
    return true;
}

bool NamedEvent::IsSet() const {
    return state_ != nullptr && (state_->state.load(std::memory_order_acquire) & kSetBit) != 0;
}

bool NamedEvent::Wait(std::chrono::milliseconds timeout) const {
    if (state_ == nullptr)
        return false;
    const std::uint32_t start = state_->state.load(std::memory_order_acquire);
    if ((start & kSetBit) != 0)
        return true;
    // Unset, the word changes only when a Set comes.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (state_->state.load(std::memory_order_acquire) != start)
            return true;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return false;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const struct timespec relative {
            static_cast<time_t>(seconds.count()),
                static_cast<long>(std::chrono::nanoseconds(left - seconds).count())
        };
        Futex(&state_->state, FUTEX_WAIT, start, &relative);
    }
}

} // namespace os
