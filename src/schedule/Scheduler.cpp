// The switch rules: a channel changes source at the end of its current entry, except that an
// interrupt rule cuts in at once and a rule whose window is over (or that was edited away) gives
// the channel back at once. A rule left at the end of an entry resumes at the next entry, one cut
// short resumes at the entry it was playing.
#include "schedule/Scheduler.h"

#include <filesystem>

#include "database/Database.h"
#include "database/ScheduleTables.h"
#include "media/MediaTypes.h"
#include "paths/FileTable.h"
#include "platform/StringFormat.h"
#include "platform/os/MessageBox.h"
#include "schedule/WallClock.h"

// Decides, channel by channel, whether a schedule rule or the channel's own playlist should play,
// and answers each question with a step for the caller to carry out. Refresh must run before Step
// or Drives: it loads the rules when they were edited and lets Resolve set winner_ and
// nextChange_. Step then compares winner_ with what channels_ says is playing and enters, leaves
// or advances. winner_ points into rules_, so the two change together, while resume_ and passed_
// go by rule key and outlive a reload. The row methods describe the same state as JSON.
Scheduler g_Scheduler;

namespace {

constexpr double kDay = 86400.0;

// Capture names and addresses are not files: they are taken as playable.
bool EntryPlayable(const ScheduleEntry& entry) {
    // Addresses are recognised by "://" and never looked up on disk.
    if (entry.path.find("://") != std::string::npos)
        return true;
    for (int c = 0; c < 4; ++c)
        if (media::IsCaptureName(entry.path, c))
            return true;
    // The error_code overload returns false for a path that cannot be examined, where the other
    // one would throw.
    std::error_code ec;
    return std::filesystem::is_regular_file(entry.path, ec);
}

// Escapes quotes, backslashes and bytes below 0x20. Bytes from 0x80 up pass unchanged, so UTF-8
// text stays intact; the cast to unsigned char keeps them from looking negative and being escaped.
void AppendJsonText(std::string& out, const std::string& text) {
    out += '"';
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20) {
            out += FormatString("\\u%04x", byte);
        } else {
            out += ch;
        }
    }
    out += '"';
}

std::string LocalText(double instant) {
    // A calendar of its own, because the week view asks for instants beyond the two days that
    // calendar_ covers.
    const LocalCalendar calendar(instant - kDay, instant + kDay);
    char text[32];
    calendar.Format(instant, text, sizeof text);
    return text;
}

} // namespace

void Scheduler::Reset() {
    *this = Scheduler{};
}

const ScheduleRule* Scheduler::Find(long long key) const {
    for (const ScheduleRule& rule : rules_)
        if (rule.key == key)
            return &rule;
    return nullptr;
}

// One playable entry is enough. The answer is cached until the next Resolve, so files are not
// checked on every step, and a file that appears or vanishes counts from then on.
bool Scheduler::Playable(const ScheduleRule& rule) {
    const auto known = playable_.find(rule.key);
    if (known != playable_.end())
        return known->second;
    bool playable = false;
    for (const ScheduleEntry& entry : rule.entries)
        playable = playable || EntryPlayable(entry);
    if (!playable)
        os::NoticeOnce(FormatString("schedule rule %lld", rule.key),
                       FormatString("the schedule rule \"%s\" is skipped: %s", rule.name.c_str(),
                                    rule.entries.empty() ? "it has no entries"
                                                         : "none of its entries can be played"));
    playable_.emplace(rule.key, playable);
    return playable;
}

// Reads calendar_, playable_ and passed_, so Resolve must have prepared them. The result has a
// null rule when nothing holds.
Holding Scheduler::Winner(int channel, double now) {
    const LocalCalendar& calendar = *calendar_;
    Holding best;
    for (const ScheduleRule& rule : rules_) {
        if (rule.channel != channel)
            continue;
        const auto occurrence = HoldingOccurrence(rule, calendar, now);
        if (!occurrence)
            continue;
        const auto passed = passed_.find(rule.key);
        // A once or interrupt rule that has played through is skipped for this occurrence only;
        // the next day's has another start. Exact comparison works because starts are whole
        // seconds.
        if (passed != passed_.end() && passed->second == occurrence->start)
            continue;
        const Holding candidate{&rule, *occurrence};
        // Playable comes last, so the disk is checked, and a notice raised, just for rules that
        // would take the lead.
        if ((best.rule == nullptr || Wins(candidate, best)) && Playable(rule))
            best = candidate;
    }
    return best;
}

