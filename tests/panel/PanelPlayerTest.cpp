// The real player with the panel: the window takes its title-bar settings, size and mode from the
// profile, and the exit save stores the size the panel was last laid out for.
#include <gtest/gtest.h>

#include <filesystem>

#include "database/Database.h"
#include "database/PlayerSupport.h"
#include "support/PngFile.h"

namespace {

namespace fs = std::filesystem;

std::string ProfileIn(const TempDir& dir) {
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        if (entry.path().extension() == ".profile")
            return entry.path().string();
    return {};
}

// One statement on the profile file, or its first row's values joined with '|'.
std::string OnProfile(const std::string& path, const std::string& sql) {
    Database db;
    if (db.OpenExisting(path) != 0)
        return "<cannot open " + path + ">";
    Table rows;
    db.GetTable(sql, rows);
    std::string joined;
    for (int c = 0; c < rows.columnCount() && rows.rowCount() > 0; ++c)
        joined += (c > 0 ? "|" : "") + std::string(rows.Value(0, c) ? rows.Value(0, c) : "NULL");
    return joined;
}

TEST(PanelPlayer, WindowComesFromTheProfileAndItsSizeIsSavedAtTheEnd) {
    TempDir dir;
    const auto first = RunPlayer(dir, {});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string profile = ProfileIn(dir);
    ASSERT_FALSE(profile.empty());
    EXPECT_EQ(OnProfile(profile, "SELECT width, height FROM tb_others"), "800|480");

    OnProfile(profile, "UPDATE tb_others SET width = 320, height = 200");
    const auto stored = RunPlayer(dir, {"--screenshot=" + (dir / "shot.png")});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    RgbImage image;
    ASSERT_TRUE(ReadPng(dir / "shot.png", image));
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 200);

    // A size given on the command line is the one the panel was laid out for, so it is saved.
    const auto switched = RunPlayer(dir, {"--width=400", "--height=240"});
    ASSERT_EQ(switched.exitCode, 0) << switched.err;
    EXPECT_EQ(OnProfile(profile, "SELECT width, height FROM tb_others"), "400|240");
    EXPECT_EQ(WithoutRendererWarning(first.err + stored.err + switched.err), "");
}

TEST(PanelPlayer, StoredFullScreenModeIsTakenAfterTheDevice) {
    TempDir dir;
    ASSERT_EQ(RunPlayer(dir, {}).exitCode, 0);
    const std::string profile = ProfileIn(dir);
    OnProfile(profile, "UPDATE tb_others SET fullscreen = 1, width = 320, height = 200");
    const auto run = RunPlayer(dir, {"--frames=3", "--screenshot=" + (dir / "full.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    RgbImage image;
    ASSERT_TRUE(ReadPng(dir / "full.png", image));
    EXPECT_GT(image.width * image.height, 320 * 200) << "the picture fills the display";
    EXPECT_EQ(OnProfile(profile, "SELECT fullscreen FROM tb_others"), "1");

    // The exit save stored the full-screen size; --windowed wins over the stored mode.
    EXPECT_EQ(OnProfile(profile, "SELECT width, height FROM tb_others"),
              std::to_string(image.width) + "|" + std::to_string(image.height));
    OnProfile(profile, "UPDATE tb_others SET width = 320, height = 200");
    const auto windowed = RunPlayer(dir, {"--windowed", "--screenshot=" + (dir / "window.png")});
    ASSERT_EQ(windowed.exitCode, 0) << windowed.err;
    ASSERT_TRUE(ReadPng(dir / "window.png", image));
    EXPECT_EQ(image.width, 320);
}

} // namespace
