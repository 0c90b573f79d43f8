// lumivex-send: hands one statement text to the running player of this user over its control
// socket and prints the player's reply.
// Usage: lumivex-send [--socket PATH] 'SQL'   ('-' reads the text from standard input)
// Exit codes: 0 the reply is OK, 1 it is ERROR ..., 2 no player could be reached (or the command
// line cannot be followed).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "app/Paths.h"
#include "platform/os/ControlClient.h"
#include "platform/os/ControlSocket.h"
#include "platform/os/ProcessInfo.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitError = 1;
constexpr int kExitUnreached = 2;

// The player answers within a frame; a statement may run up to 2 s first.
constexpr std::chrono::seconds kReplyTimeout{30};

constexpr const char* kUsage =
    "usage: lumivex-send [--socket PATH] SQL\n"
    "Runs SQL (one or more statements) on the profile of the running player and prints its\n"
    "reply: OK (then the rows the statements returned, one a line, values joined by '|'), or\n"
    "ERROR and the reason. SQL '-' reads the statements from standard input.\n"
    "  --socket PATH  the player's control socket (default: host/control.sock of the player\n"
    "                 beside this program, or of U3_HOST_EXEC_PATH when it is set)\n"
    "  --help         this text\n"
    "Exit codes: 0 OK, 1 ERROR, 2 no player reached or a command line that cannot be followed.\n";

struct Arguments {
    std::string socket;
    std::string sql;
    bool haveSql = false;
    bool help = false;
};

int Unreached(const std::string& message) {
    std::fprintf(stderr, "lumivex-send: %s\n", message.c_str());
    return kExitUnreached;
}

bool ParseArguments(int argc, char** argv, Arguments* out, std::string* error) {
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--help") {
            out->help = true;
        } else if (options && arg == "--socket") {
            if (++i == argc) {
                *error = "--socket needs a path";
                return false;
            }
            out->socket = argv[i];
        } else if (options && arg.starts_with("--socket=")) {
            out->socket = arg.substr(9);
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            *error = "unknown option " + std::string(arg);
            return false;
        } else if (out->haveSql) {
            *error = "one SQL text only (quote it)";
            return false;
        } else {
            out->sql = arg;
            out->haveSql = true;
        }
    }
    if (!out->help && !out->haveSql) {
        *error = "no SQL text";
        return false;
    }
    return true;
}

// Where the player beside this program listens, as the player itself works it out.
std::string DefaultSocket(std::string* reason) {
    std::error_code ec;
    std::string host;
    GetEnvOrDefault(host, os::ModuleFolderOf(reinterpret_cast<const void*>(&DefaultSocket)),
                    "U3_HOST_EXEC_PATH", "/host", std::filesystem::current_path(ec));
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return os::ControlSocketPath(host, runtime != nullptr ? runtime : "", reason);
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    std::string error;
    if (!ParseArguments(argc, argv, &arguments, &error)) {
        std::fprintf(stderr, "lumivex-send: %s\n%s", error.c_str(), kUsage);
        return kExitUnreached;
    }
    if (arguments.help) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (arguments.sql == "-")
        arguments.sql.assign(std::istreambuf_iterator<char>(std::cin),
                             std::istreambuf_iterator<char>());
    if (arguments.socket.empty()) {
        arguments.socket = DefaultSocket(&error);
        if (arguments.socket.empty())
            return Unreached(error);
    }
    const os::SendOutcome outcome =
        os::SendStatement(arguments.socket, arguments.sql, kReplyTimeout);
    if (outcome.result != os::SendOutcome::Result::Replied)
        return Unreached(outcome.error);
    std::printf("%s\n", outcome.reply.c_str());
    for (const std::string& row : outcome.rows)
        std::printf("%s\n", row.c_str());
    return outcome.reply == "OK" ? kExitOk : kExitError;
}
