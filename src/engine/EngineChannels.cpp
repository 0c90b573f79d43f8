// The engine's side of the channel commands: its fields and its one-channel rebuild, taken from
// g_pVideoEngine at each call, so an engine made or deleted later is the one the commands see.
#include "engine/EngineChannels.h"

#include "engine/VideoEngine.h"
#include "media/CommandTargets.h"

namespace {

static_assert(kChannelCount == media::kCommandChannels);

class EngineChannels final : public media::ChannelEngine {
public:
    std::optional<media::ChannelFields> Fields() override {
        VideoEngine* e = g_pVideoEngine;
        if (e == nullptr)
            return std::nullopt;
        return media::ChannelFields{e->graph,  e->playState, e->loop,     e->mute,
                                    e->volume, e->position,  e->duration, e->alpha};
    }
    HRESULT ReleaseChannel(gfx::Device& device, int channel) override {
        return g_pVideoEngine != nullptr ? g_pVideoEngine->ReleaseChannel(device, channel)
                                         : E_POINTER;
    }
    HRESULT RebuildChannel(gfx::Device& device, int channel) override {
        return g_pVideoEngine != nullptr ? g_pVideoEngine->RebuildChannel(device, channel)
                                         : E_POINTER;
    }
};

EngineChannels g_engineChannels;

} // namespace

void InstallEngineChannels() {
    media::SetChannelEngine(&g_engineChannels);
}
