// A cheap look at a file for whether it changed since an earlier look: which file the path names
// (device and inode) with its size and its modification and status-change times, or why it
// cannot be looked at. Equal stamps of a path: the same file, almost surely unchanged; a file
// written over or replaced by a rename stamps differently. Any thread.
#pragma once

#include <cstdint>
#include <string>

namespace os {

struct FileStamp {
    int error = 0; // errno of the failed look; 0 when the fields below describe the file
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

FileStamp StampFile(const std::string& path);

// Why the look failed ("No such file or directory"); empty when it did not.
std::string StampError(const FileStamp& stamp);

} // namespace os
