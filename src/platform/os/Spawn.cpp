// posix_spawnp with the child's start laid down in file actions and attributes, so nothing of the
// player's own runs between fork and exec. Descriptors are closed in the child with closefrom, as
// a descriptor some library opened without O_CLOEXEC would otherwise leak into every browser.
#include "platform/os/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/os/ChildReaper.h"

extern char** environ;

namespace os {
namespace {

HRESULT FromErrno(int error) {
    switch (error) {
    case ENOENT:
        return E_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return E_ACCESSDENIED;
    default:
        return E_FAIL;
    }
}

// The parent's end is close-on-exec; both ends are above 2, so a player started with a standard
// descriptor closed cannot have the pipe land on the child's 0-2 before the dup2.
bool MakeStdoutPipe(UniqueFd* readEnd, UniqueFd* writeEnd) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    UniqueFd low[2] = {UniqueFd(ends[0]), UniqueFd(ends[1])};
    for (int i = 0; i < 2; ++i) {
        if (ends[i] > 2)
            continue;
        ends[i] = ::fcntl(ends[i], F_DUPFD_CLOEXEC, 3);
        if (ends[i] < 0)
            return false;
        low[i].Reset(ends[i]);
    }
    *readEnd = std::move(low[0]);
    *writeEnd = std::move(low[1]);
    return true;
}

// The file actions and attributes of one start, destroyed with it.
class StartSettings {
public:
    StartSettings() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    ~StartSettings() {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    StartSettings(const StartSettings&) = delete;
    StartSettings& operator=(const StartSettings&) = delete;

    int Prepare(int stdoutFd, bool newSession) {
        int error = posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        if (error == 0 && stdoutFd >= 0)
            error = posix_spawn_file_actions_adddup2(&actions_, stdoutFd, 1);
        if (error == 0)
            error = posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        if (error == 0)
            error = posix_spawnattr_setsigmask(&attributes_, &none);
        if (error == 0)
            error = posix_spawnattr_setsigdefault(&attributes_, &all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (newSession)
            flags |= POSIX_SPAWN_SETSID;
        if (error == 0)
            error = posix_spawnattr_setflags(&attributes_, flags);
        return error;
    }

    const posix_spawn_file_actions_t* Actions() const { return &actions_; }
    const posix_spawnattr_t* Attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

} // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(std::exchange(other.status_, std::nullopt)),
      stdout_(std::move(other.stdout_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        Release();
        pid_ = std::exchange(other.pid_, -1);
        status_ = std::exchange(other.status_, std::nullopt);
        stdout_ = std::move(other.stdout_);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    Release();
}

void ChildProcess::Release() {
    stdout_.Reset();
    if (pid_ > 0 && !TryWait())
        HandOverToReaper(pid_);
    pid_ = -1;
    status_.reset();
}

std::optional<int> ChildProcess::TryWait() {
    if (status_ || pid_ <= 0)
        return status_;
    int status = 0;
    pid_t result;
    do
        result = ::waitpid(pid_, &status, WNOHANG);
    while (result < 0 && errno == EINTR);
    if (result == 0)
        return std::nullopt;
    if (result < 0)
        status_ = -1;
    else if (WIFSIGNALED(status))
        status_ = 128 + WTERMSIG(status);
    else
        status_ = WEXITSTATUS(status);
    return status_;
}

HRESULT Spawn(const std::vector<std::string>& argv, const SpawnOptions& options,
              ChildProcess* child) {
    if (child == nullptr)
        return E_POINTER;
    *child = ChildProcess();
    if (argv.empty())
        return E_INVALIDARG;
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv) {
        if (argument.find('\0') != std::string::npos)
            return E_INVALIDARG; // it would reach the program cut short
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);

    UniqueFd readEnd, writeEnd;
    if (options.pipeStdout && !MakeStdoutPipe(&readEnd, &writeEnd))
        return E_FAIL;
    StartSettings settings;
    int error = settings.Prepare(writeEnd.Get(), options.newSession);
    pid_t pid = -1;
    if (error == 0)
        error = ::posix_spawnp(&pid, arguments[0], settings.Actions(), settings.Attributes(),
                               arguments.data(), environ);
    if (error != 0)
        return FromErrno(error);
    child->pid_ = pid;
    child->stdout_ = std::move(readEnd);
    return S_OK;
}

} // namespace os
