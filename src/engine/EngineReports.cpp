// The engine's reports to the profile save and to the frame summary.
#include "engine/EngineReports.h"

#include "database/Schema.h"
#include "engine/VideoEngine.h"
#include "platform/framework/Framework.h"

// Without an engine only the page and the sampler assignment are filled, and the volumes and
// positions stay as the caller set them.
void FillEngineLiveState(ProfileLiveState& state) {
    state.curPage = g_nCurPage;
    for (int j = 0; j < kChannelCount; ++j)
        state.samplerChannel[static_cast<std::size_t>(j)] = g_nSamplerChannel[j];
    VideoEngine* engine = g_pVideoEngine;
    if (engine == nullptr)
        return;
    for (int c = 0; c < kChannelCount; ++c) {
        const auto index = static_cast<std::size_t>(c);
        // Copied before the graph is looked at, so a channel without a graph still reports its
        // volume.
        state.volume[index] = engine->volume[index];
        // A schedule rule's entry plays: the playlist's row keeps its own position.
        if (engine->graph[index] == nullptr || engine->PlaysScheduledEntry(c))
            continue;
        const double duration = engine->graph[index]->GetDuration();
        // Positions are percentages: 30 s into 120 s gives 25. A duration of 0 would divide by
        // zero, so the engine's last known position is kept and reported instead.
        if (duration != 0.0)
            engine->position[index] = engine->graph[index]->GetPosition() * 100.0 / duration;
        state.position[index] = engine->position[index];
    }
}

std::string ChannelFrameSummary() {
    std::string shown = "shown=", dropped = "dropped=";
    for (int c = 0; c < kChannelCount; ++c) {
        const char* separator = c == 0 ? "" : ",";
        const VideoEngine* engine = g_pVideoEngine;
        // Without an engine every figure is 0, so the summary keeps its four columns.
        shown += separator + std::to_string(engine != nullptr ? engine->FramesShown(c) : 0);
        dropped += separator + std::to_string(engine != nullptr ? engine->FramesDropped(c) : 0);
    }
    return shown + " " + dropped;
}

void InstallEngineReports() {
    framework::SetSummarySuffix(ChannelFrameSummary);
}
