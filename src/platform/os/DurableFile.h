// File steps that survive a crash or a power cut: copying into a scratch file beside the target,
// flushing file and folder to the disk, and renaming over the target in one step. Tests install a
// step hook to fail or end the process at any step. Window thread only.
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

} // namespace os
