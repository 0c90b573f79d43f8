// "Another copy of this process already does this": an advisory lock (flock, never waited for)
// on a lock file of the user's own, held for as long as the object lives. The kernel drops it
// when the process dies, so a copy that crashed leaves nothing behind but the file.
//
// The file is "$XDG_RUNTIME_DIR/lumivex-<name>.lock" when that variable names an absolute folder,
// else "/dev/shm/lumivex-<euid>-<name>.lock" beside the named events. It is opened without
// following a link, made owner-only (0600), and refused unless it is a regular file of this
// user. Whoever holds the lock writes its process id into it, for the operator.
//
// Window thread only.
#pragma once

#include <string>

namespace os {

class InstanceLock {
public:
    enum class Result {
        Held,          // this object holds the lock now
        HeldByAnother, // another process (or another lock of this one) holds it
        Unavailable,   // no lock could be made (folder, file or system refused); error says why
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // One attempt; lock is left empty unless the result is Held.
    static Result Acquire(const std::string& name, InstanceLock& lock, std::string& error);
    // The lock file's path for name, read from the environment now.
    static std::string PathFor(const std::string& name);

    bool held() const { return fd_ >= 0; }
    void Release();

private:
    explicit InstanceLock(int fd) : fd_(fd) {}

    int fd_ = -1; // open and flocked while held
};

} // namespace os
