// One statement over the control socket. The player may stop reading early (a text too long, a
// sender it refuses) and answers anyway: a failed write ends the sending, never the wait for the
// reply.
#include "platform/os/ControlClient.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/StringFormat.h"
#include "platform/os/UniqueFd.h"

namespace os {
namespace {

using Result = SendOutcome::Result;

SendOutcome Failure(Result result, std::string error) {
    SendOutcome outcome;
    outcome.result = result;
    outcome.error = std::move(error);
    return outcome;
}

void SetTimeouts(int fd, std::chrono::milliseconds timeout) {
    timeval value{};
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>(timeout.count() % 1000 * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
}

// Sends what the player reads; stops quietly where it stopped reading.
void SendAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// The lines after the reply line, until the player closes the connection (or a read times out).
std::vector<std::string> ReadRows(int fd, std::string bytes) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    std::vector<std::string> rows;
    for (std::size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos;
         start = end + 1)
        rows.push_back(bytes.substr(start, end - start));
    return rows;
}

} // namespace

SendOutcome SendStatement(const std::string& path, std::string_view text,
                          std::chrono::milliseconds replyTimeout) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return Failure(Result::CannotConnect, path + " is too long for a socket address");
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Also for the connect: it waits while the player's queue of connections is full.
    if (fd.Valid())
        SetTimeouts(fd.Get(), replyTimeout);
    if (!fd.Valid() ||
        ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Failure(Result::CannotConnect, FormatString("cannot connect to %s: %s", path.c_str(),
                                                           std::strerror(errno)));
    // Statements are settings: they go only to this user's own player.
    ucred player{};
    socklen_t size = sizeof player;
    if (::getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &player, &size) != 0 ||
        player.uid != ::geteuid())
        return Failure(Result::CannotConnect, path + " is not a socket of this user's player");
    SendAll(fd.Get(), text);
    ::shutdown(fd.Get(), SHUT_WR);

    std::string line;
    char buffer[512];
    for (;;) {
        const ssize_t got = ::recv(fd.Get(), buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return Failure(Result::NoReply,
                               FormatString("no reply from %s within %lld ms", path.c_str(),
                                            static_cast<long long>(replyTimeout.count())));
            break;
        }
        line.append(buffer, static_cast<std::size_t>(got));
        if (const auto end = line.find('\n'); end != std::string::npos) {
            SendOutcome outcome;
            outcome.result = Result::Replied;
            outcome.reply = line.substr(0, end);
            outcome.rows = ReadRows(fd.Get(), line.substr(end + 1));
            return outcome;
        }
    }
    return Failure(Result::NoReply, "the player at " + path + " closed the connection unanswered");
}

} // namespace os
