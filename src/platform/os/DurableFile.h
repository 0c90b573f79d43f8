// File steps that survive a crash or a power cut: copying into a scratch file beside the target,
// flushing file and folder to the disk, renaming over the target in one step, or publishing a new
// file only where none exists yet. Tests install a step hook to fail or end the process at any
// step. Window thread only.
#pragma once

#include <functional>
#include <string>

namespace os {

// Called before every write, flush and rename these functions do; returning false makes that step
// fail. Empty (the default) lets every step run.
using FileStepHook = std::function<bool(const char* step, const std::string& path)>;
void SetFileStepHook(FileStepHook hook);

// Each returns true on success; on failure error receives the reason and the path involved.
bool SyncFile(const std::string& path, std::string& error);
bool SyncFolderOf(const std::string& path, std::string& error);
// rename(from, to) within one folder: to is then either the old file or from, whole.
bool RenameFile(const std::string& from, const std::string& to, std::string& error);
// RenameFile, then the folder flushed.
bool ReplaceFile(const std::string& from, const std::string& to, std::string& error);
// Copies from into a scratch file beside to, flushes it and renames it over to: to is either
// untouched or the whole copy. A failure leaves no scratch file behind.
bool CopyFileDurably(const std::string& from, const std::string& to, std::string& error);

// The scratch name used beside target while it is being written.
std::string ScratchPathFor(const std::string& target);

// The scratch name beside target for a file that this process alone creates: two processes that
// create target at the same moment each write their own.
std::string CreationScratchPathFor(const std::string& target);
// Removes the creation scratch files beside target that processes which no longer run left
// behind (ended by a kill or a power cut). A running process's file is left alone.
void RemoveAbandonedScratchFiles(const std::string& target);

enum class PublishResult {
    Published,    // to is now from, whole, and the folder is flushed
    TargetExists, // another process made to first: it is left alone, from is not moved
    Failed,
};
// Moves from to to in one step, but only when to does not exist yet.
PublishResult PublishFile(const std::string& from, const std::string& to, std::string& error);

// True when the file must not be written: it has no write permission bit at all (what an
// operator sets to keep it as it is, which binds root too), or this user may not write it.
bool IsReadOnlyFile(const std::string& path);

} // namespace os
