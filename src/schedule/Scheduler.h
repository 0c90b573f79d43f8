// What each channel plays now: the entries of the rule that wins (ScheduleResolution.h), or its
// own playlist in tb_control when none holds. The scheduler keeps, per channel, what it plays; per
// rule, the entry to resume at and whether a once or interrupt rule has had its pass in its
// current occurrence. It reads the rules again only after an edit of their tables and resolves
// again only when a change point has passed, so a frame without either costs two comparisons.
// It never writes the channel's own playlist. Window thread only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "schedule/ScheduleResolution.h"
#include "schedule/ScheduleRules.h"

class Database;

// What the playlist step does for a channel this frame.
enum class StepAction {
    AsBefore, // nothing of the schedule's: the channel's own playlist steps as it always did
    Restart,  // the entry plays again from its start (a rule of one entry, looping)
    Switch,   // the channel changes to path (and capture device) now
};
struct ScheduleStep {
    StepAction action = StepAction::AsBefore;
    std::string path;
    int device = 0;
    bool ownPlaylist = false; // the switch goes back to the channel's own playlist
};

class Scheduler {
public:
    // Reads the rules again when their tables changed (or were never read) and resolves again
    // when now passed the next change point or went back.
    void Refresh(Database& db, double now);
    // True while the schedule has a say on the channel: the end of its entry matters even when
    // the channel's loop flag is off.
    bool Drives(int channel) const;
    // The step for channel, whose current entry has just ended when atEnd.
    ScheduleStep Step(Database& db, int channel, bool atEnd, double now);
    // Forgets the rules and every channel's state (a new profile, or a test).
    void Reset();

    // The rows of the views, as JSON arrays.
    std::string NowRows() const;
    std::string WeekRows(double now) const;
    std::string ProblemRows() const;

    // The next moment a resolution is due without an edit.
    double NextChangeAt() const { return nextChange_; }

private:
    static constexpr long long kOwnPlaylist = -1;
    struct ChannelState {
        long long playing = kOwnPlaylist; // rule key
        std::size_t entry = 0;
        bool started = false;
    };

    void Resolve(double now);
    Holding Winner(int channel, double now);
    bool Playable(const ScheduleRule& rule);
    const ScheduleRule* Find(long long key) const;
    bool StillHolds(const ScheduleRule& rule, double now);
    ScheduleStep Enter(int channel, const ScheduleRule& rule);
    ScheduleStep ReturnToOwnPlaylist(Database& db, int channel);
    ScheduleStep NextEntry(Database& db, int channel, double now);
    void Leave(int channel, bool entryEnded);

    std::vector<ScheduleRule> rules_;
    // Made at each resolution; it covers the days around every moment before the next one.
    std::optional<LocalCalendar> calendar_;
    bool loaded_ = false;
    unsigned long editsSeen_ = 0;
    double resolvedAt_ = 0;
    double nextChange_ = 0;
    std::array<Holding, 4> winner_{};
    std::array<ChannelState, 4> channels_{};
    std::unordered_map<long long, std::size_t> resume_;
    // Once and interrupt rules that had their pass: the start of the occurrence it was in.
    std::unordered_map<long long, double> passed_;
    std::unordered_map<long long, bool> playable_; // for the last resolution
};

extern Scheduler g_Scheduler;

// The playlist step's hook: whether the end of the channel's entry is watched for the schedule,
// and what the channel does this frame (the working database and the wall clock).
bool ScheduleWatches(int channel);
ScheduleStep ScheduledStep(int channel, bool atEnd);
// Makes the scheduler the source of the schedule's views.
void InstallScheduleViewSources();
// A run starts with no rules read and nothing to resume: an earlier run in the same process
// (the player as a library) leaves nothing behind.
void ResetSchedule();
