// Statement texts that other programs send, run on a connection with the guards a text from
// outside needs: no ATTACH or DETACH (no other files, VACUUM INTO among them) and no PRAGMA (the
// connection's settings stay the player's); a text that runs too long is interrupted, so the
// frames go on; and a text never leaves a transaction open, which would make the exit save fail.
// Window thread only, as every use of the working database.
#pragma once

#include <functional>
#include <string>
#include <vector>

class Database;

struct RemoteLimits {
    double maxSeconds = 2.0;
    // Seconds on some steady clock; empty: the steady clock.
    std::function<double()> clock;
};

// Runs the statements of text in order until the first that fails (as Database::Execute), the
// guards in place only meanwhile. Empty when all ran; else SQLite's message, with what the
// guards did added. A transaction the text left open is rolled back. rows, when given, receives
// the rows the statements returned, one text a row: the values joined by '|', NULL as nothing (as
// the sqlite3 shell lists them), at most kMaxRemoteRowBytes in all.
std::string RunRemoteStatements(Database& database, const std::string& text,
                                const RemoteLimits& limits = {},
                                std::vector<std::string>* rows = nullptr);
constexpr std::size_t kMaxRemoteRowBytes = 4 << 20;
