// The channel exports: each checks its arguments here, then runs the channel command of the
// same meaning on the window thread. A refused call does not reach the window thread.
#include <cmath>

#include "embedding/WindowThread.h"
#include "embedding/lumivex.h"
#include "media/ChannelCommands.h"
#include "media/CommandTargets.h"

namespace {

// Guards every export that takes a channel; negative numbers from the host are refused as well as
// those past the end.
bool ValidChannel(int32_t channel) {
    return channel >= 0 && channel < media::kCommandChannels;
}

// The command for a valid channel, on the window thread.
void Command(int32_t channel, void (*command)(int)) {
    // Capturing by reference is sound because RunOnWindowThread returns only once the work has run
    // or can no longer run. Its answer is not passed on, so the host does not learn that a command
    // was dropped.
    if (ValidChannel(channel))
        embedding::RunOnWindowThread([&] { command(channel); });
}

double Query(int32_t channel, double (*query)(int)) {
    // Stays the answer for a refused channel and for a call that did not run; the host cannot tell
    // these from a true zero.
    double answer = 0.0;
    if (ValidChannel(channel))
        embedding::RunOnWindowThread([&] { answer = query(channel); });
    return answer;
}

// The channels are handled in one task, so no other posted call comes between them.
void AllChannels(void (*command)()) {
    embedding::RunOnWindowThread([&] { command(); });
}

} // namespace

bool ChannelClose(int32_t channel) {
    bool reloaded = false;
    if (ValidChannel(channel))
        embedding::RunOnWindowThread([&] { reloaded = media::ReloadChannel(channel); });
    return reloaded;
}

double ChannelDuration(int32_t channel) {
    return Query(channel, media::GetChannelDuration);
}

void ChannelLoop(int32_t channel) {
    Command(channel, media::ApplyLoopCheckbox);
}

void ChannelMute(int32_t channel) {
    Command(channel, media::ApplyMuteCheckbox);
}

// Only an entry the panel's source list holds is opened.
bool ChannelOpen(int32_t channel, int32_t /*ignored*/, int32_t source) {
    // Becomes true once the open command has been given; whether the source itself could be opened
    // is not reflected.
    bool opened = false;
    if (ValidChannel(channel))
        embedding::RunOnWindowThread([&] {
            // The list is looked up and the entry opened within the same task, so no other task
            // can change the list between check and use. With three items, sources 0 to 2 pass.
            const media::ChannelControls* controls = media::GetChannelControls();
            if (controls == nullptr || source < 0 ||
                source >= controls->ItemCount(media::PanelControl::Source))
                return;
            media::OpenChannelSource(channel, source);
            opened = true;
        });
    return opened;
}

void ChannelPause(int32_t channel) {
    Command(channel, media::PauseChannel);
}

void ChannelPauseAll(void) {
    AllChannels(media::PauseAll);
}

void ChannelPlay(int32_t channel) {
    Command(channel, media::TogglePlayPause);
}

void ChannelPlayAll(void) {
    AllChannels(media::TogglePlayPauseAll);
}

double ChannelPositionGet(int32_t channel) {
    return Query(channel, media::GetChannelPosition);
}

void ChannelPositionSet(int32_t channel, double percent) {
    // Values are refused, not clamped: 100.0 seeks, while 100.5 or NaN leaves the position alone.
    if (ValidChannel(channel) && std::isfinite(percent) && percent >= 0.0 && percent <= 100.0)
        embedding::RunOnWindowThread([&] { media::SetChannelPosition(channel, percent); });
}

void ChannelStop(int32_t channel) {
    Command(channel, media::StopChannel);
}

void ChannelStopAll(void) {
    AllChannels(media::StopAll);
}

void ChannelVolume(int32_t channel, int32_t volume) {
    // As with the position, 101 is ignored and does not become 100.
    if (ValidChannel(channel) && volume >= 0 && volume <= 100)
        embedding::RunOnWindowThread([&] { media::SetChannelVolume(channel, volume); });
}