void Scheduler::Resolve(double now) {
    // The calendar must be rebuilt and the cache emptied before Winner is called, as it uses both.
    // Two days each way cover the windows of yesterday, today and tomorrow.
    calendar_.emplace(now - 2 * kDay, now + 2 * kDay);
    const LocalCalendar& calendar = *calendar_;
    playable_.clear();
    for (int c = 0; c < 4; ++c)
        winner_[c] = Winner(c, now);
    // At least once a local day, so days not yet looked at are.
    nextChange_ = calendar.FirstReach(calendar.DayOf(now) + 1, 0);
    // Each call passes the earliest moment so far as the limit, so nextChange_ ends as the
    // earliest change of any enabled rule, or the coming midnight if that is sooner.
    for (const ScheduleRule& rule : rules_)
        nextChange_ = NextChange(rule, calendar, now, nextChange_);
    resolvedAt_ = now;
}

void Scheduler::Refresh(Database& db, double now) {
    // Taken before the rules are read, so an edit counted during the load differs from editsSeen_
    // and causes another load.
    const unsigned long edits = ScheduleEditCount();
    if (!loaded_ || edits != editsSeen_) {
        rules_ = LoadScheduleRules(db);
        loaded_ = true;
        editsSeen_ = edits;
        // Has to follow the load directly: the old winner_ pointers refer to the rules just
        // replaced.
        Resolve(now);
        return;
    }
    // A time before the last resolution means the clock was set back, and nextChange_ may then be
    // too late.
    if (now >= nextChange_ || now < resolvedAt_)
        Resolve(now);
}

// Also true while a rule is still playing although none wins any more, since the channel has yet
// to be handed back to its playlist.
bool Scheduler::Drives(int channel) const {
    const long long want =
        winner_[channel].rule != nullptr ? winner_[channel].rule->key : kOwnPlaylist;
    return channels_[channel].playing != kOwnPlaylist || want != kOwnPlaylist;
}

// Asks whether the rule may keep playing, not whether it wins: a rule that is merely outranked
// still holds and is left at the end of its entry.
bool Scheduler::StillHolds(const ScheduleRule& rule, double now) {
    const auto occurrence = HoldingOccurrence(rule, *calendar_, now);
    if (!occurrence || !Playable(rule))
        return false;
    const auto passed = passed_.find(rule.key);
    return passed == passed_.end() || passed->second != occurrence->start;
}

// The rule's entry to resume at, or the next one that can be played.
ScheduleStep Scheduler::Enter(int channel, const ScheduleRule& rule) {
    const std::size_t n = rule.entries.size();
    const auto resume = resume_.find(rule.key);
    // The rule may have lost entries since the position was stored: position 4 in a rule that now
    // has 3 entries starts again at 0.
    std::size_t entry = resume != resume_.end() && resume->second < n ? resume->second : 0;
    // Goes round at most once. The rule must have an entry, which holds for the rules Winner
    // picks, since Playable refuses an empty one.
    for (std::size_t tried = 0; tried < n && !EntryPlayable(rule.entries[entry]); ++tried)
        entry = (entry + 1) % n;
    channels_[channel].playing = rule.key;
    channels_[channel].entry = entry;
    return {StepAction::Switch, rule.entries[entry].path, rule.entries[entry].device};
}

// Prefers the row marked curfile = 1, then the lowest key. Without a row, or with a NULL path, the
// channel's default file is used.
ScheduleStep Scheduler::ReturnToOwnPlaylist(Database& db, int channel) {
    channels_[channel].playing = kOwnPlaylist;
    Table rows;
    db.GetTable(FormatString("SELECT path, device FROM tb_control WHERE channel = %d ORDER BY "
                             "curfile = 1 DESC, key LIMIT 1",
                             channel),
                rows);
    if (rows.rowCount() == 0 || rows.Value(0, 0) == nullptr)
        return {StepAction::Switch, g_szDefaultFile[channel], 0, true};
    return {StepAction::Switch, rows.Value(0, 0), static_cast<int>(rows.Number(0, 1)), true};
}

