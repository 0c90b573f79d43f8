// Starting another program: an argument vector handed to posix_spawnp, never a shell, so no byte
// of an argument is ever interpreted. The child starts clean: standard input from /dev/null, only
// descriptors 0-2 (and the optional stdout pipe) open, the default signal mask and actions.
// Children nobody waits for any more are collected by a reaper (ChildReaper.h), never by ignoring
// SIGCHLD process-wide, so other code that waits for its own children keeps working.
//
// Any thread; a ChildProcess belongs to one thread at a time.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/os/UniqueFd.h"
#include "platform/result.h"

namespace os {

struct SpawnOptions {
    bool pipeStdout = false; // the child's stdout is a pipe the parent reads
    bool newSession = false; // setsid in the child
};

// A started child process. Move-only. The destructor never blocks: a child still running is
// handed to the reaper, which collects it later without blocking anyone.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t Pid() const { return pid_; }             // -1 when empty
    int StdoutFd() const { return stdout_.Get(); } // -1 unless piped; owned by this object

    // Never blocks: nullopt while the child runs; else its exit status (128 + the signal when a
    // signal ended it, -1 when someone else collected it and the status is lost).
    std::optional<int> TryWait();

private:
    friend HRESULT Spawn(const std::vector<std::string>& argv, const SpawnOptions& options,
                         ChildProcess* child);
    void Release();

    pid_t pid_ = -1;
    std::optional<int> status_; // set once collected
    UniqueFd stdout_;
};

// Starts argv[0] (looked up on PATH when it has no slash) with argv as its arguments and the
// player's environment. ENOENT -> 0x80070002, EACCES/EPERM -> 0x80070005, an empty vector or an
// argument holding a NUL byte -> E_INVALIDARG, a null child -> E_POINTER, else E_FAIL. On failure
// child is left empty.
HRESULT Spawn(const std::vector<std::string>& argv, const SpawnOptions& options,
              ChildProcess* child);

} // namespace os
