// POSIX implementation of the durable file steps: write, fsync, rename, fsync of the folder.
#include "platform/os/DurableFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace os {
namespace {

// Process-wide and unguarded, so it is set and read on the window thread alone.
FileStepHook g_stepHook;

// Shared by the function that builds creation scratch names and the one that sweeps them up; both
// must use the same mark or leftovers are no longer recognised.
constexpr const char* kCreationMark = ".creating-";

// An empty hook lets the step run. When the hook refuses, error is filled here, so callers return
// false at once without going through Fail, whose errno text would be unrelated.
bool StepAllowed(const char* step, const std::string& path, std::string& error) {
    if (!g_stepHook || g_stepHook(step, path))
        return true;
    error = step;
    error.append(" of ").append(path).append(" failed (injected)");
    return false;
}

bool Fail(std::string& error, const char* what, const std::string& path) {
    // errno is read first, because the string work below may allocate and change it.
    const char* reason = std::strerror(errno);
    error = what;
    error.append(" ").append(path).append(": ").append(reason);
    return false;
}

// Owns one file descriptor.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now so that a failing close is seen.
    bool Close() {
        const int fd = fd_;
        // Forgotten before the close, so the destructor cannot close the same number a second time
        // after it may have been given to another file.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Serves files and folders alike; the hook sees both as the step "fsync", told apart only by path.
bool SyncFd(int fd, const std::string& path, std::string& error) {
    if (!StepAllowed("fsync", path, error))
        return false;
    return ::fsync(fd) == 0 || Fail(error, "cannot flush", path);
}

// Loops because write may take only part of the data: of 65536 bytes it may accept 40000, and the
// next round sends the remaining 25536. The hook is asked again before a repeated or interrupted
// write too. With size 0 nothing is called and the result is true.
bool WriteAll(int fd, const char* data, std::size_t size, const std::string& path,
              std::string& error) {
    while (size > 0) {
        if (!StepAllowed("write", path, error))
            return false;
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure, since retrying it could loop without end.
        if (written <= 0)
            return Fail(error, "cannot write", path);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool CopyContents(int in, int out, const std::string& from, const std::string& to,
                  std::string& error) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Fail(error, "cannot read", from);
        // End of the source; an empty source ends here in the first round and leaves an empty
        // copy.
        if (got == 0)
            return true;
        if (!WriteAll(out, buffer, static_cast<std::size_t>(got), to, error))
            return false;
    }
}

bool CopyIntoScratch(const std::string& from, const std::string& scratch, std::string& error) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        return Fail(error, "cannot open", from);
    // O_TRUNC discards what an interrupted earlier copy left under the same name. The new file
    // gets mode 0644 less the umask, not the mode of the source.
    Fd out(::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!out.valid())
        return Fail(error, "cannot create", scratch);
    // The data must be on the disk before the caller renames the scratch file over the target;
    // otherwise a power cut could leave the new name on incomplete contents.
    if (!CopyContents(in.get(), out.get(), from, scratch, error) ||
        !SyncFd(out.get(), scratch, error))
        return false;
    return out.Close() || Fail(error, "cannot close", scratch);
}

} // namespace

void SetFileStepHook(FileStepHook hook) {
    g_stepHook = std::move(hook);
}

// A suffix keeps the scratch file in the target's folder, and so normally on its file system,
// which rename needs: "a.dat" gives "a.dat.saving".
std::string ScratchPathFor(const std::string& target) {
    return target + ".saving";
}

bool SyncFile(const std::string& path, std::string& error) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return Fail(error, "cannot open", path);
    return SyncFd(fd.get(), path, error);
}

// A rename changes the folder, not the file, so the folder needs its own flush before the new name
// is sure to survive a power cut. A bare name such as "a.dat" has no parent part and means the
// current folder.
bool SyncFolderOf(const std::string& path, std::string& error) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        return Fail(error, "cannot open folder", folder);
    return SyncFd(fd.get(), folder, error);
}

bool RenameFile(const std::string& from, const std::string& to, std::string& error) {
    if (!StepAllowed("rename", to, error))
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0 || Fail(error, "cannot rename over", to);
}

// The folder is flushed only after a successful rename. False can therefore also mean that to is
// already replaced but the flush failed.
bool ReplaceFile(const std::string& from, const std::string& to, std::string& error) {
    return RenameFile(from, to, error) && SyncFolderOf(to, error);
}

// For target "a.db" in process 4711 this gives "a.db.creating-4711"; the sweep below reads the
// process id back from the end of the name.
std::string CreationScratchPathFor(const std::string& target) {
    return target + kCreationMark + std::to_string(::getpid());
}

void RemoveAbandonedScratchFiles(const std::string& target) {
    namespace fs = std::filesystem;
    const fs::path targetPath(target);
    const fs::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : ".";
    const std::string prefix = targetPath.filename().string() + kCreationMark;
    std::error_code ec;
    // The error_code forms keep this from throwing on folder errors: a folder that cannot be read
    // ends the loop and nothing is reported.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        const std::string pid = name.substr(prefix.size());
        // Only plain digits are taken as a process id, and at most 9 of them, so the largest
        // value, 999999999, still fits the int that atoi returns.
        if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != pid.npos)
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves it
        // gone; EPERM means it runs under another user, so its file stays.
        if (::kill(static_cast<pid_t>(std::atoi(pid.c_str())), 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

PublishResult PublishFile(const std::string& from, const std::string& to, std::string& error) {
    if (!StepAllowed("rename", to, error))
        return PublishResult::Failed;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST)
            return PublishResult::TargetExists;
        // Only these two errors lead on to the fallbacks below, as they say the no-replace flag or
        // the call itself is not supported; others are real failures.
        if (errno != EINVAL && errno != ENOSYS) {
            Fail(error, "cannot rename into", to);
            return PublishResult::Failed;
        }
        // This file system cannot rename without replacing; a hard link refuses an existing name
        // too, and where there are no links (FAT) only a plain rename is left.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
        } else if (errno == EEXIST) {
            return PublishResult::TargetExists;
        } else if (::access(to.c_str(), F_OK) == 0) {
            // The link failed for some reason other than an existing name, so the target is looked
            // for explicitly before the plain rename, which would replace it.
            return PublishResult::TargetExists;
        } else if (::rename(from.c_str(), to.c_str()) != 0) {
            Fail(error, "cannot rename into", to);
            return PublishResult::Failed;
        }
    }
    // Failed here means the flush failed after to had already been given its new contents.
    return SyncFolderOf(to, error) ? PublishResult::Published : PublishResult::Failed;
}

// A file that cannot be looked at, such as a missing one, is not read-only. Mode 0444 has no write
// bit and answers true even for root, whom access would let through; mode 0644 owned by another
// user passes the bit test and is caught by access with EACCES.
bool IsReadOnlyFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

// The unlink runs after a failure at any step and its own result is ignored, so error keeps the
// first reason. If the rename had already happened, the scratch name is gone and the unlink finds
// nothing.
bool CopyFileDurably(const std::string& from, const std::string& to, std::string& error) {
    const std::string scratch = ScratchPathFor(to);
    if (CopyIntoScratch(from, scratch, error) && ReplaceFile(scratch, to, error))
        return true;
    ::unlink(scratch.c_str());
    return false;
}

} // namespace os
