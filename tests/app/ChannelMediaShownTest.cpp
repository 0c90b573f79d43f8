// The real player showing users' files: four of them at a time in the quad screen (each channel
// whole in its quarter), each picture probed on the screenshot in the channel's own coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "database/Database.h"
#include "media/MediaFixtures.h"
#include "media/UserMedia.h"
#include "support/PlayerProcess.h"
#include "support/PngFile.h"

namespace {

// A point of a channel's picture (0..1 from its top left) and the colour it must show there.
struct Probe {
    float x, y;
    Rgb colour;
};

struct Shown {
    std::string path; // empty: the channel keeps its default entry
    std::vector<Probe> probes;
    bool noCombing = false; // a column down the middle shows one grey (no field lines)
};

constexpr Rgb kBlack = {0, 0, 0};
constexpr int kTolerance = 30;

// The marked picture upright, and turned a quarter clockwise (its mark then at the top right).
const std::vector<Probe> kUpright = {{0.25f, 0.25f, kMark},
                                     {0.75f, 0.25f, kGround},
                                     {0.25f, 0.75f, kGround},
                                     {0.75f, 0.75f, kGround}};
const std::vector<Probe> kTurned = {{0.75f, 0.25f, kMark},
                                    {0.25f, 0.25f, kGround},
                                    {0.25f, 0.75f, kGround},
                                    {0.75f, 0.75f, kGround}};

class ChannelMediaShown : public ::testing::Test {
protected:
    // Starts the player once to make its profile, points channels 1-4 at the files and the
    // technique at the quad screen, and runs it again to a screenshot.
    void ShowFour(const std::array<Shown, 4>& channels) {
        ScopedEnv host("U3_HOST_EXEC_PATH", (dir_ / "host").c_str());
        ScopedEnv data("U3_APP_DATA_PATH", (dir_ / "data").c_str());
        PlayerRun first = RunProgram(LUMIVEX_BIN, dir_, {"--headless", "--frames=1"});
        ASSERT_EQ(first.exitCode, 0) << first.err;
        std::string profile;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "data"))
            if (entry.path().extension() == ".profile")
                profile = entry.path().string();
        {
            Database db;
            ASSERT_EQ(db.Open(profile), 0);
            for (int c = 0; c < 4; ++c)
                if (!channels[c].path.empty())
                    db.ExecuteFormat("UPDATE tb_control SET path = %s, curpos = 0 WHERE channel = "
                                     "%d AND curfile = 1",
                                     SqlText(channels[c].path).c_str(), c);
            db.Execute("UPDATE tb_shader SET selection = (SELECT key - 1 FROM tb_shader WHERE "
                       "shader_name = 'QuadChannel_QuadScreen_1')");
            // The probes read the picture: no panel, ticker or clock over it.
            db.Execute("UPDATE tb_others SET visible = 0");
            db.Execute("UPDATE tb_ticker SET visible = 0, time = 0");
        }
        run_ = RunProgram(LUMIVEX_BIN, dir_,
                          {"--headless", "--frames=12", "--screenshot=" + dir_ / "shot.png"});
        ASSERT_EQ(run_.exitCode, 0) << run_.err;
        ASSERT_TRUE(ReadPng(dir_ / "shot.png", shot_)) << run_.err;
        for (int c = 0; c < 4; ++c)
            Check(c, channels[c]);
    }

    // The screenshot's pixel at (x, y) of channel c's quarter.
    const std::uint8_t* At(int channel, float x, float y) const {
        const float left = (channel % 2) * 0.5f, top = (channel / 2) * 0.5f;
        const int px = static_cast<int>((left + x * 0.5f) * static_cast<float>(shot_.width - 1));
        const int py = static_cast<int>((top + y * 0.5f) * static_cast<float>(shot_.height - 1));
        return shot_.At(px, py);
    }

    void Check(int channel, const Shown& shown) {
        for (const Probe& probe : shown.probes) {
            const std::uint8_t* p = At(channel, probe.x, probe.y);
            const int want[3] = {probe.colour.r, probe.colour.g, probe.colour.b};
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(p[i], want[i], kTolerance)
                    << shown.path << " at (" << probe.x << ", " << probe.y << ") component " << i
                    << ": (" << int{p[0]} << ", " << int{p[1]} << ", " << int{p[2]} << ")";
        }
        if (shown.noCombing) {
            int low = 255, high = 0;
            for (float y = 0.2f; y <= 0.8f; y += 0.005f) {
                const std::uint8_t* p = At(channel, 0.5f, y);
                low = std::min<int>(low, p[1]);
                high = std::max<int>(high, p[1]);
            }
            EXPECT_GE(low, 40) << shown.path << ": no picture";
            EXPECT_LE(high - low, 40)
                << shown.path << ": field lines from " << low << " to " << high;
        }
    }

    TempDir dir_;
    PlayerRun run_;
    RgbImage shot_;
};

TEST_F(ChannelMediaShown, StillsShowTheirOwnColoursWhateverTheirFormatAndSize) {
    const UserStills& m = UsersStills();
    const std::vector<Probe> alpha = {{0.25f, 0.25f, kBlack},
                                      {0.25f, 0.75f, kBlack},
                                      {0.75f, 0.25f, kGround},
                                      {0.75f, 0.75f, Rgb{100, 20, 30}}};
    ShowFour({Shown{m.cmykJpg, kUpright}, Shown{m.alphaPng, alpha}, Shown{m.deepPng, kUpright},
              Shown{UsersLargeStills().hugeJpg, kUpright}});
}

TEST_F(ChannelMediaShown, TurnedPicturesShowUprightAndInterlacedVideoWithoutFieldLines) {
    const UserClips& clips = UsersClips();
    ShowFour({Shown{UsersStills().exifJpg, kTurned}, Shown{clips.rotatedMp4, kTurned},
              Shown{clips.interlacedMpg, {}, true}, Shown{}});
}

TEST_F(ChannelMediaShown, AudioOnlyFileShowsBlack) {
    const std::vector<Probe> black = {
        {0.2f, 0.2f, kBlack}, {0.5f, 0.5f, kBlack}, {0.8f, 0.8f, kBlack}, {0.2f, 0.9f, kBlack}};
    ShowFour({Shown{Media().wma, black}, Shown{}, Shown{}, Shown{}});
}

} // namespace
