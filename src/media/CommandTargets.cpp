// The commands' targets and the helpers the command files share.
#include "media/CommandTargets.h"

#include "database/Database.h"
#include "media/CommandSupport.h"

namespace media {

namespace {

// Both pointers are borrowed and stay null until their setters run; the getters return them
// unchecked, so callers test for null.
ChannelEngine* g_channelEngine = nullptr;
ChannelControls* g_channelControls = nullptr;

} // namespace

void SetChannelEngine(ChannelEngine* engine) {
    g_channelEngine = engine;
}

void SetChannelControls(ChannelControls* controls) {
    g_channelControls = controls;
}

ChannelEngine* GetChannelEngine() {
    return g_channelEngine;
}

ChannelControls* GetChannelControls() {
    return g_channelControls;
}

namespace detail {

// A non-empty result proves ch is a valid index into the field arrays. It can be empty for a valid
// ch too, since Fields() may return nothing.
std::optional<ChannelFields> FieldsFor(int ch) {
    if (ch < 0 || ch >= kCommandChannels || g_channelEngine == nullptr)
        return std::nullopt;
    return g_channelEngine->Fields();
}

std::optional<ChannelFields> FieldsWithGraph(int ch) {
    std::optional<ChannelFields> fields = FieldsFor(ch);
    if (fields && fields->graph[ch] == nullptr)
        return std::nullopt;
    return fields;
}

bool IsCurrent(int ch) {
    return g_channelControls != nullptr && g_channelControls->CurrentChannel() == ch;
}

// Volume 100 gives 0, 80 gives -2000 and 0 gives -10000, which equals kSilence.
int GraphVolume(bool muted, int volume) {
    return muted ? kSilence : (volume - 100) * 100;
}

void RecordPlayState(int ch, int playState) {
    // State 0 stores play 1 and stop 0, state 2 stores 0 and 1, and state 1 stores 0 and 0, so a
    // paused channel has neither flag set.
    const int play = playState == 0 ? 1 : 0;
    const int stop = playState == 2 ? 1 : 0;
    // IS NOT counts a NULL column as different, where <> would skip that row.
    g_Database.ExecuteFormat("UPDATE tb_control SET play = %d, stop = %d WHERE channel = %d AND "
                             "(play IS NOT %d OR stop IS NOT %d)",
                             play, stop, ch, play, stop);
}

void RecordLoop(int ch, bool loop) {
    g_Database.ExecuteFormat(
        "UPDATE tb_control SET loop = %d WHERE channel = %d AND loop IS NOT %d", loop ? 1 : 0, ch,
        loop ? 1 : 0);
}

void RecordMute(int ch, bool mute) {
    g_Database.ExecuteFormat(
        "UPDATE tb_control SET mute = %d WHERE channel = %d AND mute IS NOT %d", mute ? 1 : 0, ch,
        mute ? 1 : 0);
}

void StoreVolume(int ch, int volume) {
    g_Database.ExecuteFormat(
        "UPDATE tb_control SET volume = %d WHERE channel = %d AND volume IS NOT %d", volume, ch,
        volume);
}

} // namespace detail

} // namespace media
