// The gapless step between a looping channel's entries: while an entry plays its last second the
// channel's next entry is opened and prerolled beside it (media/EntryPreroll), a failing one
// replaced by the third default file then; when the entry ends the playlist step swaps the
// prerolled graph in instead of building one. At most one prerolled entry a channel, released as
// soon as it cannot be used (the loop flag off, the channel released). Window thread only.
#include <chrono>
#include <exception>

#include "database/NextEntry.h"
#include "engine/VideoEngine.h"
#include "paths/FileTable.h"

namespace {

// How long before an entry's end its successor is opened.
constexpr double kPrerollSeconds = 1.0;
// A video's position is a query of its pipeline, which allocates: asked four times a second, not
// every frame.
constexpr auto kPositionCheckInterval = std::chrono::milliseconds(250);

} // namespace

const media::GraphBuilder* VideoEngine::PrerolledGraph(int channel) const {
    return preroll_[channel] != nullptr ? preroll_[channel]->Graph() : nullptr;
}

void VideoEngine::ReleasePreroll(int channel) {
    preroll_[channel].reset();
    prerollTried_[channel] = false;
}

bool VideoEngine::InLastSecond(int channel) {
    const auto now = std::chrono::steady_clock::now();
    if (now < prerollCheckDue_[channel])
        return false;
    prerollCheckDue_[channel] = now + kPositionCheckInterval;
    const double length = graph[channel]->GetDuration();
    return length > 0.0 && length - graph[channel]->GetPosition() <= kPrerollSeconds;
}

void VideoEngine::PrerollNextEntries(gfx::Device& device) {
    for (int c = 0; c < kChannelCount; ++c) {
        if (!loop[c] || !ChannelDrawable(c)) {
            ReleasePreroll(c);
            continue;
        }
        // Not before the entry's first frame is shown: the frame that switched did enough.
        if (preroll_[c] != nullptr || prerollTried_[c] || playState[c] != 0 ||
            heldPicture_[c] != nullptr || !InLastSecond(c))
            continue;
        // Once an entry: a playlist of one entry, or one whose successor opens nothing, is not
        // asked again every frame.
        prerollTried_[c] = true;
        const std::optional<std::string> next = NextPlaylistPath(c);
        if (!next)
            continue;
        try {
            auto entry = std::make_unique<media::EntryPreroll>();
            if (SUCCEEDED(entry->Open(device, *next, g_szDefaultFile[3], channelLock[c], c,
                                      deviceIndex[c])))
                preroll_[c] = std::move(entry);
        } catch (const std::exception&) {
            // Without memory for it the step builds the entry as it comes.
        }
        // One opening a frame: channels whose last seconds fall together spread the cost.
        return;
    }
}

bool VideoEngine::TakePreroll(gfx::Device& device, int channel) {
    std::unique_ptr<media::EntryPreroll> next = std::move(preroll_[channel]);
    // The playlist may have changed since: a preroll of another entry is let go.
    if (next == nullptr || next->Requested() != g_szChannelFile[channel])
        return false;
    ReleaseChannel(device, channel);
    if (FAILED(ReloadEffectForRebuild(device)))
        return true;
    g_szChannelFile[channel] = next->Opened();
    sourceWidth[channel] = next->Width();
    sourceHeight[channel] = next->Height();
    next->TakeOver(&graph[channel], &videoTexture[channel]);
    StartRebuiltChannel(device, channel);
    return true;
}
