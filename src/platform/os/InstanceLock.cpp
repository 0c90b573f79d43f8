// The instance lock: open the user's own lock file safely, flock it without waiting, write the
// holder's process id.
#include "platform/os/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace os {
namespace {

InstanceLock::Result Refuse(std::string& error, const std::string& path, const char* reason) {
    error = path + ": " + reason;
    return InstanceLock::Result::Unavailable;
}

// The holder's process id and a line end, in place of what an earlier holder left. Only a hint
// for the operator: the lock itself is the flock, so a failed write changes nothing.
void WriteHolder(int fd) {
    const std::string text = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0)
        return;
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
}

// Checks the opened file and flocks it.
InstanceLock::Result Lock(int fd, const std::string& path, std::string& error) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Refuse(error, path, std::strerror(errno));
    // Another user's file in a shared folder could be held against this one for ever.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return Refuse(error, path, "not a regular file of this user");
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)
        return Refuse(error, path, std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return InstanceLock::Result::Held;
    if (errno == EWOULDBLOCK)
        return InstanceLock::Result::HeldByAnother;
    return Refuse(error, path, std::strerror(errno));
}

} // namespace

InstanceLock::~InstanceLock() {
    Release();
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::string InstanceLock::PathFor(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return std::string(runtime) + "/lumivex-" + name + ".lock";
    return "/dev/shm/lumivex-" + std::to_string(::geteuid()) + "-" + name + ".lock";
}

InstanceLock::Result InstanceLock::Acquire(const std::string& name, InstanceLock& lock,
                                           std::string& error) {
    lock.Release();
    const std::string path = PathFor(name);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Refuse(error, path, std::strerror(errno));
    const Result result = Lock(fd, path, error);
    if (result != Result::Held) {
        ::close(fd); // unlocked: the holder's file stays as it is
        return result;
    }
    WriteHolder(fd);
    lock = InstanceLock(fd);
    return Result::Held;
}

void InstanceLock::Release() {
    if (fd_ < 0)
        return;
    // Until the next holder writes its own id the file names nobody.
    [[maybe_unused]] const int truncated = ::ftruncate(fd_, 0);
    ::close(fd_);
    fd_ = -1;
}

} // namespace os
