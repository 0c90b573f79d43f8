// The player's control socket: other programs of the same user hand it statement texts over a
// local stream socket, one text a connection, ended by the sender's half-close, and get one line
// back, followed by the rows the text's statements returned, one a line, until the socket closes.
// This file owns the socket file and the one listener thread; what a text does, and on which
// thread, is the handler's.
//
// Threads: Start and Stop on one thread (the window thread). The listener thread serves one
// connection at a time and runs the peer check and the handler there. What Start hands it (the
// options, the handler, the path) is not changed while it runs; stopping_ is atomic, and Stop
// wakes the listener through wake_, then joins it. No lock is held.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/UniqueFd.h"

namespace os {

struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// The file name of the socket in its folder.
inline constexpr const char* kControlSocketName = "control.sock";

struct ControlSocketOptions {
    std::string hostFolder;    // the socket is hostFolder/control.sock ...
    std::string runtimeFolder; // ... or, when that path is too long, runtimeFolder/lumivex-<uid>/
    // Who may send: the peer's credentials as the system gives them (SO_PEERCRED). Empty: this
    // process's effective user only.
    std::function<bool(const PeerCredentials&)> acceptPeer;
    std::size_t maxTextBytes = 1 << 20;
    // From the connection until the sender's half-close.
    std::chrono::milliseconds readTimeout{5000};
};

// What a text gets back: the reply line and the result rows, each without a line end (a line end
// inside is sent as a blank, so one line is one row).
struct ControlReply {
    ControlReply(std::string replyLine = {}, std::vector<std::string> resultRows = {})
        : line(std::move(replyLine)), rows(std::move(resultRows)) {}
    ControlReply(const char* replyLine) : line(replyLine) {}
    std::string line;
    std::vector<std::string> rows;
};

// Gets a statement text (valid UTF-8, no zero byte, not empty) on the listener thread and
// returns the reply.
using StatementHandler = std::function<ControlReply(std::string text)>;

// The socket's path for these folders: hostFolder/control.sock when it fits a socket address,
// else runtimeFolder/lumivex-<uid>/control.sock. Empty, with the reason, when neither can be
// used.
std::string ControlSocketPath(const std::string& hostFolder, const std::string& runtimeFolder,
                              std::string* reason);

class ControlSocket {
public:
    ControlSocket() = default;
    ~ControlSocket() { Stop(); }
    ControlSocket(const ControlSocket&) = delete;
    ControlSocket& operator=(const ControlSocket&) = delete;

    // Makes the socket (mode 0600) and starts the listener. A socket of this user that nobody
    // listens on is replaced. False, with the reason, when the folder is not this user's or others
    // may write to it, when anything else lies at the path (it is left as it is), or when the
    // system refuses.
    bool Start(ControlSocketOptions options, StatementHandler handler, std::string* reason);
    // Ends the listener, dropping a connection not yet answered, and removes the socket file
    // (only the one Start made). Waits for a handler that is running. Harmless when not started.
    void Stop();

    bool Running() const { return thread_.joinable(); }
    // The socket file while it runs.
    const std::string& Path() const { return path_; }

private:
    void Listen();
    void Serve(int connection);
    // The text up to the sender's half-close, or an error reply ("" when stopping).
    bool ReadText(int connection, std::string* text, std::string* error);
    // The reply line and the rows, as fast as the sender reads them, at most readTimeout long.
    void SendReply(int connection, const ControlReply& reply);

    ControlSocketOptions options_;
    StatementHandler handler_;
    std::string path_;
    dev_t device_ = 0; // of the socket file Start made, so Stop removes no other
    ino_t inode_ = 0;
    UniqueFd listener_;
    UniqueFd wake_; // an eventfd that Stop writes
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

} // namespace os
