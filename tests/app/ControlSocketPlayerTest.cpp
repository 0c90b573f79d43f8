// The control socket of the real player, driven with lumivex-send: a stale socket replaced, every
// text answered (and what each answer means for the profile saved at the end), the socket gone
// after the end; a file of the user's at the socket's path left alone and said once; and
// lumivex-send's exit codes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <filesystem>
#include <fstream>

#include "database/Database.h"
#include "database/PlayerSupport.h"
#include "support/ProgramProcess.h"

namespace {

namespace fs = std::filesystem;

// The recursion has no stopping condition and count(*) needs every row before it yields one, so
// the statement never ends by itself. Only an interruption by the player can get it answered.
constexpr const char* kEndless =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";

struct Sent {
    int exitCode = -1;
    std::string out, err;
};

// lumivex-send with args, its standard input read from a file of text when one is given.
Sent RunSend(std::vector<std::string> args, const std::optional<std::string>& input = {}) {
    TempDir scratch;
    RunOptions options;
    if (input) {
        // The stream is a temporary: it is closed, and its text flushed, at the end of this
        // statement, before the program below reads the file. Without an input, options.input
        // stays unset.
        options.input = scratch / "input";
        std::ofstream(*options.input, std::ios::binary) << *input;
    }
    const PlayerRun run = RunProgramWith(LUMIVEX_SEND, scratch, std::move(args), options);
    return {run.exitCode, run.out, run.err};
}

// Takes the first profile the folder yields, in no defined order, so it counts on a single one
// being there. With none it returns an empty path, which OnProfile then tries to open.
std::string ProfileIn(const TempDir& dir) {
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        if (entry.path().extension() == ".profile")
            return entry.path().string();
    return {};
}

// Gives the first column of the first row as text. A profile that does not open and a missing
// value come back as marked texts too, so the caller's comparison fails and shows the reason.
std::string OnProfile(const std::string& path, const std::string& sql) {
    Database db;
    if (db.OpenExisting(path) != 0)
        return "<cannot open " + path + ">";
    Table rows;
    db.GetTable(sql, rows);
    return rows.Value(0, 0) != nullptr ? rows.Value(0, 0) : "<none>";
}

// What a player that was killed leaves behind: a socket nobody listens on.
void LeaveStaleSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and the last byte is never written, so the copied path stays
    // terminated.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding creates the socket's file, and closing the descriptor does not remove it. As listen
    // is never called, the path remains with nobody behind it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// The order of the members matters: host is built from dir, socket from host, and the variables
// from both. Destruction runs backwards, so the variables go before the folder does.
class ControlSocketPlayer : public ::testing::Test {
protected:
    // The tests put a socket or a file into this folder before the player starts, so it has to
    // exist by then.
    void SetUp() override { ASSERT_EQ(::mkdir(host.c_str(), 0700), 0); }

