// The control socket's file and listener. The socket is bound under a hidden name, made 0600 and
// listening, and only then renamed to its path: a sender never finds it half made, and a stale
// socket is replaced in one step.
#include "platform/os/ControlSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string_view>
#include <system_error>

#include "platform/StringFormat.h"

namespace os {
namespace {

// The longest path a socket address holds, its terminating zero not counted.
constexpr std::size_t kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;
constexpr int kBacklog = 8;

// An empty path means that no place was found; the reason has then been written. The folder is
// kept beside the path because Start checks it and puts the scratch name in it, so that the rename
// stays within one folder.
struct SocketPlace {
    std::string path;
    std::string folder;
    bool runtime = false; // in the runtime folder: a folder of our own, made here
};

SocketPlace PlaceFor(const std::string& hostFolder, const std::string& runtimeFolder,
                     std::string* reason) {
    SocketPlace place{hostFolder + "/" + kControlSocketName, hostFolder, false};
    // On Linux sun_path has 108 bytes, so the limit is 107: a path of 107 bytes is used, one of
    // 108 falls back to the runtime folder.
    if (place.path.size() <= kMaxSocketPath)
        return place;
    if (runtimeFolder.empty()) {
        *reason = place.path + " is too long for a socket address and XDG_RUNTIME_DIR is not set";
        return {};
    }
    const std::string tooLong = place.path;
    // The user id keeps the folders of several users apart should they share a runtime folder:
    // user 1000 gets a name ending in -1000.
    place.folder = runtimeFolder + "/lumivex-" + std::to_string(::geteuid());
    place.path = place.folder + "/" + kControlSocketName;
    place.runtime = true;
    if (place.path.size() <= kMaxSocketPath)
        return place;
    *reason = "both " + tooLong + " and " + place.path + " are too long for a socket address";
    return {};
}

// Reads errno, so it must be called right after the call that failed, before any cleanup such as
// unlink can change it.
std::string SystemReason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Ours, and no one else may add, remove or rename what is in it.
bool CheckFolder(const SocketPlace& place, std::string* reason) {
    struct stat info {};
    // The host folder may be reached through a link the user made; our own runtime folder not.
    const int got =
        place.runtime ? ::lstat(place.folder.c_str(), &info) : ::stat(place.folder.c_str(), &info);
    if (got != 0) {
        *reason = SystemReason("cannot look at the folder", place.folder);
        return false;
    }
    // The first test that fails gives the reason. The mode test refuses write permission for the
    // group as well as for others: 0775 & 0022 leaves 0020 and fails, 0755 leaves 0 and passes.
    if (!S_ISDIR(info.st_mode))
        *reason = place.folder + " is not a folder";
    else if (info.st_uid != ::geteuid())
        *reason = "the folder " + place.folder + " belongs to another user";
    else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        *reason = "other users may write to the folder " + place.folder;
    else
        return true;
    return false;
}

// The path may be at most kMaxSocketPath bytes long, because its terminating zero is copied along
// with it.
sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// Whether someone accepts connections at path (a socket that refuses them is stale).
bool SomeoneListens(const std::string& path) {
    UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const sockaddr_un address = AddressOf(path);
    // Only ECONNREFUSED marks the socket as stale. Since the probe does not block, a listener
    // whose queue is full answers EAGAIN, which counts as someone listening, so the socket of a
    // busy player is not replaced.
    return probe.Valid() && (::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address),
                                       sizeof address) == 0 ||
                             errno != ECONNREFUSED);
}

// MayTake asks only about files that are not sockets, so what is left at the end is a block or
// character device.
const char* KindOf(mode_t mode) {
    if (S_ISREG(mode))
        return "a regular file";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a named pipe";
    return "a device";
}

// True when path is free or holds a stale socket of ours, which may be replaced.
bool MayTake(const std::string& path, std::string* reason) {
    struct stat info {};
    // lstat looks at the name itself: a symbolic link is reported as a link and refused, even when
    // it points to a socket. Only ENOENT means that the name is free; any other failure refuses
    // it.
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return true;
        *reason = SystemReason("cannot look at", path);
        return false;
    }
    if (!S_ISSOCK(info.st_mode))
        *reason = path + " is " + KindOf(info.st_mode) + ", not a socket; it is left as it is";
    else if (info.st_uid != ::geteuid())
        *reason = path + " is the socket of another user; it is left as it is";
    else if (SomeoneListens(path))
        *reason = "another program listens at " + path + "; it is left as it is";
    else
        return true;
    return false;
}

