// The real player with a rule for 12:00-12:01 on channel 1, started at 11:59:50 by --clock, with
// the application time stepped by frame (--fixed-fps=10: frame n is at 11:59:50 + n / 10 s): the
// frames around both boundaries are written and channel 1's quarter of the quad screen read. The
// switch is seen within a frame of each boundary, and no frame between shows black.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "database/Database.h"
#include "media/MediaFixtures.h"
#include "media/PictureFiles.h"
#include "support/PlayerProcess.h"
#include "support/PngFile.h"

namespace {

enum class Shown { Own, Rule, Black, Other };

const char* Name(Shown shown) {
    switch (shown) {
    case Shown::Own:
        return "the channel's own picture (blue)";
    case Shown::Rule:
        return "the rule's clip (red)";
    case Shown::Black:
        return "black";
    case Shown::Other:
        break;
    }
    return "something else";
}

// Channel 1's quarter (top right) in the middle.
Shown ChannelOneIn(const std::string& shot) {
    RgbImage image;
    if (!ReadPng(shot, image))
        return Shown::Other;
    const std::uint8_t* p = image.At(image.width * 3 / 4, image.height / 4);
    const int r = p[0], g = p[1], b = p[2];
    if (b > 150 && r < 80 && g < 80)
        return Shown::Own;
    if (r > 150 && g < 80 && b < 80)
        return Shown::Rule;
    if (r < 30 && g < 30 && b < 30)
        return Shown::Black;
    return Shown::Other;
}

TEST(ScheduleShow, ARuleSwitchesChannelOneWithinAFrameOfItsStartAndEnd) {
    TempDir dir;
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    ScopedEnv zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    const std::string own = dir / "own.png";
    WritePng(own, 160, 96, 8, false, [](int, int) { return Rgba16{0, 0, 0xFFFF, 0xFFFF}; });
    // Longer than the rule's window, so only the window's end takes it off.
    const std::string clip = dir / "noon.avi";
    ASSERT_TRUE(RunToEnd("videotestsrc num-buffers=75 pattern=red ! "
                         "video/x-raw,width=64,height=48,framerate=1/1 ! videoconvert ! "
                         "avenc_mpeg4 ! avimux ! filesink location=" +
                         clip));

    PlayerRun first = RunProgram(LUMIVEX_BIN, dir, {"--headless", "--frames=1"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::string profile;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "data"))
        if (entry.path().extension() == ".profile")
            profile = entry.path().string();
    {
        Database db;
        ASSERT_EQ(db.Open(profile), 0);
        ASSERT_EQ(db.ExecuteFormat("UPDATE tb_control SET path = %s WHERE channel = 1",
                                   SqlText(own).c_str()),
                  0);
        db.Execute("UPDATE tb_shader SET selection = (SELECT key - 1 FROM tb_shader WHERE "
                   "shader_name = 'QuadChannel_QuadScreen_1')");
        db.Execute("UPDATE tb_others SET visible = 0");
        db.Execute("UPDATE tb_ticker SET visible = 0, time = 0");
        // A new profile carries the schedule's tables.
        ASSERT_EQ(db.Execute("INSERT INTO tb_schedule (name, channel, time_from, time_to, mode) "
                             "VALUES ('noon', 1, '12:00', '12:01', 'interrupt')"),
                  0)
            << db.LastError();
        ASSERT_EQ(db.ExecuteFormat("INSERT INTO tb_schedule_entry (rule, path) VALUES (1, %s)",
                                   SqlText(clip).c_str()),
                  0);
    }
    const std::vector<long> frames = {98, 99, 100, 101, 102, 698, 699, 700, 701, 702};
    std::string list;
    for (long frame : frames)
        list += (list.empty() ? "" : ",") + std::to_string(frame);
    const PlayerRun run =
        RunProgram(LUMIVEX_BIN, dir,
                   {"--headless", "--width=320", "--height=192", "--fixed-fps=10", "--frames=703",
                    "--clock=2026-12-14T11:59:50", "--screenshot=" + dir / "shot.png",
                    "--screenshot-frames=" + list});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Frame 100 is 12:00:00: the step at its end switches, frame 101 shows the clip; frame 700
    // is 12:01:00, frame 701 shows the channel's own picture again.
    for (long frame : frames) {
        const Shown want = frame > 100 && frame <= 700 ? Shown::Rule : Shown::Own;
        const Shown got = ChannelOneIn(dir / ("shot-" + std::to_string(frame) + ".png"));
        EXPECT_EQ(got, want) << "frame " << frame << " shows " << Name(got) << ", not "
                             << Name(want);
    }

    // Ended while the rule plays: the channel's own playlist row is as it was, its position too.
    {
        Database db;
        ASSERT_EQ(db.Open(profile), 0);
        ASSERT_EQ(db.Execute("UPDATE tb_control SET curpos = 0 WHERE channel = 1"), 0);
    }
    const PlayerRun during =
        RunProgram(LUMIVEX_BIN, dir,
                   {"--headless", "--width=320", "--height=192", "--fixed-fps=10", "--frames=400",
                    "--clock=2026-12-14T11:59:50"});
    ASSERT_EQ(during.exitCode, 0) << during.err;
    Database db;
    ASSERT_EQ(db.OpenReadOnly(profile), 0);
    Table rows;
    db.GetTable("SELECT path, curfile, curpos FROM tb_control WHERE channel = 1", rows);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(std::string(rows.Value(0, 0)), own);
    EXPECT_EQ(std::string(rows.Value(0, 1)), "1");
    EXPECT_EQ(std::string(rows.Value(0, 2)), "0.0");
}

// A profile made before schedules (the seed's tables only) plays as it did, and gets the
// schedule's tables, empty, while the seed's tables keep their layout.
TEST(ScheduleShow, AProfileWithoutTheScheduleGetsItsTablesAndPlaysAsBefore) {
    TempDir dir;
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    PlayerRun first = RunProgram(LUMIVEX_BIN, dir, {"--headless", "--frames=1"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::string profile;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "data"))
        if (entry.path().extension() == ".profile")
            profile = entry.path().string();
    const auto schema = [&] {
        Database db;
        EXPECT_EQ(db.OpenReadOnly(profile), 0);
        Table rows;
        db.GetTable("SELECT name, sql FROM sqlite_master WHERE name NOT LIKE '%schedule%' "
                    "ORDER BY name",
                    rows);
        std::string text;
        for (int r = 0; r < rows.rowCount(); ++r)
            text += std::string(rows.Value(r, 0)) + ": " + rows.Value(r, 1) + "\n";
        db.GetTable("SELECT count(*) FROM sqlite_master WHERE name LIKE '%schedule%'", rows);
        return std::make_pair(text, rows.Number(0, 0));
    };
    {
        Database db;
        ASSERT_EQ(db.Open(profile), 0);
        ASSERT_EQ(db.Execute("DROP TABLE tb_schedule_entry; DROP TABLE tb_schedule"), 0);
    }
    const auto before = schema();
    ASSERT_EQ(before.second, 0);
    const PlayerRun run = RunProgram(LUMIVEX_BIN, dir, {"--headless", "--frames=30"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("schedule"), std::string::npos) << run.err;
    // The two stills of the default show each drew their one frame: built once, never switched.
    const std::size_t shown = run.out.find("shown=");
    ASSERT_NE(shown, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(run.out.find(',', shown), 5), ",1,1,") << run.out;
    const auto after = schema();
    EXPECT_EQ(after.first, before.first);
    EXPECT_EQ(after.second, 5) << "the two tables and their three triggers";
}

} // namespace
