// The schedule against a clock the test sets: a table of cases, each a time zone, the rules as
// the statements a user sends, and steps (a moment, whether the channel's entry just ended there,
// and the file the channel plays after the step). The steps go through the playlist step's own
// hook, with the channel's own playlist in tb_control. Also the tables' refusals, an edit over the
// socket's statement runner, and the views.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "database/Database.h"
#include "database/RemoteStatements.h"
#include "database/ScheduleTables.h"
#include "platform/os/MessageBox.h"
#include "schedule/Scheduler.h"
#include "schedule/WallClock.h"
#include "support/TempDir.h"

namespace {

// Plays rules through the scheduler frame by frame and compares the file a channel would show,
// without waiting for real time. The fixture opens an in-memory database, creates the schedule
// tables and views, and installs a clock that reads now_. A test writes rules as SQL, moves now_
// and calls Frame, which asks ScheduledStep and keeps a switched path in playing_ for Playing to
// shorten. Database, scheduler, clock and TZ are shared by the whole process, so TearDown and
// ScopedZone undo what was set, and the zone must be in place before a local time is parsed.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr int kChannel = 1;

struct Step {
    const char* at;    // local "YYYY-MM-DDTHH:MM:SS"
    // Added after the text has been parsed, because 02:15 on 2026-10-25 occurs twice and the text
    // alone cannot tell which; 3600 moves on by one real hour.
    double later;      // seconds after that moment (the repeated hour of a fall-back night)
    // True lets a waiting rule take over; a change of file at a step with false shows that the
    // schedule cut into the entry.
    bool atEnd;        // the channel's current entry ended at this step
    const char* plays; // the file the channel plays after the step
};

struct Case {
    const char* name;
    // Run in order on an empty database, so the first rule is number 1, the second 2, and the
    // entries refer to them by these numbers.
    std::vector<std::string> rules; // statements; FILE(x) is the test folder's file x
    std::vector<Step> steps;
};

// Sets TZ for its own lifetime and restores the earlier state, also when a failed ASSERT leaves
// the test early. Each change is followed by tzset so that the C library's local time functions
// take up the new zone.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        // The text is copied because setenv may invalidate what getenv pointed to. The flag is
        // kept beside it, since an unset TZ and an empty one are different states to restore.
        if (hadOld_)
            old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedZone() {
        if (hadOld_)
            ::setenv("TZ", old_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each open of ":memory:" gives a new, empty database, so no rule of an earlier test is
        // left and rule numbers start again at 1.
        ASSERT_EQ(g_Database.Open(":memory:"), 0);
        ASSERT_EQ(g_Database.Execute("CREATE TABLE tb_control (key INTEGER PRIMARY KEY, channel "
                                     "INTEGER, play INTEGER, stop INTEGER, loop INTEGER, volume "
                                     "INTEGER, mute INTEGER, curchan INTEGER, curfile INTEGER, "
                                     "curpos REAL, name TEXT, path TEXT, device INTEGER)"),
                  0);
        // Channels 0 to 3 each get a row whose path is the same own.png, the file that the steps
        // expect whenever no rule plays.
        for (int c = 0; c < 4; ++c)
            g_Database.ExecuteFormat("INSERT INTO tb_control VALUES (NULL, %d, 1, 0, 1, 0, 0, 0, "
                                     "1, 0.0, 'own.png', %s, 0)",
                                     c, SqlText(File("own.png")).c_str());
        std::string error;
        ASSERT_TRUE(CreateScheduleTables(g_Database, &error)) << error;
        ASSERT_TRUE(InstallScheduleViews(g_Database, &error)) << error;
        InstallScheduleViewSources();
        g_Scheduler.Reset();
        // The function reads now_ at every call, so a test moves the time by assigning the member.
        // It holds this, so it must not stay installed longer than the fixture lives.
        SetWallClock([this] { return now_; });
        os::ClearRecordedNotices();
    }
    void TearDown() override {
        // The clock goes first because it points into this fixture. The view sources and the
        // scheduler's state are dropped while the database is still open.
        SetWallClock(nullptr);
        SetScheduleViewSources({});
        g_Scheduler.Reset();
        g_Database.Close();
    }

    // Creates the file as well, because an entry whose file is missing cannot be played. The
    // temporary stream closes at the end of its statement, so the content is on disk before the
    // path is returned.
    std::string File(const std::string& name) {
        const std::string path = dir_ / name;
        std::ofstream(path) << name;
        return path;
    }

    // FILE(x) in a statement: the path of the test folder's file x, made to exist.
    std::string WithFiles(std::string sql) {
        // Each turn replaces the first FILE(...) left, until none is found. For "FILE(m1.png)" at
        // position 0 the bracket closes at 11, so 6 characters from position 5 give m1.png, and
        // all 12 characters are replaced by the quoted path. A name must not contain a closing
        // bracket, as the first one ends it.
        for (std::size_t at; (at = sql.find("FILE(")) != std::string::npos;) {
            const std::size_t end = sql.find(')', at);
            sql.replace(at, end - at + 1, SqlText(File(sql.substr(at + 5, end - at - 5))));
        }
        return sql;
    }

    // Reads the text in the zone now in force, so a ScopedZone has to be made before the call.
    // EXPECT is used because ASSERT cannot return from a function with a result; unreadable text
    // fails the test and yields 0.
    static double Moment(const char* local) {
        const auto instant = ParseClockStart(local);
        EXPECT_TRUE(instant.has_value()) << local;
        return instant.value_or(0);
    }

    // One frame's playlist step for the channel at now_: the file it plays afterwards.
    void Frame(bool atEnd) {
        const ScheduleStep step = ScheduledStep(kChannel, atEnd);
        // Other actions leave playing_ alone, as a player would leave its entry running. The
        // return to own.png therefore also has to arrive as a Switch carrying that path.
        if (step.action == StepAction::Switch)
            playing_ = step.path;
        // A rule's entry ends into the schedule's hands even without the channel's loop flag.
        EXPECT_TRUE(Playing() == "own.png" || ScheduleWatches(kChannel)) << Playing();
    }

    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the bare initial "own.png"
    // comes back whole.
    std::string Playing() const { return playing_.substr(playing_.rfind('/') + 1); }

    // Turns a result into strings that can be compared in one EXPECT. SQL nulls become the word
    // NULL, because a std::string cannot be built from a null pointer.
    std::vector<std::vector<std::string>> Rows(const std::string& sql) {
        Table table;
        EXPECT_EQ(g_Database.GetTable(sql, table), 0) << g_Database.LastError();
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < table.rowCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < table.columnCount(); ++c)
                rows.back().push_back(table.Value(r, c) != nullptr ? table.Value(r, c) : "NULL");
        }
        return rows;
    }

    TempDir dir_;
    // In seconds, on the scale ParseClockStart returns; fractions are used for steps of one frame.
    double now_ = 0;
    // SetUp does not reset this, so a test that runs SetUp again has to assign it itself.
    std::string playing_ = "own.png";
};