// A listening socket, mode 0600, at path; made under scratch first.
UniqueFd ListenAt(const std::string& path, const std::string& scratch, std::string* reason) {
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener.Valid()) {
        *reason = SystemReason("cannot make the socket", path);
        return {};
    }
    // A scratch name left by an earlier player of this process id that ended badly.
    struct stat info {};
    // bind fails on a name that exists, so a leftover must go first. Anything but a socket of this
    // user stays, and bind then reports it.
    if (::lstat(scratch.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) &&
        info.st_uid == ::geteuid())
        ::unlink(scratch.c_str());
    const sockaddr_un address = AddressOf(scratch);
    if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        *reason = SystemReason("cannot make the socket", scratch);
        return {};
    }
    // The order matters. Until listen, a connect is refused, so nobody gets in while the mode is
    // still the one bind gave. The rename comes last and replaces a stale socket at path without a
    // moment in which the name is missing.
    if (::chmod(scratch.c_str(), S_IRUSR | S_IWUSR) != 0 ||
        ::listen(listener.Get(), kBacklog) != 0 || ::rename(scratch.c_str(), path.c_str()) != 0) {
        *reason = SystemReason("cannot make the socket", path);
        ::unlink(scratch.c_str());
        return {};
    }
    return listener;
}

// Where the first byte that does not belong to a well-formed UTF-8 character is, or npos.
std::size_t FirstInvalidUtf8(std::string_view text) {
    // Each round takes one whole character, and every failure returns the position of its lead
    // byte, not of the byte that broke it. For example C3 A9 starts with code 3, and the second
    // byte makes it 3 * 64 + 41 = 233, which is at least 0x80, so at moves on by 2.
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t follow = 0;
        char32_t code = 0, least = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
            follow = 1, code = lead & 0x1F, least = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            follow = 2, code = lead & 0x0F, least = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            follow = 3, code = lead & 0x07, least = 0x10000;
        else
            return at;
        // The text ends inside the character. Tested first, so that the loop below never reads
        // past the end.
        if (text.size() - at <= follow)
            return at;
        for (std::size_t k = 1; k <= follow; ++k) {
            const auto next = static_cast<unsigned char>(text[at + k]);
            if ((next & 0xC0) != 0x80)
                return at;
            // Each following byte adds its low six bits. C0 AF gives 0x2F, below the least value
            // 0x80 for two bytes, and ED A0 80 gives the surrogate 0xD800; the test after the loop
            // refuses both.
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and code points past Unicode's last.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return at;
        at += follow + 1;
    }
    return std::string_view::npos;
}

// One line: a message with line ends of its own would look like several replies.
std::string OneLine(std::string line) {
    // Each line end becomes one blank, so "a\r\nb" turns into "a", two blanks and "b". The only
    // line end left is the one added here, by which the sender finds the end of the line.
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    line += '\n';
    return line;
}

