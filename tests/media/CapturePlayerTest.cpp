// Capture channels in the real player, on its screenshot of the quad screen: the player lists
// and opens the test cameras of the test plugin, and a channel whose position holds no device
// shows black and stays a capture channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/Database.h"
#include "database/Schema.h"
#include "catalogue/TechniqueCatalogue.h"
#include "support/PlayerProcess.h"
#include "support/PngFile.h"

namespace {

int TechniqueIndex(const char* name) {
    for (int i = 0; i < kTechniqueCount; ++i)
        if (std::string(kTechniqueCatalogue[static_cast<std::size_t>(i)].techniqueName) == name)
            return i;
    return -1;
}

// Every channel on its own capture name, numbered to the device at `devices[c]`; the quad
// screen selected and nothing drawn over the picture.
void MakeProfile(const std::string& path, const int (&devices)[4]) {
    ASSERT_EQ(g_Database.Open(path), 0);
    CreateSchema();
    const int quad = TechniqueIndex("QuadChannel_QuadScreen_1");
    ASSERT_GE(quad, 0);
    g_Database.ExecuteFormat("UPDATE tb_shader SET selection = %d", quad);
    g_Database.Execute("UPDATE tb_others SET visible = 0");
    g_Database.Execute("UPDATE tb_ticker SET visible = 0, time = 0");
    g_Database.Execute("DELETE FROM tb_control");
    for (int c = 0; c < 4; ++c) {
        const std::string capture = std::string("C:\\~QCAPTURE") + char('0' + c) + ".CAP";
        g_Database.ExecuteFormat("INSERT INTO tb_control VALUES (NULL, %d, 1, 0, 0, 100, 1, 0, 1, "
                                 "0.0, 'camera', %s, %d)",
                                 c, SqlText(capture).c_str(), devices[c]);
    }
    g_Database.Close();
}

struct Rgb {
    int r, g, b;
};

Rgb Colour(std::uint32_t rgb) {
    return {int(rgb >> 16), int((rgb >> 8) & 0xff), int(rgb & 0xff)};
}

int Distance(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Channels 1, 2 and 4 on the range, MJPEG and discrete cameras of the standard set; channel 3
// on position 9, where there is none. The quad screen puts channel c in quadrant c (reading
// order).
TEST(CapturePlayer, QuadScreenShowsTheCamerasAndBlackWithoutADevice) {
    TempDir dir;
    const int devices[4] = {0, 3, 9, 1};
    const std::string profile = dir / "cameras.qpf";
    ASSERT_NO_FATAL_FAILURE(MakeProfile(profile, devices));
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    ScopedEnv plugins("GST_PLUGIN_PATH", LUMIVEX_TEST_CAMERAS);
    // A registry of its own: the shared one is not rewritten with the test plugin in it.
    ScopedEnv registry("GST_REGISTRY", (dir / "registry.bin").c_str());
    const std::string screenshot = dir / "screen.png";
    const PlayerRun run = RunProgram(LUMIVEX_BIN, dir,
                                     {"--headless", "--frames=60", "--width=640", "--height=480",
                                      "--screenshot=" + screenshot, profile});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("cannot be"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("camera"), std::string::npos) << run.err;
    RgbImage screen;
    ASSERT_TRUE(ReadPng(screenshot, screen)) << run.err;
    std::filesystem::copy_file(screenshot, LUMIVEX_CAPTURE_SCREENSHOT,
                               std::filesystem::copy_options::overwrite_existing);
    const std::uint32_t expected[4] = {0x2060c0, 0xc0c020, 0x000000, 0x20c060};
    for (int c = 0; c < 4; ++c) {
        const int x = (c % 2) * screen.width / 2 + screen.width / 4;
        const int y = (c / 2) * screen.height / 2 + screen.height / 4;
        const std::uint8_t* p = screen.At(x, y);
        const Rgb got{p[0], p[1], p[2]};
        EXPECT_LE(Distance(got, Colour(expected[c])), 28)
            << "channel " << c + 1 << " at " << x << "," << y << ": " << got.r << "," << got.g
            << "," << got.b;
    }
}

} // namespace