// Must run before Enter or ReturnToOwnPlaylist overwrites the channel's state. In a rule of three
// entries, leaving at the end of entry 2 stores 0, and being cut during entry 2 stores 2.
void Scheduler::Leave(int channel, bool entryEnded) {
    const ChannelState& state = channels_[channel];
    const ScheduleRule* rule = Find(state.playing);
    // Nothing is stored for the own playlist, or for a rule that was edited away.
    if (rule == nullptr || rule->entries.empty())
        return;
    resume_[rule->key] = entryEnded ? (state.entry + 1) % rule->entries.size() : state.entry;
}

// The rule's entry ended: its next entry, or after the last one of a once or interrupt rule's
// pass, whatever holds then.
ScheduleStep Scheduler::NextEntry(Database& db, int channel, double now) {
    ChannelState& state = channels_[channel];
    // Step calls this only when the playing key equals the winner's, so the rule is present in
    // rules_.
    const ScheduleRule& rule = *Find(state.playing);
    const std::size_t n = rule.entries.size();
    std::size_t next = state.entry + 1;
    while (next < n && !EntryPlayable(rule.entries[next]))
        ++next;
    if (next >= n && rule.mode != RuleMode::Loop) {
        // The order matters: the start is read before winner_ is replaced, and the pass is
        // recorded before Winner runs, which would otherwise choose the same rule again. Without a
        // resume position the next occurrence begins at the first entry.
        passed_[rule.key] = winner_[channel].occurrence.start;
        resume_.erase(rule.key);
        winner_[channel] = Winner(channel, now);
        if (winner_[channel].rule == nullptr)
            return ReturnToOwnPlaylist(db, channel);
        return Enter(channel, *winner_[channel].rule);
    }
    // A loop rule starts over and searches up to the current entry. With four entries, 2 playing
    // and both 3 and 0 missing, it goes on to 1.
    if (next >= n) {
        next = 0;
        while (next < state.entry && !EntryPlayable(rule.entries[next]))
            ++next;
    }
    // No other entry can be played, or there is just one, so the current entry begins again.
    if (next == state.entry)
        return {StepAction::Restart, {}, 0};
    state.entry = next;
    return {StepAction::Switch, rule.entries[next].path, rule.entries[next].device};
}

// Expects Refresh to have run for the same now. An empty step means the channel carries on as it
// is.
ScheduleStep Scheduler::Step(Database& db, int channel, bool atEnd, double now) {
    if (!calendar_)
        return {}; // never refreshed: no rules read yet
    ChannelState& state = channels_[channel];
    const ScheduleRule* want = winner_[channel].rule;
    const long long wantKey = want != nullptr ? want->key : kOwnPlaylist;
    if (!state.started) {
        // What holds at the start plays from the first frame.
        state.started = true;
        return want != nullptr ? Enter(channel, *want) : ScheduleStep{};
    }
    // The right source is already playing. A rule moves on at the end of its entry; the own
    // playlist gets an empty step, so its advance is left to the caller.
    if (state.playing == wantKey)
        return atEnd && state.playing != kOwnPlaylist ? NextEntry(db, channel, now)
                                                      : ScheduleStep{};
    const ScheduleRule* current = Find(state.playing);
    // A rule that was edited away is no longer found and counts as over; the own playlist is never
    // over in this sense.
    const bool currentOver =
        state.playing != kOwnPlaylist && (current == nullptr || !StillHolds(*current, now));
    // An ordinary rule that wins over one still holding waits for atEnd, while an interrupt rule
    // does not.
    const bool cut = currentOver || (want != nullptr && want->mode == RuleMode::Interrupt);
    if (!cut && !atEnd)
        return {};
    Leave(channel, atEnd);
    return want != nullptr ? Enter(channel, *want) : ReturnToOwnPlaylist(db, channel);
}

