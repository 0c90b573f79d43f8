// The real player under a fake service manager: a datagram socket at NOTIFY_SOCKET with the
// watchdog on (WATCHDOG_USEC). The player says READY=1 once, then WATCHDOG=1 while its frames go
// on; a frame loop that stalls (injected) sends no more pings, which is what lets systemd restart
// it.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/ProgramProcess.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kStallStatus = "STATUS=the frame loop stalls for a test";

// The manager's end of the notify protocol.
class FakeManager {
public:
    explicit FakeManager(const std::string& path)
        : fd_(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        bound_ = fd_.get() >= 0 && ::bind(fd_.get(), reinterpret_cast<const sockaddr*>(&address),
                                          sizeof address) == 0;
    }
    bool bound() const { return bound_; }

    // The next message, or none when the player ended or sent nothing within limit.
    std::optional<std::string> Next(const ProgramProcess& player, std::chrono::milliseconds limit) {
        pollfd fds[2] = {{fd_.get(), POLLIN, 0}, {player.pidfd(), POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(limit.count())) <= 0 || (fds[0].revents & POLLIN) == 0)
            return std::nullopt;
        char buffer[512];
        const ssize_t got = ::recv(fd_.get(), buffer, sizeof buffer, 0);
        return got > 0 ? std::optional<std::string>(std::string(buffer, got)) : std::nullopt;
    }

private:
    UniqueFd fd_;
    bool bound_ = false;
};

class ServiceNotify : public ::testing::Test {
protected:
    TempDir dir;
    const std::string socketPath = dir / "notify";
    ScopedEnv hostVariable{"U3_HOST_EXEC_PATH", (dir / "host").c_str()};
    ScopedEnv dataVariable{"U3_APP_DATA_PATH", (dir / "data").c_str()};
    ScopedEnv serialVariable{"U3_DEVICE_SERIAL", nullptr};
    ScopedEnv notifyVariable{"NOTIFY_SOCKET", socketPath.c_str()};
    // A ping at most every 0.1 s.
    ScopedEnv watchdogVariable{"WATCHDOG_USEC", "200000"};
    ScopedEnv watchdogPid{"WATCHDOG_PID", nullptr};
};

// Only a bound on a hang: the first message comes after the start, which is slow under the
// sanitizers on a loaded machine.
constexpr std::chrono::milliseconds kStartLimit = 60s;
constexpr std::chrono::milliseconds kPingLimit = 20s;

TEST_F(ServiceNotify, ReadyOnceTheChannelsAreBuiltThenPingsWhileTheFramesGoOn) {
    FakeManager manager(socketPath);
    ASSERT_TRUE(manager.bound());
    ScopedEnv noStall{"LUMIVEX_TEST_STALL_AFTER_FRAMES", nullptr};
    ProgramProcess player(LUMIVEX_BIN, dir, {"--headless"});
    EXPECT_EQ(manager.Next(player, kStartLimit), "READY=1");
    for (int ping = 0; ping < 5; ++ping)
        ASSERT_EQ(manager.Next(player, kPingLimit), "WATCHDOG=1") << "ping " << ping;
    ASSERT_EQ(::kill(player.pid(), SIGTERM), 0);
    const ProgramRun run = player.Wait();
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(ServiceNotify, AStalledFrameLoopSendsNoMorePings) {
    FakeManager manager(socketPath);
    ASSERT_TRUE(manager.bound());
    ScopedEnv stall{"LUMIVEX_TEST_STALL_AFTER_FRAMES", "30"};
    ProgramProcess player(LUMIVEX_BIN, dir, {"--headless"});
    EXPECT_EQ(manager.Next(player, kStartLimit), "READY=1");
    std::vector<std::string> beforeStall;
    std::optional<std::string> message;
    while ((message = manager.Next(player, kPingLimit)) && *message != kStallStatus)
        beforeStall.push_back(*message);
    ASSERT_EQ(message, kStallStatus) << "the player ended, or went silent, before its stall";
    EXPECT_FALSE(beforeStall.empty()) << "pings before the stall";
    for (const std::string& m : beforeStall)
        EXPECT_EQ(m, "WATCHDOG=1");
    // Twenty ping intervals of silence: the watchdog (here 0.2 s) would have run out ten times.
    EXPECT_EQ(manager.Next(player, 2s), std::nullopt);
    // The stall ends on the shutdown signal, and the player ends normally.
    ASSERT_EQ(::kill(player.pid(), SIGTERM), 0);
    const ProgramRun run = player.Wait();
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

} // namespace