void Reply(int connection, const std::string& reply) {
    const std::string line = OneLine(reply);
    // The reply fits the socket's buffer; a sender that stopped reading loses it.
    (void)::send(connection, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Why the handler must not get text, or nothing. A C string's terminator at the end is dropped.
std::string RefusalOf(std::string& text) {
    // Drops one zero at most and changes the caller's text, which is what the handler gets later.
    // A text of a single zero byte becomes empty and is refused below as no statement.
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    if (const auto zero = text.find('\0'); zero != std::string::npos)
        return FormatString("ERROR the statement text holds a zero byte at byte %zu", zero);
    if (const auto bad = FirstInvalidUtf8(text); bad != std::string_view::npos)
        return FormatString("ERROR the statement text is not UTF-8 (at byte %zu)", bad);
    // The empty string means that the text may go to the handler.
    return text.empty() ? "ERROR no statement text" : "";
}

std::string Seconds(std::chrono::milliseconds duration) {
    return FormatString("%g s", static_cast<double>(duration.count()) / 1000.0);
}

} // namespace

// Gives the path Start would use, by the same rules and without touching the file system. It is
// empty, with the reason written, when both places are too long or the second is not available.
// The reason pointer must not be null.
std::string ControlSocketPath(const std::string& hostFolder, const std::string& runtimeFolder,
                              std::string* reason) {
    return PlaceFor(hostFolder, runtimeFolder, reason).path;
}

bool ControlSocket::Start(ControlSocketOptions options, StatementHandler handler,
                          std::string* reason) {
    // A second Start replaces the first: the old thread has ended and its socket file is gone
    // before the new place is examined.
    Stop();
    const SocketPlace place = PlaceFor(options.hostFolder, options.runtimeFolder, reason);
    if (place.path.empty())
        return false;
    // EEXIST is no failure here, since the folder may be left from an earlier run; CheckFolder
    // then decides whether it can be used.
    if (place.runtime && ::mkdir(place.folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        *reason = SystemReason("cannot make the folder", place.folder);
        return false;
    }
    if (!CheckFolder(place, reason) || !MayTake(place.path, reason))
        return false;
    const std::string scratch = place.folder + "/.ctl" + std::to_string(::getpid());
    UniqueFd listener = ListenAt(place.path, scratch, reason);
    if (!listener.Valid())
        return false;
    struct stat info {};
    UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake.Valid() || ::lstat(place.path.c_str(), &info) != 0) {
        *reason = SystemReason("cannot make the socket", place.path);
        ::unlink(place.path.c_str());
        return false;
    }
    // Members are set only once the socket and the eventfd exist, and all of them before the
    // thread starts, because Listen and what it calls use them at once.
    options_ = std::move(options);
    handler_ = std::move(handler);
    path_ = place.path;
    // Device and inode together identify the file just made, so that Stop can tell it from a later
    // one of the same name.
    device_ = info.st_dev;
    inode_ = info.st_ino;
    listener_ = std::move(listener);
    wake_ = std::move(wake);
    stopping_ = false;
    try {
        thread_ = std::thread(&ControlSocket::Listen, this);
    } catch (const std::system_error& e) {
        *reason = "no thread for the socket " + path_ + ": " + e.what();
        ::unlink(path_.c_str());
        listener_.Reset();
        return false;
    }
    return true;
}

void ControlSocket::Stop() {
    if (!thread_.joinable())
        return;
    // Set before the write, so that a thread woken by the eventfd already finds the flag. Nothing
    // reads the eventfd, so it stays readable and ends every later poll on it too, in Listen,
    // ReadText and SendReply.
    stopping_ = true;
    const std::uint64_t one = 1;
    (void)::write(wake_.Get(), &one, sizeof one);
    // Waits for a handler that is still running. The handler runs on this thread and so must not
    // call Stop, which would join itself. The descriptors are closed only after the join, as the
    // thread polls them until then.
    thread_.join();
    // Only the file Start made: once it is gone, another player may have made its own there.
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_)
        ::unlink(path_.c_str());
    listener_.Reset();
    wake_.Reset();
    path_.clear();
}

