// The real player resuming a channel where the profile left it, and closing afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/Database.h"
#include "support/ProgramProcess.h"

namespace {

std::string ProfileIn(const TempDir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir / "data"))
        if (entry.path().extension() == ".profile")
            return entry.path().string();
    return {};
}

ProgramRun RunPlayer(const TempDir& dir, const std::string& frames) {
    ProgramProcess player(LUMIVEX_BIN, dir, {"--headless", "--frames=" + frames});
    return player.Wait();
}

// 2.569334 % of the default program stream is a place (its pack clock 85334) where the MPEG
// demuxer's search meets a pack header across the end of the block it reads: unaided, its seek
// fails holding a streaming lock, the channel never plays, and stopping it waits for ever.
TEST(RestoredPosition, AProgramStreamResumesAtItsStoredPlaceAndThePlayerCloses) {
    constexpr double kStored = 2.569334;
    TempDir dir;
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    const ProgramRun first = RunPlayer(dir, "30");
    ASSERT_FALSE(first.hung);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string profile = ProfileIn(dir);
    Database db;
    ASSERT_EQ(db.OpenExisting(profile), 0) << profile;
    Table rows;
    db.GetTable("SELECT channel FROM tb_control WHERE curfile = 1 AND path LIKE '%/Default.mpg' "
                "ORDER BY channel",
                rows);
    ASSERT_GT(rows.rowCount(), 0) << "the default profile plays the program stream";
    const int channel = std::atoi(rows.Value(0, 0));
    db.ExecuteFormat("UPDATE tb_control SET curpos = %f WHERE channel = %d AND curfile = 1",
                     kStored, channel);
    db.Close();

    const ProgramRun resumed = RunPlayer(dir, "1");
    ASSERT_FALSE(resumed.hung) << "the player did not close: " << resumed.err;
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_EQ(resumed.err.find("did not stop"), std::string::npos) << resumed.err;
    ASSERT_EQ(db.OpenExisting(profile), 0);
    db.GetTable("SELECT curpos FROM tb_control WHERE channel = " + std::to_string(channel) +
                    " AND curfile = 1",
                rows);
    ASSERT_EQ(rows.rowCount(), 1);
    // Saved at the close: where the channel played to from its stored place.
    EXPECT_GE(std::atof(rows.Value(0, 0)), kStored - 0.01) << "channel " << channel + 1;
}

} // namespace
