// The sending side of the control socket: one statement text to a running player, its one-line
// reply and the result rows that follow it. Used by lumivex-send, the tests and the benchmarks. Any
// thread; nothing is shared.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace os {

struct SendOutcome {
    enum class Result {
        Replied,       // reply holds the player's line, without its line end
        CannotConnect, // nobody of this user listens at the path; error says why
        NoReply,       // connected, but the connection ended (or the wait did) without a line
    };
    Result result = Result::CannotConnect;
    std::string reply;
    std::vector<std::string> rows; // the rows the statements returned, each without its line end
    std::string error;
};

// Connects to the socket at path, which must belong to this process's own user, sends text,
// closes the sending side and waits for the reply line, and then for the rows until the player
// closes the connection, at most replyTimeout for each read.
SendOutcome SendStatement(const std::string& path, std::string_view text,
                          std::chrono::milliseconds replyTimeout);

} // namespace os
