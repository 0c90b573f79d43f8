// tb_transition's creation and rows.
#include "database/ChannelTransitions.h"

#include <cmath>
#include <cstdlib>

#include "database/Database.h"
#include "platform/StringFormat.h"

// Gives each channel a stored transition that degrades to a cut: LoadChannelTransition ignores
// GetTable's result, because a failed query leaves no rows and so returns the default.
void EnsureTransitionTable() {
    g_Database.Execute("CREATE TABLE IF NOT EXISTS tb_transition (channel integer primary key, "
                       "technique text, duration real)");
}

ChannelTransition LoadChannelTransition(int channel) {
    Table rows;
    g_Database.GetTable(
        FormatString("SELECT technique, duration FROM tb_transition WHERE channel = %d", channel),
        rows);
    ChannelTransition transition;
    if (rows.rowCount() == 0 || rows.Value(0, 0) == nullptr || rows.Value(0, 1) == nullptr)
        return transition;
    const double seconds = std::strtod(rows.Value(0, 1), nullptr);
    // strtod also accepts "inf" and "nan" and gives 0 for text without a number; these and
    // negative durations all end as a cut.
    if (!std::isfinite(seconds) || seconds <= 0.0)
        return transition;
    transition.technique = rows.Value(0, 0);
    transition.seconds = seconds;
    return transition;
}