// A window includes its start and excludes its end: the morning rule plays at 11:59:59 and is gone
// at 12:00:00. A window across midnight belongs to the day it starts on, so days '7' covers Monday
// 01:59:59 after Sunday the 20th, but not Monday 22:30.
const std::vector<Case>& Cases() {
    // A rule that already holds at a case's first step plays at once, even with atEnd false:
    // a1.png at 09:30, l1.png at 11:00. To see a loop rule wait, a case must therefore begin
    // before its window, as the first does at 07:59:59. The interrupt rule hands back after its
    // only entry at 12:00:30, although its window runs to 12:10, and l2.png starts again before
    // l3.png follows.
    static const std::vector<Case> cases = {
        {"weekday mornings; a loop rule waits for the end of the entry, its end cuts",
         {"INSERT INTO tb_schedule (name, channel, days, time_from, time_to) VALUES ('morning', "
          "1, '12345', '08:00', '12:00')",
          "INSERT INTO tb_schedule_entry (rule, path) VALUES (1, FILE(m1.png))"},
         {{"2026-12-14T07:59:59", 0, false, "own.png"},
          {"2026-12-14T08:00:00", 0, false, "own.png"},
          {"2026-12-14T08:00:30", 0, true, "m1.png"},
          {"2026-12-14T11:59:59", 0, true, "m1.png"},
          {"2026-12-14T12:00:00", 0, false, "own.png"},
          {"2026-12-19T08:30:00", 0, true, "own.png"},
          {"2026-12-21T08:00:10", 0, true, "m1.png"}}},
        {"overnight across midnight and the week's end",
         {"INSERT INTO tb_schedule (name, channel, days, time_from, time_to) VALUES ('night', 1, "
          "'7', '22:00', '02:00')",
          "INSERT INTO tb_schedule_entry (rule, path) VALUES (1, FILE(n1.png))"},
         {{"2026-12-20T21:59:00", 0, false, "own.png"},
          {"2026-12-20T22:00:00", 0, true, "n1.png"},
          {"2026-12-21T01:59:59", 0, false, "n1.png"},
          {"2026-12-21T02:00:00", 0, false, "own.png"},
          {"2026-12-21T22:30:00", 0, true, "own.png"},
          {"2026-12-27T23:00:00", 0, true, "n1.png"}}},
        {"a date range's first and last day",
         {"INSERT INTO tb_schedule (name, channel, time_from, time_to, date_from, date_to) VALUES "
          "('sale', 1, '10:00', '11:00', '2026-12-10', '2026-12-23')",
          "INSERT INTO tb_schedule_entry (rule, path) VALUES (1, FILE(s1.png))"},
         {{"2026-12-09T10:30:00", 0, true, "own.png"},
          {"2026-12-10T10:00:00", 0, true, "s1.png"},
          {"2026-12-10T11:00:00", 0, false, "own.png"},
          {"2026-12-23T10:59:59", 0, true, "s1.png"},
          {"2026-12-23T11:00:00", 0, false, "own.png"},
          {"2026-12-24T10:30:00", 0, true, "own.png"}}},
        {"priority, then the rule that started last",
         {"INSERT INTO tb_schedule (name, channel, time_from, time_to, priority) VALUES ('a', 1, "
          "'09:00', '17:00', 1), ('b', 1, '12:00', '13:00', 5), ('c', 1, '10:00', '16:00', 1)",
          "INSERT INTO tb_schedule_entry (rule, path) VALUES (1, FILE(a1.png)), (2, "
          "FILE(b1.png)), (3, FILE(c1.png))"},
         {{"2026-12-14T09:30:00", 0, false, "a1.png"},
          {"2026-12-14T10:00:00", 0, true, "c1.png"},
          {"2026-12-14T12:00:00", 0, true, "b1.png"},
          {"2026-12-14T13:00:00", 0, false, "c1.png"},
          {"2026-12-14T16:00:00", 0, false, "a1.png"}}},
        {"once plays its entries once, then the channel's own playlist",
         {"INSERT INTO tb_schedule (name, channel, time_from, time_to, mode) VALUES ('o', 1, "
          "'09:00', '18:00', 'once')",
          "INSERT INTO tb_schedule_entry (rule, path) VALUES (1, FILE(o1.png)), (1, "
          "FILE(o2.png))"},
         {{"2026-12-14T08:59:00", 0, false, "own.png"},
          {"2026-12-14T09:00:10", 0, true, "o1.png"},
          {"2026-12-14T09:01:00", 0, true, "o2.png"},
          {"2026-12-14T09:02:00", 0, true, "own.png"},
          {"2026-12-14T10:00:00", 0, true, "own.png"},
          {"2026-12-15T09:00:05", 0, true, "o1.png"}}},
        {"interrupt cuts in, and the rule it cut resumes at its entry",
         {"INSERT INTO tb_schedule (name, channel, time_from, time_to, priority, mode) VALUES "
          "('l', 1, '08:00', '20:00', 0, 'loop'), ('i', 1, '12:00', '12:10', 5, 'interrupt')",
          "INSERT INTO tb_schedule_entry (rule, path) VALUES (1, FILE(l1.png)), (1, "
          "FILE(l2.png)), (1, FILE(l3.png)), (2, FILE(i1.png))"},
         {{"2026-12-14T11:00:00", 0, false, "l1.png"},
          {"2026-12-14T11:05:00", 0, true, "l2.png"},
          {"2026-12-14T12:00:00", 0, false, "i1.png"},
          {"2026-12-14T12:00:30", 0, true, "l2.png"},
          {"2026-12-14T12:01:00", 0, true, "l3.png"},
          {"2026-12-14T12:02:00", 0, true, "l1.png"}}},
        {"spring forward: 01:30-02:30 holds for the half hour that exists",
         {"INSERT INTO tb_schedule (name, channel, time_from, time_to, date_from, date_to) VALUES "
          "('g', 1, '01:30', '02:30', '2026-03-29', '2026-03-29')",
          "INSERT INTO tb_schedule_entry (rule, path) VALUES (1, FILE(g1.png))"},
         {{"2026-03-29T01:29:59", 0, false, "own.png"},
          {"2026-03-29T01:30:00", 0, true, "g1.png"},
          {"2026-03-29T01:59:59", 0, false, "g1.png"},
          {"2026-03-29T03:00:00", 0, false, "own.png"}}},
        {"fall back: 01:30-02:30 holds until 02:30 is first reached, not again",
         {"INSERT INTO tb_schedule (name, channel, time_from, time_to, date_from, date_to) VALUES "
          "('f', 1, '01:30', '02:30', '2026-10-25', '2026-10-25')",
          "INSERT INTO tb_schedule_entry (rule, path) VALUES (1, FILE(f1.png))"},
         {{"2026-10-25T01:29:00", 0, false, "own.png"},
          {"2026-10-25T01:30:00", 0, true, "f1.png"},
          {"2026-10-25T02:29:59", 0, false, "f1.png"},
          {"2026-10-25T02:30:00", 0, false, "own.png"},
          {"2026-10-25T02:15:00", 3600, true, "own.png"}}},
    };
    return cases;
}

