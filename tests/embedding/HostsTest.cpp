// The example hosts shipped with the player, run as programs: the C host linked against the
// library and the Python host loading it with ctypes. Their own argv is not the player's.
#include <gtest/gtest.h>

#include "EmbeddedPlayer.h"
#include "support/PlayerProcess.h"

namespace {

TEST(Hosts, TheCHostDrivesThePlayerWithArgumentsOfItsOwn) {
    PlayerFolders folders;
    // The host's second argument is its own; a player reading the process's argv would refuse it.
    const PlayerRun run = RunProgram(LUMIVEX_HOST, folders.dir(), {kHeadless, "--host-option"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("host: player exit code 0, 0 failures"), std::string::npos) << run.out;
}

// Started as "python3 host.py LIBRARY": a player reading the process's argv would open host.py
// as its profile.
TEST(Hosts, ThePythonHostDrivesThePlayer) {
#ifdef LUMIVEX_SANITIZED
    GTEST_SKIP() << "python3 cannot load a library built with the sanitizers";
#endif
    PlayerFolders folders;
    const PlayerRun run = RunProgram("/usr/bin/python3", folders.dir(),
                                     {LUMIVEX_HOST_PY, LUMIVEX_LIBRARY, kHeadless});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("host.py: player exit code 0, 0 failures"), std::string::npos)
        << run.out;
}

} // namespace