// The listener thread.
void ControlSocket::Listen() {
    while (!stopping_) {
        // revents start at zero, so after a poll interrupted by a signal both tests below see
        // nothing and the loop goes round again.
        pollfd fds[2] = {{listener_.Get(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        UniqueFd connection(
            ::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (connection.Valid()) {
            // Connections are served one after another on this thread, so the handler is never run
            // twice at once by this socket; further senders wait in the queue. The connection
            // closes at the end of the round, which tells the sender that no more rows follow.
            Serve(connection.Get());
        } else if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // The connection stays queued: wait a moment (or for Stop) before trying again.
            pollfd wake = {wake_.Get(), POLLIN, 0};
            ::poll(&wake, 1, 100);
        }
    }
}

// True once the sender has closed its sending side. False with an error is answered by Serve;
// false with an empty error means there is nobody to answer or the player is stopping.
bool ControlSocket::ReadText(int connection, std::string* text, std::string* error) {
    using Clock = std::chrono::steady_clock;
    // One deadline for the whole text, not for each read, so a sender that trickles single bytes
    // cannot hold the thread longer.
    const Clock::time_point deadline = Clock::now() + options_.readTimeout;
    char buffer[64 * 1024];
    for (;;) {
        // Rounded up: with 0.4 ms left poll waits 1 ms, where rounding down would give 0 and end
        // the wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            *error = "ERROR the statement text did not end within " +
                     Seconds(options_.readTimeout) + " (close the sending side after it)";
            return false;
        }
        pollfd fds[2] = {{connection, POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
        if (fds[1].revents != 0) {
            error->clear();
            return false;
        }
        if (ready < 0 && errno != EINTR) {
            error->clear();
            return false;
        }
        // A timeout or a signal; the test at the top of the loop decides whether the deadline has
        // passed.
        if (ready <= 0)
            continue;
        const ssize_t got = ::read(connection, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            error->clear(); // the sender is gone: nobody to answer
            return false;
        }
        // Tested before the append, so text never grows past the limit. With a limit of 100 and 60
        // bytes held, 40 more are taken and 41 are refused.
        if (text->size() + static_cast<std::size_t>(got) > options_.maxTextBytes) {
            *error = FormatString("ERROR the statement text is longer than %zu bytes",
                                  options_.maxTextBytes);
            return false;
        }
        text->append(buffer, static_cast<std::size_t>(got));
    }
}

void ControlSocket::Serve(int connection) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // For a Unix socket the kernel supplies these credentials, as they were when the peer
    // connected; the sender does not state them itself. If they cannot be had, the sender is
    // refused.
    const bool known = ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0;
    const PeerCredentials peer{credentials.pid, credentials.uid, credentials.gid};
    const bool accepted =
        known && (options_.acceptPeer ? options_.acceptPeer(peer) : peer.uid == ::geteuid());
    if (!accepted) {
        Reply(connection, "ERROR the player takes statements only from its own user");
        return;
    }
    std::string text, error;
    if (!ReadText(connection, &text, &error)) {
        if (!error.empty())
            Reply(connection, error);
        return;
    }
    if (const std::string refusal = RefusalOf(text); !refusal.empty()) {
        Reply(connection, refusal);
        return;
    }
    ControlReply reply;
    // A std::exception from the handler becomes an ERROR reply, so that one failing statement does
    // not end the listener thread.
    try {
        reply = handler_(std::move(text));
    } catch (const std::exception& e) {
        reply = ControlReply(std::string("ERROR ") + e.what());
    }
    SendReply(connection, reply);
}

void ControlSocket::SendReply(int connection, const ControlReply& reply) {
    // A single line goes out in one send that does not wait. Rows may be more than the socket's
    // buffer holds, so they take the loop below.
    if (reply.rows.empty()) {
        Reply(connection, reply.line);
        return;
    }
    std::string bytes = OneLine(reply.line);
    for (const std::string& row : reply.rows)
        bytes += OneLine(row);
    const auto deadline = std::chrono::steady_clock::now() + options_.readTimeout;
    std::string_view left = bytes;
    while (!left.empty() && !stopping_) {
        // Rounded down, so the sending ends once less than 1 ms is left. Giving up can cut a row
        // short; SendStatement keeps only rows that have their line end.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (wait.count() <= 0)
            return;
        pollfd fds[2] = {{connection, POLLOUT, 0}, {wake_.Get(), POLLIN, 0}};
        // After a timeout the deadline test above ends the loop; after a wake-up by Stop the loop
        // condition does, since stopping_ is set first.
        if (::poll(fds, 2, static_cast<int>(wait.count())) <= 0 || (fds[1].revents & POLLIN) != 0)
            continue;
        const ssize_t sent =
            ::send(connection, left.data(), left.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (sent <= 0)
            return;
        // A send may take only part: of 300000 bytes with 200000 taken, the last 100000 stay for
        // the next round.
        left.remove_prefix(static_cast<std::size_t>(sent));
    }
}

} // namespace os