TEST_F(SchedulerTest, CasesAgainstTheClock) {
    // Central European time in POSIX form: one hour ahead of UTC, with summer time from the last
    // Sunday in March at 02:00 to the last Sunday in October at 03:00. In 2026 these are 29 March
    // and 25 October, the dates of the two clock change cases.
    const ScopedZone zone(kBerlin);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // All cases share one test, so the fixture is rebuilt for each. The first TearDown closes
        // what the framework's own SetUp opened, and the framework's TearDown closes the last.
        TearDown();
        SetUp();
        playing_ = File("own.png");
        for (const std::string& sql : c.rules)
            ASSERT_EQ(RunRemoteStatements(g_Database, WithFiles(sql)), "");
        for (const Step& step : c.steps) {
            now_ = Moment(step.at) + step.later;
            Frame(step.atEnd);
            EXPECT_EQ(Playing(), step.plays) << "at " << step.at << " + " << step.later << " s";
        }
    }
}

// Both values of atEnd must give AsBefore, so that the end of an entry also stays with the
// channel's usual handling. No zone is set, as there is no rule whose window could depend on it.
TEST_F(SchedulerTest, AChannelWithoutRulesIsLeftToItsOwnPlaylist) {
    now_ = Moment("2026-12-14T12:00:00");
    for (bool atEnd : {false, true}) {
        EXPECT_FALSE(ScheduleWatches(kChannel));
        EXPECT_EQ(ScheduledStep(kChannel, atEnd).action, StepAction::AsBefore);
    }
}

