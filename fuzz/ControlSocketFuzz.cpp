// The control socket's reader on any bytes a sender may write: the text goes through the real
// socket (the sender half-closes after it), is refused or run as statements on a fresh in-memory
// database with the guards a text from outside gets, and every sender gets exactly one line back.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Require.h"
#include "database/Database.h"
#include "database/RemoteStatements.h"
#include "platform/os/ControlSocket.h"
#include "platform/os/UniqueFd.h"

namespace {

// The listener thread runs statements on it; the fuzzer reopens it between texts, while no
// statement runs (each input waits for its reply).
Database g_statements;

std::string RunStatements(std::string text) {
    // Short, so a text that loops forever costs the run little.
    RemoteLimits limits;
    limits.maxSeconds = 0.05;
    const std::string error = RunRemoteStatements(g_statements, text, limits);
    return error.empty() ? "OK" : "ERROR " + error;
}

struct Listener {
    Listener() {
        folder = (std::filesystem::temp_directory_path() / "lumivex-fuzz-XXXXXX").string();
        Require(::mkdtemp(folder.data()) != nullptr, "a folder for the socket");
        os::ControlSocketOptions options;
        options.hostFolder = folder;
        options.maxTextBytes = 64 * 1024;
        std::string reason;
        Require(socket.Start(std::move(options), RunStatements, &reason),
                "the socket starts: " + reason);
    }
    ~Listener() {
        socket.Stop();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
    os::ControlSocket socket;
};

void SendAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return; // the player answered early (too long) and closed
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Listener listener;
    Require(g_statements.Open(":memory:") == 0, "a database in memory");
    g_statements.Execute("CREATE TABLE tb_ticker (key INTEGER PRIMARY KEY, script TEXT);"
                         "INSERT INTO tb_ticker (script) VALUES ('Welcome')");
    os::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& path = listener.socket.Path();
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    Require(::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0,
            std::string("the socket takes a connection: ") + std::strerror(errno));
    SendAll(fd.Get(), data, size);
    ::shutdown(fd.Get(), SHUT_WR);
    std::string reply;
    char buffer[4096];
    ssize_t got = 0;
    // libFuzzer's timeout alarm interrupts a wait.
    while ((got = ::read(fd.Get(), buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            reply.append(buffer, static_cast<std::size_t>(got));
    const std::string readError = got < 0 ? std::strerror(errno) : "the end";
    Require(reply.size() >= 2 && reply.back() == '\n' && reply.find('\n') == reply.size() - 1,
            "one line back, not \"" + reply + "\" before " + readError);
    Require(reply.rfind("OK\n", 0) == 0 || reply.rfind("ERROR ", 0) == 0,
            "OK or ERROR, not \"" + reply + "\"");
    g_statements.Close();
    return 0;
}
