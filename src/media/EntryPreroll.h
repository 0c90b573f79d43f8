// A channel's next playlist entry opened ahead, beside the entry that plays: its own graph,
// prerolled and paused on its first frame, which its renderer has already written into a texture
// of its own. The engine swaps it in when the playing entry ends. At most one a channel.
//
// Threads: window thread. The graph's renderer shares the channel's lock with the playing graph's
// renderer; it writes only into this entry's texture.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "media/GraphBuilder.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "platform/result.h"

namespace media {

class EntryPreroll {
public:
    // Opens `requested` for the channel; when it cannot be opened, says so once and opens
    // `fallback` instead. The channel's current path (g_szChannelFile) is left as it was, whatever
    // the graph's own fallbacks wrote into it. E_FAIL when neither opens: nothing is kept.
    HRESULT Open(gfx::Device& device, const std::string& requested, const std::string& fallback,
                 std::mutex& channelLock, int channel, int captureDevice);

    const std::string& Requested() const { return requested_; }
    // The path the graph plays: the requested one, or what replaced it.
    const std::string& Opened() const { return opened_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const GraphBuilder* Graph() const { return graph_.get(); }

    // Hands the graph and its texture over; the preroll is empty afterwards.
    void TakeOver(std::unique_ptr<GraphBuilder>* graph, std::unique_ptr<gfx::Texture>* texture);

private:
    HRESULT OpenPath(gfx::Device& device, const std::string& path, std::mutex& channelLock,
                     int channel, int captureDevice);

    std::string requested_;
    std::string opened_;
    int width_ = 0;
    int height_ = 0;
    // The graph goes first (it is declared last): its renderer writes into the texture until the
    // graph has let go of it.
    std::unique_ptr<gfx::Texture> texture_;
    std::unique_ptr<GraphBuilder> graph_;
};

} // namespace media