// Every frame here passes atEnd false, so each change of file must come from the edit itself. The
// first frame lets the channel settle on own.png, and the rule has to be an interrupt one, since a
// loop rule would wait for that entry to end.
TEST_F(SchedulerTest, AnEditOverTheSocketIsSeenAtTheNextFrame) {
    const ScopedZone zone(kBerlin);
    now_ = Moment("2026-12-14T12:00:00");
    Frame(false);
    EXPECT_EQ(Playing(), "own.png");
    // A rule that holds now and interrupts, written between two frames.
    ASSERT_EQ(RunRemoteStatements(
                  g_Database,
                  WithFiles("INSERT INTO tb_schedule (name, channel, time_from, time_to, mode) "
                            "VALUES ('now', 1, '11:00', '13:00', 'interrupt');"
                            "INSERT INTO tb_schedule_entry (rule, path) VALUES (1, FILE(e1.png))")),
              "");
    now_ += 1.0 / 60;
    Frame(false);
    EXPECT_EQ(Playing(), "e1.png");
    ASSERT_EQ(RunRemoteStatements(g_Database, "UPDATE tb_schedule SET enabled = 0"), "");
    now_ += 1.0 / 60;
    Frame(false);
    EXPECT_EQ(Playing(), "own.png");
    ASSERT_EQ(RunRemoteStatements(g_Database, "UPDATE tb_schedule SET enabled = 1"), "");
    now_ += 1.0 / 60;
    Frame(false);
    EXPECT_EQ(Playing(), "e1.png");
    ASSERT_EQ(RunRemoteStatements(g_Database, "DELETE FROM tb_schedule"), "");
    // Only the rule was deleted; its entries must go with it, or they would be left referring to
    // no rule.
    EXPECT_TRUE(Rows("SELECT * FROM tb_schedule_entry").empty());
    now_ += 1.0 / 60;
    Frame(false);
    EXPECT_EQ(Playing(), "own.png");
}

