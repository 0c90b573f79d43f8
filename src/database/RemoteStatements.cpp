// The guards around a remote text: an authorizer and a progress handler on the connection while
// the text runs, and a rollback after it when it left a transaction open.
#include "database/RemoteStatements.h"

#include <sqlite3.h>

#include <chrono>

#include "database/Database.h"
#include "platform/StringFormat.h"

namespace {

// How many virtual machine steps pass between two looks at the clock: a few microseconds.
constexpr int kStepsBetweenChecks = 1000;

struct Guard {
    std::function<double()> clock;
    double deadline = 0;
    bool timedOut = false;
    bool refused = false;
};

int Authorize(void* context, int action, const char*, const char*, const char*, const char*) {
    if (action != SQLITE_ATTACH && action != SQLITE_DETACH && action != SQLITE_PRAGMA)
        return SQLITE_OK;
    static_cast<Guard*>(context)->refused = true;
    return SQLITE_DENY;
}

int Progress(void* context) {
    auto* guard = static_cast<Guard*>(context);
    guard->timedOut = guard->clock() >= guard->deadline;
    return guard->timedOut ? 1 : 0;
}

// sqlite3_exec's row callback; rows beyond the bound are left out, said in a last row.
int CollectRow(void* context, int columns, char** values, char**) noexcept {
    auto* collected = static_cast<std::pair<std::vector<std::string>*, std::size_t>*>(context);
    try {
        auto& [rows, bytes] = *collected;
        if (bytes > kMaxRemoteRowBytes)
            return 0;
        std::string row;
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                row += '|';
            if (values[c] != nullptr)
                row += values[c];
        }
        bytes += row.size() + 1;
        rows->push_back(bytes > kMaxRemoteRowBytes ? "(more rows were left out)" : std::move(row));
    } catch (...) {
    }
    return 0;
}

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::string RunRemoteStatements(Database& database, const std::string& text,
                                const RemoteLimits& limits, std::vector<std::string>* rows) {
    sqlite3* connection = database.Handle();
    if (connection == nullptr)
        return "there is no profile database";
    // One the player had open (it never leaves one) would not be the text's to end.
    const bool transactionBefore = sqlite3_get_autocommit(connection) == 0;
    Guard guard;
    guard.clock = limits.clock ? limits.clock : SteadySeconds;
    guard.deadline = guard.clock() + limits.maxSeconds;
    sqlite3_set_authorizer(connection, Authorize, &guard);
    sqlite3_progress_handler(connection, kStepsBetweenChecks, Progress, &guard);
    char* message = nullptr;
    std::pair<std::vector<std::string>*, std::size_t> collected{rows, 0};
    const int rc = sqlite3_exec(connection, text.c_str(), rows != nullptr ? CollectRow : nullptr,
                                &collected, &message);
    sqlite3_progress_handler(connection, 0, nullptr, nullptr);
    sqlite3_set_authorizer(connection, nullptr, nullptr);

    std::string error;
    if (rc != SQLITE_OK)
        error = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    if (rc == SQLITE_INTERRUPT && guard.timedOut)
        error += FormatString(": the text ran longer than %g s", limits.maxSeconds);
    else if (rc == SQLITE_AUTH && guard.refused)
        error += ": statements from other programs may not ATTACH, DETACH or PRAGMA";
    if (!transactionBefore && sqlite3_get_autocommit(connection) == 0) {
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
        error = error.empty() ? "the text left a transaction open: it was rolled back (end it "
                                "with COMMIT)"
                              : error + "; the transaction it opened was rolled back";
    }
    return error;
}
