// The real player: the default profile shows the status block over the picture and no ticker;
// with the panel hidden in the profile the ticker comes in from the right edge along the bottom
// and the date line stands at the top left. The channels show black stills, so the picture (black,
// with the white frames of the insets down the right side) shows none of the overlays' colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "OverlayFixtures.h"
#include "database/Database.h"
#include "media/MediaFixtures.h"
#include "support/PlayerProcess.h"
#include "support/PngFile.h"
#include "support/TempDir.h"

namespace {

using namespace overlaytest;

constexpr int kFrames = 60;

PlayerRun RunShow(const TempDir& dir, const std::string& screenshot) {
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    ScopedEnv serial("U3_DEVICE_SERIAL", nullptr);
    return RunProgram(
        LUMIVEX_BIN, dir,
        {"--headless", "--frames=" + std::to_string(kFrames), "--screenshot=" + screenshot});
}

std::string ProfileIn(const TempDir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir / "data"))
        if (entry.path().extension() == ".profile")
            return entry.path().string();
    return "";
}

Picture Load(const std::string& path) {
    RgbImage image;
    EXPECT_TRUE(ReadPng(path, image)) << path;
    Picture picture{image.width, image.height, {}};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.At(x, y);
            picture.pixels.push_back(0xFF000000u | std::uint32_t{p[0]} << 16 |
                                     std::uint32_t{p[1]} << 8 | p[2]);
        }
    return picture;
}

// Opens the profile of dir and runs sql on it.
void ChangeProfile(const TempDir& dir, const std::string& sql) {
    Database profile;
    ASSERT_EQ(profile.OpenExisting(ProfileIn(dir)), 0);
    ASSERT_EQ(profile.Execute(sql), 0) << sql;
}

TEST(OverlayPlayer, StatusBlockByDefaultTickerAndDateWithThePanelHidden) {
    TempDir dir;
    const std::string black = dir / "black.png";
    ASSERT_TRUE(RunToEnd("videotestsrc num-buffers=1 pattern=black ! video/x-raw,width=160,"
                         "height=120 ! videoconvert ! pngenc ! filesink location=" +
                         black));
    const PlayerRun created = RunShow(dir, dir / "created.png");
    ASSERT_EQ(created.exitCode, 0) << created.err;
    ChangeProfile(dir, "UPDATE tb_control SET path = '" + black + "'");

    const PlayerRun first = RunShow(dir, dir / "panel.png");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const Picture panel = Load(dir / "panel.png");
    ASSERT_GT(panel.width, 0);
    const int left = panel.width / 2; // where the picture is black
    EXPECT_GT(Count(panel, Yellow, 0, 0, left, 30), 50) << "the status lines";
    EXPECT_GT(Count(panel, White, 0, 30, left, 45), 50);
    EXPECT_EQ(Count(panel, Orange), 0) << "no date line";
    const int band = panel.height - 56;
    EXPECT_EQ(Count(panel, Yellow, 0, band, panel.width, band + 36), 0) << "no ticker";

    ChangeProfile(dir, "UPDATE tb_others SET visible = 0, width = 1024, height = 768");
    const PlayerRun second = RunShow(dir, dir / "show.png");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const Picture show = Load(dir / "show.png");
    ASSERT_EQ(show.width, 1024);
    ASSERT_EQ(show.height, 768);
    // kFrames frames from the right edge, 2 pixels each, 56 pixels above the bottom.
    const int tickerX = show.width - 2 * kFrames;
    EXPECT_GT(Count(show, Yellow, tickerX, 712, show.width, 748), 100) << "the ticker";
    EXPECT_EQ(Count(show, Lit, 0, 36, show.width / 2, show.height), 0);
    EXPECT_EQ(Count(show, Yellow, 0, 712, tickerX, show.height), 0) << "nothing left of its start";
    EXPECT_EQ(Count(show, Yellow, 0, 36, show.width, 712), 0);
    EXPECT_GT(Count(show, Orange, 6, 0, show.width, 36), 100) << "the date line";
    EXPECT_EQ(Count(show, Yellow, 0, 0, show.width, 36), 0) << "no status block";
}

} // namespace