TEST_F(SchedulerTest, BadRulesAreRefusedWhenWritten) {
    struct Refused {
        const char* what;
        const char* sql;
        // Part of the message that must come back; a case whose refusal is worded differently
        // gives its own.
        const char* error = "constraint failed";
    };
    // Apart from the last, each statement breaks one condition and keeps the rest valid, so a
    // refusal points to that condition. The zero length window is written as '08:00' and
    // '08:00:00', which differ as text and are equal only as times.
    const Refused refused[] = {
        {"a channel outside 0..3", "INSERT INTO tb_schedule (name, channel, time_from, time_to) "
                                   "VALUES ('x', 4, '08:00', '09:00')"},
        {"a negative channel", "INSERT INTO tb_schedule (name, channel, time_from, time_to) "
                               "VALUES ('x', -1, '08:00', '09:00')"},
        {"a time that is not a time", "INSERT INTO tb_schedule (name, channel, time_from, "
                                      "time_to) VALUES ('x', 1, '25:00', '09:00')"},
        {"a word for a time", "INSERT INTO tb_schedule (name, channel, time_from, time_to) "
                              "VALUES ('x', 1, 'noon', '13:00')"},
        {"a date for a time", "INSERT INTO tb_schedule (name, channel, time_from, time_to) "
                              "VALUES ('x', 1, '2026-12-14', '13:00')"},
        {"24:00", "INSERT INTO tb_schedule (name, channel, time_from, time_to) VALUES ('x', 1, "
                  "'23:00', '24:00')"},
        {"a window of zero length", "INSERT INTO tb_schedule (name, channel, time_from, time_to) "
                                    "VALUES ('x', 1, '08:00', '08:00:00')"},
        {"a date range that ends before it starts",
         "INSERT INTO tb_schedule (name, channel, time_from, time_to, date_from, date_to) VALUES "
         "('x', 1, '08:00', '09:00', '2026-12-23', '2026-12-10')"},
        {"a day that does not exist",
         "INSERT INTO tb_schedule (name, channel, time_from, time_to, date_from) VALUES ('x', 1, "
         "'08:00', '09:00', '2026-02-30')"},
        {"a weekday that is not 1..7", "INSERT INTO tb_schedule (name, channel, days, time_from, "
                                       "time_to) VALUES ('x', 1, '0', '08:00', '09:00')"},
        {"a mode of another name", "INSERT INTO tb_schedule (name, channel, time_from, time_to, "
                                   "mode) VALUES ('x', 1, '08:00', '09:00', 'repeat')"},
        {"an entry of no rule", "INSERT INTO tb_schedule_entry (rule, path) VALUES (99, '/a')",
         "names no rule"},
    };
    for (const Refused& r : refused) {
        const std::string error = RunRemoteStatements(g_Database, r.sql);
        EXPECT_NE(error.find(r.error), std::string::npos) << r.what << ": " << error;
    }
    // A refusal must also leave nothing behind, neither a rule nor an entry.
    EXPECT_TRUE(Rows("SELECT * FROM tb_schedule").empty());
    EXPECT_TRUE(Rows("SELECT * FROM tb_schedule_entry").empty());
    // The accepted forms: a channel as text SQLite makes a number, seconds, an overnight window.
    EXPECT_EQ(RunRemoteStatements(g_Database,
                                  "INSERT INTO tb_schedule (name, channel, time_from, time_to) "
                                  "VALUES ('y', '3', '23:30:15', '00:15')"),
              "");
    // The text '3' reads back as 3, and the columns left out show their defaults: every weekday,
    // loop mode, enabled.
    EXPECT_EQ(Rows("SELECT channel, days, mode, enabled FROM tb_schedule"),
              (std::vector<std::vector<std::string>>{{"3", "1234567", "loop", "1"}}));
}

