// The schedule's cost with 1,000 rules over the four channels, against one frame of the default
// show drawn by the built player in the same run (uncapped, headless):
// - a frame without a boundary or an edit (the playlist step's hook for four channels);
// - a resolution at a boundary, and a read of the rules after an edit over the socket's runner;
// - a day of frames at 60 fps with every boundary of that day, per frame;
// - and, for the record, one read of v_schedule_week (on request, never in a frame).
// Goal: under 1 % of a frame for the frames of a day.
// Usage: bench_schedule_resolution [RULES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "database/Database.h"
#include "database/RemoteStatements.h"
#include "database/ScheduleTables.h"
#include "platform/StringFormat.h"
#include "schedule/Scheduler.h"
#include "schedule/WallClock.h"
#include "support/PlayerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Seconds a frame of the default show takes in the built player, drawn as fast as it can.
double PlayerFrameSeconds() {
    TempDir dir;
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    RunProgram(LUMIVEX_PLAYER, dir, {"--headless", "--frames=2"});
    const PlayerRun run =
        RunProgram(LUMIVEX_PLAYER, dir, {"--headless", "--max-fps=0", "--frames=300"});
    long frames = 0;
    double seconds = 0;
    if (std::sscanf(run.out.c_str(), "frames=%ld seconds=%lf", &frames, &seconds) != 2 ||
        frames == 0) {
        std::fprintf(stderr, "the player did not run: %s\n", run.err.c_str());
        std::exit(1);
    }
    return seconds / static_cast<double>(frames);
}

void MakeRules(int count, const std::string& file) {
    g_Database.Open(":memory:");
    g_Database.Execute("CREATE TABLE tb_control (key INTEGER PRIMARY KEY, channel INTEGER, play "
                       "INTEGER, stop INTEGER, loop INTEGER, volume INTEGER, mute INTEGER, "
                       "curchan INTEGER, curfile INTEGER, curpos REAL, name TEXT, path TEXT, "
                       "device INTEGER)");
    for (int c = 0; c < 4; ++c)
        g_Database.ExecuteFormat("INSERT INTO tb_control VALUES (NULL, %d, 1, 0, 1, 0, 0, 0, 1, "
                                 "0.0, 'own', %s, 0)",
                                 c, SqlText(file).c_str());
    CreateScheduleTables(g_Database);
    InstallScheduleViews(g_Database);
    InstallScheduleViewSources();
    std::mt19937 random(7);
    const char* modes[] = {"loop", "once", "interrupt"};
    const char* days[] = {"12345", "67", "1234567", "135", "246"};
    g_Database.Execute("BEGIN");
    for (int i = 1; i <= count; ++i) {
        const int from = static_cast<int>(random() % (24 * 60));
        const int length = 1 + static_cast<int>(random() % 240);
        const int to = (from + length) % (24 * 60);
        g_Database.ExecuteFormat(
            "INSERT INTO tb_schedule (name, channel, days, time_from, time_to, priority, mode) "
            "VALUES ('rule %d', %d, '%s', '%02d:%02d', '%02d:%02d', %d, '%s')",
            i, i % 4, days[random() % 5], from / 60, from % 60, to / 60, to % 60,
            static_cast<int>(random() % 10), modes[random() % 3]);
        for (int e = 0; e < 2; ++e)
            g_Database.ExecuteFormat("INSERT INTO tb_schedule_entry (rule, path) VALUES (%d, %s)",
                                     i, SqlText(file).c_str());
    }
    g_Database.Execute("COMMIT");
}

double LoadAverage() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

void Hook() {
    for (int c = 0; c < 4; ++c)
        if (ScheduleWatches(c))
            ScheduledStep(c, false);
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const double frame = PlayerFrameSeconds();
    TempDir dir;
    const std::string file = dir / "entry.png";
    std::ofstream(file) << "entry";
    MakeRules(count, file);
    double now = *ParseClockStart("2026-12-14T00:00:00");
    SetWallClock([&] { return now; });
    Hook();

    // Frames between boundaries: the clock moves a frame on, nothing else.
    constexpr int kSteadyFrames = 200000;
    auto start = Clock::now();
    for (int i = 0; i < kSteadyFrames; ++i) {
        now += 1e-6;
        Hook();
    }
    const double steady = Seconds(start) / kSteadyFrames;

    // A boundary at every frame.
    constexpr int kBoundaries = 300;
    int resolved = 0;
    start = Clock::now();
    for (int i = 0; i < kBoundaries; ++i) {
        now = g_Scheduler.NextChangeAt();
        Hook();
        ++resolved;
    }
    const double boundary = Seconds(start) / resolved;

    // An edit at every frame.
    constexpr int kEdits = 100;
    start = Clock::now();
    for (int i = 0; i < kEdits; ++i) {
        RunRemoteStatements(g_Database,
                            FormatString("UPDATE tb_schedule SET priority = %d WHERE key = 1", i));
        Hook();
    }
    const double edit = Seconds(start) / kEdits;

    // The week ahead as v_schedule_week reads it (on request only, never in a frame).
    constexpr int kWeekReads = 5;
    Table week;
    start = Clock::now();
    for (int i = 0; i < kWeekReads; ++i)
        g_Database.GetTable("SELECT count(*) FROM v_schedule_week", week);
    const double weekRead = Seconds(start) / kWeekReads;
    const long long weekRows = week.Number(0, 0);

    // A whole day at 60 fps.
    const double dayStart = *ParseClockStart("2026-12-15T00:00:00");
    now = dayStart;
    Hook();
    long frames = 0, boundaries = 0;
    start = Clock::now();
    for (; now < dayStart + 86400; now += 1.0 / 60, ++frames) {
        if (now >= g_Scheduler.NextChangeAt())
            ++boundaries;
        Hook();
    }
    const double day = Seconds(start) / static_cast<double>(frames);
    SetWallClock(nullptr);

    std::printf("rules=%d frame (player, default show)=%.3f ms\n", count, frame * 1e3);
    std::printf("steady frame: %.3f us = %.4f %% of a frame\n", steady * 1e6, steady / frame * 100);
    std::printf("boundary: %.1f us = %.2f %% of a frame\n", boundary * 1e6, boundary / frame * 100);
    std::printf("edit (rules read again): %.1f us = %.2f %% of a frame\n", edit * 1e6,
                edit / frame * 100);
    std::printf("v_schedule_week read: %lld rows in %.1f ms\n", weekRows, weekRead * 1e3);
    std::printf("a day at 60 fps: %ld frames, %ld boundaries, %.3f us a frame = %.4f %% of a "
                "frame (goal < 1 %%)\n",
                frames, boundaries, day * 1e6, day / frame * 100);
    std::printf("load average at the end: %.1f\n", LoadAverage());
    return 0;
}
