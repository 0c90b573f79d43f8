// The control socket on a scratch host folder, with a handler that records what reaches it: where
// the socket is and who may use it, which texts reach the handler and which are refused, what it
// does with whatever lies at its path already, and that Stop ends it whatever a sender does.
#include "platform/os/ControlSocket.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/os/ControlClient.h"
#include "support/PlayerProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Result = os::SendOutcome::Result;

// This is 1048576 bytes, the longest text that is still accepted; the size cases stand on it and
// one byte past it.
constexpr std::size_t kMiB = 1 << 20;

// The struct starts zeroed and at most the array's size minus one is copied, so the path always
// ends in a zero byte. A longer path would be cut without an error, so pass only paths that fit.
sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

// A socket bound at path; listening when asked, else what a player that died leaves behind.
os::UniqueFd BoundSocket(const std::string& path, bool listening) {
    os::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = AddressOf(path);
    // Binding creates the socket file, and fails if anything already lies at path. Closing the
    // descriptor later does not remove that file, which is how a test gets a socket that nobody
    // listens at.
    EXPECT_EQ(::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    if (listening) {
        EXPECT_EQ(::listen(fd.Get(), 1), 0);
    }
    return fd;
}

// A sender that writes text and never closes its side.
os::UniqueFd ConnectAndWrite(const std::string& path, const std::string& text) {
    os::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = AddressOf(path);
    EXPECT_EQ(::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
    // would end the whole test program.
    EXPECT_EQ(::send(fd.Get(), text.data(), text.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(text.size()));
    return fd;
}

// Everything the socket sends until it closes the connection.
std::string ReadToEnd(int fd) {
    std::string got;
    char buffer[256];
    // Both 0 (closed by the other side) and -1 (an error) end the loop, so a reset connection
    // reads the same as a closed one: what came before it, perhaps nothing.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
    return got;
}

// A file that cannot be opened reads as an empty string, so compare with a non-empty text where
// the file's presence matters.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds one socket and what its handler needs. The test thread sends and sets reply and rows,
// while the listener thread runs the handler, which records the text and answers with them.
// Members are declared in the order they depend on each other: path is built from host, and host
// from dir.
class ControlSocketTest : public ::testing::Test {
protected:
    // The folder has to be there before Start, which refuses a missing one instead of making it.
    void SetUp() override { fs::create_directory(host); }

    os::ControlSocketOptions Options() const {
        os::ControlSocketOptions options;
        options.hostFolder = host;
        return options;
    }
    // Returns what the socket's own Start returns; when that is false, reason holds the text the
    // tests compare. It may be called again after Stop or after a refusal, as several tests do.
    bool Start(os::ControlSocketOptions options) {
        return socket.Start(
            std::move(options),
            [this](std::string text) {
                // The lock covers received against a test that reads it. The test writes reply and
                // rows without this lock, so change them only between sends, when no handler call
                // is under way.
                std::lock_guard lock(mutex);
                received.push_back(text);
                return os::ControlReply(reply, rows);
            },
            &reason);
    }
    os::SendOutcome Send(std::string_view text) {
        return os::SendStatement(socket.Path(), text, 60s);
    }
    // Returns a copy made under the lock, so the caller can compare it while the listener goes on.
    std::vector<std::string> Received() {
        std::lock_guard lock(mutex);
        return received;
    }

    TempDir dir;
    const std::string host = dir / "host";
    const std::string path = host + "/control.sock";
    os::ControlSocket socket;
    std::string reason;
    std::string reply = "OK";
    std::vector<std::string> rows; // read by the listener thread only while a test sends
    std::mutex mutex;
    std::vector<std::string> received; // guarded by mutex: the listener thread writes it
};

TEST_F(ControlSocketTest, ATextReachesTheHandlerWholeAndItsReplyComesBackAsOneLine) {
    ASSERT_TRUE(Start(Options())) << reason;
    EXPECT_EQ(socket.Path(), path);
    struct stat info {};
    // lstat looks at the entry itself; stat would follow a symbolic link and could report a socket
    // that lies elsewhere.
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask drops the file type and keeps the permission, set-id and sticky bits, so a stray
    // special bit fails the check too.
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "only the user may connect";
    EXPECT_EQ(fs::directory_iterator(host)->path(), path) << "no scratch name is left beside it";

    // Characters of two and four bytes, doubled quotes and a semicolon: all must arrive byte for
    // byte, as one text and not split into two statements.
    const std::string text = "UPDATE tb_ticker SET script = 'Grüße 🎉 ''quoted'''; SELECT 1";
    auto sent = Send(text);
    ASSERT_EQ(sent.result, Result::Replied) << sent.error;
    EXPECT_EQ(sent.reply, "OK");
    // A line end marks where the reply stops and rows begin, so line breaks inside a reply must
    // not survive. Here \n and the final \r each become one space, which is why the expected text
    // ends in a space.
    reply = "ERROR near \"x\":\nsyntax error\r";
    sent = Send("x");
    EXPECT_EQ(sent.reply, "ERROR near \"x\": syntax error ");
    EXPECT_EQ(Received(), (std::vector<std::string>{text, "x"}));
}

TEST_F(ControlSocketTest, RowsFollowTheReplyLineOneALineAndManyPassTheSocketsBuffer) {
    ASSERT_TRUE(Start(Options())) << reason;
    // The line break inside the second row becomes a space, so it stays one row, and the empty
    // third row must still be counted as a row.
    rows = {"1|a", "2|line\nend", ""};
    auto sent = Send("SELECT");
    ASSERT_EQ(sent.result, Result::Replied) << sent.error;
    EXPECT_EQ(sent.reply, "OK");
    EXPECT_EQ(sent.rows, (std::vector<std::string>{"1|a", "2|line end", ""}));
    // Far more than a socket holds at once: sent as the sender reads.
    rows.assign(100000, std::string(40, 'r'));
    // 100000 rows of 40 bytes make 4000000 bytes before any line ends. The count and the last row
    // together show that the answer was not cut short.
    sent = Send("SELECT");
    ASSERT_EQ(sent.result, Result::Replied) << sent.error;
    EXPECT_EQ(sent.rows.size(), rows.size());
    EXPECT_EQ(sent.rows.back(), rows.back());
}

TEST_F(ControlSocketTest, TextsTheHandlerMustNotGetAreRefusedWithAReason) {
    struct Row {
        const char* what;
        std::string text;
        std::optional<std::string> handed; // what the handler gets, none when refused
        std::string reply;
    };
    // Offsets in the replies count from 0. "SELECT 1;" fills bytes 0 to 8, so the zero byte is at
    // 9; "SELECT '" fills 0 to 7, so the bad byte is at 8. A character cut short is reported where
    // it starts, at 12. Texts with a zero byte are given an explicit length, since a plain literal
    // would end at the first one.
    const Row rows[] = {
        {"exactly 1 MiB", std::string(kMiB, 'x'), std::string(kMiB, 'x'), "OK"},
        {"1 MiB and one byte", std::string(kMiB + 1, 'x'), std::nullopt,
         "ERROR the statement text is longer than 1048576 bytes"},
        {"a C string's terminator", std::string("SELECT 1\0", 9), "SELECT 1", "OK"},
        {"a zero byte inside", std::string("SELECT 1;\0DROP TABLE t", 22), std::nullopt,
         "ERROR the statement text holds a zero byte at byte 9"},
        {"a stray continuation byte", "SELECT '\x80'", std::nullopt,
         "ERROR the statement text is not UTF-8 (at byte 8)"},
        {"an overlong slash", "SELECT '\xC0\xAF'", std::nullopt,
         "ERROR the statement text is not UTF-8 (at byte 8)"},
        {"a UTF-16 surrogate", "SELECT '\xED\xA0\x80'", std::nullopt,
         "ERROR the statement text is not UTF-8 (at byte 8)"},
        {"a character cut at the end", "SELECT 1 -- \xE2\x82", std::nullopt,
         "ERROR the statement text is not UTF-8 (at byte 12)"},
        {"past U+10FFFF", "SELECT '\xF4\x90\x80\x80'", std::nullopt,
         "ERROR the statement text is not UTF-8 (at byte 8)"},
        {"nothing", "", std::nullopt, "ERROR no statement text"},
    };
    ASSERT_TRUE(Start(Options())) << reason;
    std::vector<std::string> handed;
    for (const Row& row : rows) {
        // All rows go through the same socket, so a refusal must also leave the listener able to
        // serve the next sender.
        const auto sent = Send(row.text);
        ASSERT_EQ(sent.result, Result::Replied) << row.what << ": " << sent.error;
        EXPECT_EQ(sent.reply, row.reply) << row.what;
        if (row.handed)
            handed.push_back(*row.handed);
    }
    // Comparing the whole list catches a refused text that reached the handler as well as an
    // accepted one that was lost, changed or out of order.
    EXPECT_EQ(Received(), handed);
}

TEST_F(ControlSocketTest, APeerTheCheckRefusesIsAnsweredAndItsTextNeverRuns) {
    std::vector<os::PeerCredentials> seen; // written by the listener, read after Stop
    auto options = Options();
    // The callback runs on the listener thread and holds seen by reference, so seen has to outlive
    // the listener.
    options.acceptPeer = [&seen](const os::PeerCredentials& peer) {
        seen.push_back(peer);
        return false; // as for a peer of another user
    };
    ASSERT_TRUE(Start(std::move(options))) << reason;
    const auto sent = Send("DELETE FROM tb_control");
    ASSERT_EQ(sent.result, Result::Replied) << sent.error;
    EXPECT_EQ(sent.reply, "ERROR the player takes statements only from its own user");
    socket.Stop();
    EXPECT_TRUE(Received().empty());
    ASSERT_EQ(seen.size(), 1u);
    // The test is both ends of the connection, so the peer's ids must be its own. The effective
    // ids are compared because those are what Linux records for a connecting socket.
    EXPECT_EQ(seen[0].uid, ::geteuid()) << "the credentials are the system's, not the sender's";
    EXPECT_EQ(seen[0].gid, ::getegid());
    EXPECT_EQ(seen[0].pid, ::getpid());
}

TEST_F(ControlSocketTest, AStaleSocketOfOursIsReplacedAndALiveOneLeftToItsListener) {
    // The returned descriptor is a temporary that closes at the end of this statement, while the
    // socket file stays at path.
    BoundSocket(path, false); // closed again at once: nobody listens there
    ASSERT_TRUE(Start(Options())) << reason;
    EXPECT_EQ(Send("SELECT 1").reply, "OK");
    socket.Stop();
    // symlink_status does not follow links, so even a dangling link left at path would count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << "Stop removes the socket";

    // Kept in a variable so that it goes on listening through the refused Start and the accept
    // below.
    const os::UniqueFd other = BoundSocket(path, true);
    EXPECT_FALSE(Start(Options()));
    EXPECT_EQ(reason, "another program listens at " + path + "; it is left as it is");
    // Finding out whether a listener is alive takes a connection, which then waits in the other
    // socket's queue. SOCK_NONBLOCK applies only to the accepted descriptor, but the queued
    // connection lets accept4 return it.
    const os::UniqueFd probe(::accept4(other.Get(), nullptr, nullptr, SOCK_NONBLOCK));
    EXPECT_TRUE(probe.Valid()) << "the probe reached the other listener, which keeps its path";
}

TEST_F(ControlSocketTest, WhatIsNotASocketOfOursIsLeftAsItIs) {
    struct Row {
        std::string what; // as the reason names it
        std::function<void()> make;
    };
    std::vector<Row> rows = {
        {"a regular file, not a socket", [&] { std::ofstream(path) << "the user's notes"; }},
        {"a folder, not a socket", [&] { fs::create_directory(path); }},
        {"a symbolic link, not a socket", [&] { fs::create_symlink(dir / "elsewhere", path); }},
    };
    // Only root can give a socket to another user.
    if (const std::optional<uid_t> other = UnprivilegedUser())
        rows.push_back({"the socket of another user", [&, other] {
                            // other is captured by copy because this lambda is called in the loop
                            // below, after the variable of the if statement is gone.
                            BoundSocket(path, false);
                            // A failed ASSERT in here leaves only the lambda, not the test, so the
                            // checks after row.make() still run.
                            ASSERT_EQ(::lchown(path.c_str(), *other, *other), 0);
                        }});
    for (const Row& row : rows) {
        // Clears what the row before made, as each row needs the path free. For a symbolic link
        // this removes the link and not its target.
        fs::remove_all(path);
        row.make();
        // The type is taken without following links, so a link replaced by something else would
        // show up as a changed type.
        const auto before = fs::symlink_status(path).type();
        const std::string content = fs::is_regular_file(path) ? ReadFile(path) : "";
        EXPECT_FALSE(Start(Options())) << row.what;
        EXPECT_EQ(reason, path + " is " + row.what + "; it is left as it is");
        EXPECT_EQ(fs::symlink_status(path).type(), before) << row.what;
        if (before == fs::file_type::regular) {
            EXPECT_EQ(ReadFile(path), content);
        }
        // The one entry counted is what the row made, so a refused Start must also clear away
        // whatever it made on its way.
        EXPECT_EQ(std::distance(fs::directory_iterator(host), fs::directory_iterator()), 1)
            << row.what << ": nothing is made beside it";
    }
}

TEST_F(ControlSocketTest, TheHostFolderMustBeTheUsersAndClosedToOthers) {
    // One mode lets the group write, one lets others write, and the last adds the sticky bit to a
    // folder open to all: that bit does not make the folder acceptable.
    for (const fs::perms mode : {fs::perms(0775), fs::perms(0757), fs::perms(01777)}) {
        fs::permissions(host, mode);
        EXPECT_FALSE(Start(Options()));
        EXPECT_EQ(reason, "other users may write to the folder " + host);
    }
    // Write access is closed again first, so that the owner is the one thing wrong in the next
    // check and its reason is the one reported.
    fs::permissions(host, fs::perms(0700));
    if (const std::optional<uid_t> other = UnprivilegedUser()) {
        ASSERT_EQ(::chown(host.c_str(), *other, *other), 0);
        EXPECT_FALSE(Start(Options()));
        EXPECT_EQ(reason, "the folder " + host + " belongs to another user");
        ASSERT_EQ(::chown(host.c_str(), ::geteuid(), ::getegid()), 0);
    }
    // fs::remove throws on a folder that is not empty, so this also shows that the refused starts
    // left nothing in it.
    fs::remove(host);
    EXPECT_FALSE(Start(Options()));
    EXPECT_EQ(reason, "cannot look at the folder " + host + ": No such file or directory");
    EXPECT_FALSE(fs::exists(host)) << "the socket makes no host folder of its own";
}

TEST_F(ControlSocketTest, AHostFolderTooLongForASocketAddressFallsBackToTheRuntimeFolder) {
    std::string deep = host;
    // "/control.sock" is 13 characters and each piece adds 19. With a host of 30 the total goes
    // 43, 62, 81, 100, 119, 138 and stops there, past the 108 bytes Linux has for a socket path.
    while (deep.size() + std::string("/control.sock").size() < 120)
        deep += "/a-long-folder-name";
    fs::create_directories(deep);
    const std::string runtime = dir / "run";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms(0700));
    auto options = Options();
    options.hostFolder = deep;
    // options is passed as a copy, not moved, because it is used again below. No runtime folder is
    // set in it yet, so there is nowhere to fall back to.
    EXPECT_FALSE(Start(options));
    EXPECT_EQ(reason, deep + "/control.sock is too long for a socket address and "
                             "XDG_RUNTIME_DIR is not set");

    options.runtimeFolder = runtime;
    ASSERT_TRUE(Start(options)) << reason;
    // The fallback gets a folder of its own, named with the effective user id, inside the runtime
    // folder.
    const std::string mine = runtime + "/lumivex-" + std::to_string(::geteuid());
    EXPECT_EQ(socket.Path(), mine + "/control.sock");
    // Sender and socket must reach the same path from the same two folders, or a sender would look
    // in the wrong place.
    EXPECT_EQ(os::ControlSocketPath(deep, runtime, &reason), socket.Path())
        << "what a sender works out";
    EXPECT_EQ(fs::status(mine).permissions(), fs::perms::owner_all);
    EXPECT_EQ(Send("SELECT 1").reply, "OK");
}

TEST_F(ControlSocketTest, ASenderThatNeverEndsItsTextIsAnsweredAfterTheReadTimeout) {
    auto options = Options();
    // 50 ms keeps the test short, and is the 0.05 s that the expected answer names.
    options.readTimeout = 50ms;
    ASSERT_TRUE(Start(std::move(options))) << reason;
    // The descriptor must stay open: closing it would end the text, and the statement would then
    // be complete.
    const os::UniqueFd sender = ConnectAndWrite(path, "SELECT 1");
    EXPECT_EQ(ReadToEnd(sender.Get()), "ERROR the statement text did not end within 0.05 s "
                                       "(close the sending side after it)\n");
    EXPECT_TRUE(Received().empty());
}

TEST_F(ControlSocketTest, StopEndsAConnectionInTheMiddleAndLeavesAPathTakenSinceAlone) {
    ASSERT_TRUE(Start(Options())) << reason;
    const os::UniqueFd sender = ConnectAndWrite(path, "SELECT 1");
    // The listener is reading it (or about to) when Stop comes.
    socket.Stop();
    EXPECT_FALSE(socket.Running());
    // An empty result shows that Stop closed the connection without sending even an ERROR line.
    EXPECT_EQ(ReadToEnd(sender.Get()), "") << "dropped unanswered";
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    EXPECT_TRUE(Received().empty());

    // The same object starts again after Stop, so Stop must leave it ready for another run.
    ASSERT_TRUE(Start(Options())) << reason;
    // Removing the name does not end the listener, which still holds its open socket. Stop
    // therefore has to see that the file now at path is not the one it made before removing
    // anything.
    fs::remove(path);
    std::ofstream(path) << "made by someone else meanwhile";
    socket.Stop();
    EXPECT_EQ(ReadFile(path), "made by someone else meanwhile");
}

} // namespace