// Both playing and want point into rules_ or are null, so comparing the pointers tells whether the
// winner is what plays. It shows the state of the last Refresh and does not resolve again.
std::string Scheduler::NowRows() const {
    std::string out = "[";
    for (int c = 0; c < 4; ++c) {
        const ChannelState& state = channels_[c];
        const ScheduleRule* playing = Find(state.playing);
        const ScheduleRule* want = winner_[c].rule;
        std::string reason;
        if (playing == nullptr && want == nullptr)
            reason = "no rule holds: the channel's own playlist";
        else if (playing == want)
            reason = FormatString("the rule \"%s\" holds and wins (priority %lld)",
                                  playing->name.c_str(), playing->priority);
        else if (want != nullptr)
            reason = FormatString("the rule \"%s\" holds; the channel changes to it at the end "
                                  "of its current entry",
                                  want->name.c_str());
        else
            reason = "no rule holds any more; the channel returns to its own playlist at the end "
                     "of its current entry";
        if (c > 0)
            out += ',';
        out += FormatString("{\"channel\":%d,", c);
        if (playing != nullptr) {
            out += FormatString("\"rule\":%lld,\"name\":", playing->key);
            AppendJsonText(out, playing->name);
            // Entries are counted from 0 inside and shown from 1.
            out += FormatString(",\"mode\":\"%s\",\"entry\":%zu,", RuleModeName(playing->mode),
                                state.entry + 1);
        }
        out += "\"path\":";
        AppendJsonText(out, g_szChannelFile[c]);
        out += ",\"until\":";
        // One moment for all four channels: a change in another channel's rule, or midnight, can
        // be what sets it.
        AppendJsonText(out, LocalText(nextChange_));
        out += ",\"reason\":";
        AppendJsonText(out, reason);
        out += '}';
    }
    return out + "]";
}

std::string Scheduler::WeekRows(double now) const {
    // Checks the disk directly, because Playable fills the cache and raises notices, which a const
    // view cannot do.
    const auto playable = [](const ScheduleRule& rule) {
        for (const ScheduleEntry& entry : rule.entries)
            if (EntryPlayable(entry))
                return true;
        return false;
    };
    std::string out = "[";
    for (const TimelineSpan& span : ResolveTimeline(rules_, now, now + 7 * kDay, playable)) {
        if (out.size() > 1)
            out += ',';
        out += "{\"from\":";
        AppendJsonText(out, LocalText(span.from));
        out += ",\"to\":";
        AppendJsonText(out, LocalText(span.to));
        out += FormatString(",\"channel\":%d", span.channel);
        // A span without a rule field is the channel's own playlist.
        if (span.rule != nullptr) {
            out += FormatString(",\"rule\":%lld,\"name\":", span.rule->key);
            AppendJsonText(out, span.rule->name);
        }
        out += '}';
    }
    return out + "]";
}

// Checks every rule, disabled ones included, against the disk as it is now. A rule with three
// entries that are all missing gives four rows, one for each entry and one saying it is skipped.
std::string Scheduler::ProblemRows() const {
    std::string out = "[";
    for (const ScheduleRule& rule : rules_) {
        std::vector<std::string> missing;
        for (std::size_t i = 0; i < rule.entries.size(); ++i)
            if (!EntryPlayable(rule.entries[i]))
                missing.push_back(FormatString("entry %zu (%s) cannot be played: the file is "
                                               "missing",
                                               i + 1, rule.entries[i].path.c_str()));
        // Tested first, since with no entries the counts below would be equal at 0 and give the
        // wrong reason.
        if (rule.entries.empty())
            missing.push_back("the rule has no entries: it is skipped");
        else if (missing.size() == rule.entries.size())
            missing.push_back("none of its entries can be played: the rule is skipped");
        for (const std::string& reason : missing) {
            if (out.size() > 1)
                out += ',';
            out += FormatString("{\"rule\":%lld,\"name\":", rule.key);
            AppendJsonText(out, rule.name);
            out += FormatString(",\"channel\":%d,\"reason\":", rule.channel);
            AppendJsonText(out, reason);
            out += '}';
        }
    }
    return out + "]";
}

bool ScheduleWatches(int channel) {
    g_Scheduler.Refresh(g_Database, WallNow());
    return g_Scheduler.Drives(channel);
}

ScheduleStep ScheduledStep(int channel, bool atEnd) {
    // The clock is read once, so the winner and the step are judged at the same instant.
    const double now = WallNow();
    g_Scheduler.Refresh(g_Database, now);
    return g_Scheduler.Step(g_Database, channel, atEnd, now);
}

void ResetSchedule() {
    g_Scheduler = Scheduler();
}

void InstallScheduleViewSources() {
    // The sources capture nothing and read g_Scheduler when called, so they stay valid after
    // ResetSchedule assigns a new state.
    SetScheduleViewSources({[] { return g_Scheduler.NowRows(); },
                            [] { return g_Scheduler.WeekRows(WallNow()); },
                            [] { return g_Scheduler.ProblemRows(); }});
}
