// The real player turning its output: a picture of four coloured quarters shown alone, turned by
// --rotate in both frame paths, each corner where the turn puts it, the screenshot in the turned
// size; the rotation stored in a profile that had no place for it, and used by the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database/Database.h"
#include "media/PictureFiles.h"
#include "support/PlayerProcess.h"
#include "support/PngFile.h"

namespace {

constexpr int kWidth = 160, kHeight = 96; // the picture's size: the back buffer's, upright
constexpr int kTolerance = 40;

// The picture's corners clockwise from the top left: red, green, white, blue.
constexpr Rgb kCorners[4] = {{255, 0, 0}, {0, 255, 0}, {255, 255, 255}, {0, 0, 255}};

struct Turn {
    int degrees;
    const char* mixer;
};

void PrintTo(const Turn& turn, std::ostream* out) {
    *out << turn.degrees << " " << turn.mixer;
}

class OutputRotation : public ::testing::TestWithParam<Turn> {
protected:
    void SetUp() override {
        WritePng(dir_ / "corners.png", 64, 32, 8, false, [](int x, int y) {
            const int corner = y < 16 ? (x < 32 ? 0 : 1) : (x < 32 ? 3 : 2);
            const Rgb c = kCorners[corner];
            return Rgba16{static_cast<std::uint16_t>(c.r * 257),
                          static_cast<std::uint16_t>(c.g * 257),
                          static_cast<std::uint16_t>(c.b * 257), 65535};
        });
        PlayerRun first = Run({"--headless", "--frames=1"});
        ASSERT_EQ(first.exitCode, 0) << first.err;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "data"))
            if (entry.path().extension() == ".profile")
                profile_ = entry.path().string();
        Database db;
        ASSERT_EQ(db.Open(profile_), 0);
        db.ExecuteFormat("UPDATE tb_control SET path = %s, curpos = 0 WHERE channel = 0",
                         SqlText(dir_ / "corners.png").c_str());
        db.Execute("UPDATE tb_shader SET selection = (SELECT key - 1 FROM tb_shader WHERE "
                   "shader_name = 'SoloChannel_1')");
        db.Execute("UPDATE tb_others SET visible = 0");
        db.Execute("UPDATE tb_ticker SET visible = 0, time = 0");
        // A profile from before the rotation was stored.
        db.Execute("DROP TABLE IF EXISTS tb_output");
    }

    PlayerRun Run(std::vector<std::string> args) {
        ScopedEnv host("U3_HOST_EXEC_PATH", (dir_ / "host").c_str());
        ScopedEnv data("U3_APP_DATA_PATH", (dir_ / "data").c_str());
        return RunProgram(LUMIVEX_BIN, dir_, std::move(args));
    }

    // Runs to a screenshot; checks its size and that its corners, clockwise from the top left,
    // show the picture's corners turned by `degrees`.
    void ExpectTurned(const std::vector<std::string>& extra, int degrees) {
        std::vector<std::string> args = {"--headless",
                                         "--frames=6",
                                         "--width=" + std::to_string(kWidth),
                                         "--height=" + std::to_string(kHeight),
                                         "--mixer=" + std::string(GetParam().mixer),
                                         "--screenshot=" + dir_ / "shot.png"};
        args.insert(args.end(), extra.begin(), extra.end());
        const PlayerRun run = Run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        RgbImage shot;
        ASSERT_TRUE(ReadPng(dir_ / "shot.png", shot));
        const bool quarter = degrees % 180 != 0;
        EXPECT_EQ(shot.width, quarter ? kHeight : kWidth);
        EXPECT_EQ(shot.height, quarter ? kWidth : kHeight);
        const float at[4][2] = {{0.2f, 0.2f}, {0.8f, 0.2f}, {0.8f, 0.8f}, {0.2f, 0.8f}};
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t* p = shot.At(static_cast<int>(at[i][0] * (shot.width - 1)),
                                            static_cast<int>(at[i][1] * (shot.height - 1)));
            const Rgb want = kCorners[(i - degrees / 90 + 4) % 4];
            EXPECT_NEAR(p[0], want.r, kTolerance) << "corner " << i;
            EXPECT_NEAR(p[1], want.g, kTolerance) << "corner " << i;
            EXPECT_NEAR(p[2], want.b, kTolerance) << "corner " << i;
        }
    }

    TempDir dir_;
    std::string profile_;
};

TEST_P(OutputRotation, TurnsTheWholePictureAndIsStoredForTheNextStart) {
    const int degrees = GetParam().degrees;
    ExpectTurned({"--rotate=" + std::to_string(degrees)}, degrees);
    {
        Database db;
        ASSERT_EQ(db.Open(profile_), 0);
        Table rows;
        db.GetTable("SELECT rotate FROM tb_output", rows);
        ASSERT_EQ(rows.rowCount(), 1);
        EXPECT_EQ(rows.Number(0, 0), degrees);
        // The window size stays the picture's, so the next start does not turn it again.
        db.GetTable("SELECT width, height FROM tb_others", rows);
        EXPECT_EQ(rows.Number(0, 0), kWidth);
        EXPECT_EQ(rows.Number(0, 1), kHeight);
    }
    ExpectTurned({}, degrees);
}

INSTANTIATE_TEST_SUITE_P(, OutputRotation,
                         ::testing::Values(Turn{0, "reference"}, Turn{90, "reference"},
                                           Turn{180, "reference"}, Turn{270, "reference"},
                                           Turn{0, "fused"}, Turn{90, "fused"}, Turn{180, "fused"},
                                           Turn{270, "fused"}),
                         [](const auto& info) {
                             return std::to_string(info.param.degrees) + info.param.mixer;
                         });

} // namespace
