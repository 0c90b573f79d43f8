// File stamps from stat(2).
#include "platform/os/FileStamp.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace os {

namespace {

std::int64_t Nanoseconds(const timespec& time) {
    // Widened before multiplying, so the product is computed in 64 bits: 2 s and 5 ns give
    // 2000000005.
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

} // namespace

FileStamp StampFile(const std::string& path) {
    struct stat info {};
    FileStamp stamp;
    if (::stat(path.c_str(), &info) != 0) {
        // EIO stands in for a zero errno, so a failed look never passes for a good one. The other
        // fields stay 0, and two failures with the same errno compare equal.
        stamp.error = errno != 0 ? errno : EIO;
        return stamp;
    }
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.modifiedNs = Nanoseconds(info.st_mtim);
    stamp.changedNs = Nanoseconds(info.st_ctim);
    return stamp;
}

std::string StampError(const FileStamp& stamp) {
    return stamp.error != 0 ? std::strerror(stamp.error) : std::string();
}

} // namespace os