// Rule 1 holds on Mondays on channel 1 and can play; rule 2 holds almost all day on channel 2, but
// its only file does not exist. The views must tell the two apart.
TEST_F(SchedulerTest, TheViewsTellWhatPlaysWhyAndTheWeekAhead) {
    const ScopedZone zone(kBerlin);
    ASSERT_EQ(RunRemoteStatements(
                  g_Database,
                  WithFiles("INSERT INTO tb_schedule (name, channel, days, time_from, time_to, "
                            "priority) VALUES ('lunch', 1, '1', '12:00', '13:00', 2), "
                            "('broken', 2, '1234567', '00:00', '23:59', 0);"
                            "INSERT INTO tb_schedule_entry (rule, path) VALUES (1, FILE(l1.png)), "
                            "(2, '/nowhere/missing.png')")),
              "");
    now_ = Moment("2026-12-14T12:30:00");
    Frame(false);
    // Frame steps only channel 1, so the other three are stepped here before the view is read for
    // all four.
    for (int c : {0, 2, 3})
        ScheduledStep(c, false);
    const auto now = Rows("SELECT channel, rule, name, mode, entry, until FROM v_schedule_now "
                          "ORDER BY channel");
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(now[1],
              (std::vector<std::string>{"1", "1", "lunch", "loop", "1", "2026-12-14 13:00:00"}));
    // The rule on channel 2 is skipped, so its columns are null. The time in until is still
    // 13:00:00, when the lunch rule on channel 1 ends, and not the 23:59 of its own rule.
    EXPECT_EQ(now[2], (std::vector<std::string>{"2", "NULL", "NULL", "NULL", "NULL",
                                                "2026-12-14 13:00:00"}));
    // As a statement over the socket gets them.
    std::vector<std::string> sent;
    EXPECT_EQ(
        RunRemoteStatements(g_Database, "SELECT channel, name FROM v_schedule_now", {}, &sent), "");
    // Columns are joined by a bar and a null becomes empty text, so a channel without a rule gives
    // "0|".
    EXPECT_EQ(sent, (std::vector<std::string>{"0|", "1|lunch", "2|", "3|"}));
    EXPECT_EQ(
        Rows("SELECT reason FROM v_schedule_now WHERE channel = 0"),
        (std::vector<std::vector<std::string>>{{"no rule holds: the channel's own playlist"}}));
    // Monday 12:30 to next Monday 12:30: lunch today (the rest of it) and next Monday.
    EXPECT_EQ(Rows("SELECT \"from\", \"to\", rule, name FROM v_schedule_week WHERE channel = 1 "
                   "AND rule IS NOT NULL"),
              (std::vector<std::vector<std::string>>{
                  {"2026-12-14 12:30:00", "2026-12-14 13:00:00", "1", "lunch"},
                  {"2026-12-21 12:00:00", "2026-12-21 12:30:00", "1", "lunch"}}));
    // A rule that cannot play gets no span in the week, although its window comes round every day.
    EXPECT_EQ(Rows("SELECT count(*) FROM v_schedule_week WHERE channel = 2 AND rule IS NOT NULL"),
              (std::vector<std::vector<std::string>>{{"0"}}));
    // One row names the entry and another the rule, because no playable entry remains. The lunch
    // rule is absent, as its file exists.
    EXPECT_EQ(Rows("SELECT rule, name, reason FROM v_schedule_problems"),
              (std::vector<std::vector<std::string>>{
                  {"2", "broken",
                   "entry 1 (/nowhere/missing.png) cannot be played: the file is "
                   "missing"},
                  {"2", "broken", "none of its entries can be played: the rule is skipped"}}));
    // The rule that cannot play is named once, however often the schedule is resolved.
    for (int frame = 0; frame < 5; ++frame) {
        // Five steps of an hour go from 13:30 to 17:30, all inside the broken rule's window, so
        // each could report it again.
        now_ += 3600;
        ScheduledStep(2, true);
    }
    // Counts from the start of the test, since SetUp cleared the notices; the steps before the
    // views were read are included.
    int said = 0;
    for (const std::string& notice : os::RecordedNotices())
        said += notice.find("\"broken\" is skipped") != std::string::npos ? 1 : 0;
    EXPECT_EQ(said, 1);
}

} // namespace