    TempDir dir;
    const std::string host = dir / "host";
    const std::string socket = host + "/control.sock";
    // lumivex-send finds the player's socket through the same variable.
    ScopedEnv hostVariable{"U3_HOST_EXEC_PATH", host.c_str()};
    ScopedEnv dataVariable{"U3_APP_DATA_PATH", (dir / "data").c_str()};
    ScopedEnv serialVariable{"U3_DEVICE_SERIAL", nullptr};
};

TEST_F(ControlSocketPlayer, AStaleSocketIsReplacedAndEachTextIsAnsweredAsTheExitSaveKeepsIt) {
    LeaveStaleSocket(socket);
    // The watch is set before the player starts, or the move could be missed. Looking for the path
    // would prove nothing, because the stale socket already has that name.
    FileWritten socketMade(host, IN_MOVED_TO);
    ProgramProcess player(LUMIVEX_BIN, dir, {"--headless"});
    ASSERT_TRUE(socketMade.Wait("control.sock", player)) << "the player ended first";

    struct Row {
        std::vector<std::string> args;
        std::optional<std::string> input;
        int exitCode;
        std::string out;
    };
    const std::string refused =
        "ERROR not authorized: statements from other programs may not ATTACH, DETACH or PRAGMA\n";
    // The rows run in order against the one player, and later checks rely on their effects. The
    // oversized input is 1048576 + 1 spaces, one byte past the limit.
    const Row rows[] = {
        {{"UPDATE tb_ticker SET script = 'From the socket'"}, {}, 0, "OK\n"},
        {{"--socket", socket, "SELEC 1"}, {}, 1, "ERROR near \"SELEC\": syntax error\n"},
        {{"BEGIN; UPDATE tb_others SET alpha = 1234;"},
         {},
         1,
         "ERROR the text left a transaction open: it was rolled back (end it with COMMIT)\n"},
        {{kEndless}, {}, 1, "ERROR interrupted: the text ran longer than 2 s\n"},
        {{"ATTACH '" + (dir / "other.db") + "' AS other"}, {}, 1, refused},
        {{"-"},
         std::string((1 << 20) + 1, ' '),
         1,
         "ERROR the statement text is longer than 1048576 bytes\n"},
        // Answered after the interruption: the frames went on.
        {{"--socket=" + socket, "-"}, "UPDATE tb_others SET title = 'Still playing'", 0, "OK\n"},
    };
    for (const Row& row : rows) {
        const Sent sent = RunSend(row.args, row.input);
        EXPECT_EQ(sent.out, row.out) << row.args.back() << "\n" << sent.err;
        EXPECT_EQ(sent.exitCode, row.exitCode) << row.args.back();
    }

    // The profile is read only after the player has ended, since the exit save is part of what is
    // checked.
    ASSERT_EQ(::kill(player.pid(), SIGTERM), 0);
    const ProgramRun run = player.Wait();
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(WithoutRendererWarning(run.err), "");
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket))) << "removed at the end";
    EXPECT_FALSE(fs::exists(dir / "other.db"));

    const std::string profile = ProfileIn(dir);
    EXPECT_EQ(OnProfile(profile, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(OnProfile(profile, "SELECT script FROM tb_ticker"), "From the socket")
        << "the exit save writes the ticker the player shows";
    // The row with the open BEGIN had set 1234, so the old value shows that its update did not
    // survive.
    EXPECT_EQ(OnProfile(profile, "SELECT alpha FROM tb_others"), "5000") << "rolled back";
    EXPECT_EQ(OnProfile(profile, "SELECT title FROM tb_others"), "Still playing");

    // With the socket's file gone the connection itself fails: exit code 2, where an ERROR answer
    // gave 1.
    const Sent after = RunSend({"SELECT 1"});
    EXPECT_EQ(after.exitCode, 2);
    EXPECT_EQ(after.out, "");
    EXPECT_EQ(after.err,
              "lumivex-send: cannot connect to " + socket + ": No such file or directory\n");
}

TEST_F(ControlSocketPlayer, AFileOfTheUsersAtTheSocketsPathIsLeftAloneAndSaidOnce) {
    std::ofstream(socket) << "not a socket";
    const PlayerRun run = RunPlayer(dir, {"--frames=30"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The whole error output is compared, so a warning repeated in any of the 30 frames would fail
    // here.
    EXPECT_EQ(WithoutRendererWarning(run.err),
              "Warning: The player runs without its control socket: " + socket +
                  " is a regular file, not a socket; it is left as it is.\n");
    EXPECT_EQ(ReadWholeFile(socket), "not a socket");

    const Sent sent = RunSend({"SELECT 1"});
    EXPECT_EQ(sent.exitCode, 2);
    // The path exists this time, so the system refuses the connection instead of reporting a
    // missing file.
    EXPECT_EQ(sent.err, "lumivex-send: cannot connect to " + socket + ": Connection refused\n");
}

TEST(LumivexSend, ACommandLineItCannotFollowEndsWithTwoAndHelpWithZero) {
    struct Row {
        std::vector<std::string> args;
        int exitCode;
        std::string firstErrorLine;
    };
    const Row rows[] = {
        {{}, 2, "lumivex-send: no SQL text"},
        {{"--socket"}, 2, "lumivex-send: --socket needs a path"},
        {{"--verbose", "SELECT 1"}, 2, "lumivex-send: unknown option --verbose"},
        {{"SELECT 1", "SELECT 2"}, 2, "lumivex-send: one SQL text only (quote it)"},
        {{"--help"}, 0, ""},
    };
    for (const Row& row : rows) {
        const Sent sent = RunSend(row.args);
        EXPECT_EQ(sent.exitCode, row.exitCode);
        // Without a newline find gives npos and substr keeps the whole text, so the empty output
        // of --help compares equal to "".
        EXPECT_EQ(sent.err.substr(0, sent.err.find('\n')), row.firstErrorLine);
        if (row.exitCode == 0) {
            EXPECT_EQ(sent.out.rfind("usage: lumivex-send", 0), 0u);
        }
    }
}

} // namespace
