// The status block's lines and the per-frame refresh of the channels' times. Everything is
// formatted into buffers of its own: a steady frame allocates nothing.
#include "panel/StatusBlock.h"

#include <algorithm>
#include <cstdio>

#include "engine/VideoEngine.h"
#include "panel/Panel.h"
#include "panel/TimeText.h"
#include "platform/framework/Framework.h"
#include "platform/gfx/TextHelper.h"

namespace {

constexpr int kStatusLineHeight = 15;

} // namespace

// Drawing the block also refreshes the channel times, after the text is ended. Without an engine
// only the text is drawn.
void DrawStatus(gfx::Font* font, gfx::TextSprite* sprite) {
    gfx::TextHelper text(font, sprite, kStatusLineHeight);
    text.Begin();
    text.SetForegroundColor(1.0f, 1.0f, 0.0f, 1.0f);
    text.SetInsertionPos(6, 0);
    text.DrawTextLine(framework::GetFrameStats(false));
    text.DrawTextLine(framework::GetDeviceStats());
    text.SetForegroundColor(1.0f, 1.0f, 1.0f, 1.0f);
    char line[128];
    std::snprintf(line, sizeof line,
                  "FPS = %3.2lf. Press ESC to quit. Click Right to Show/Hide Controls.",
                  static_cast<double>(framework::GetFPS()));
    text.DrawTextLine(line);
    text.End();
    if (g_pVideoEngine != nullptr)
        RefreshChannelTimes(*g_pVideoEngine, g_nCurrentChannel);
}

// Updates every channel that has a graph, then shows only the current one. The loop has to come
// first, because the slider reads the percentage it stores.
void RefreshChannelTimes(VideoEngine& engine, int currentChannel) {
    for (int c = 0; c < kChannelCount; ++c) {
        media::GraphBuilder* graph = engine.graph[c].get();
        if (graph == nullptr)
            continue;
        engine.duration[c] = graph->GetDuration();
        // position is a percentage of the duration: 30 out of 120 gives 25. A duration of 0 skips
        // the division and leaves the last percentage in place.
        if (engine.duration[c] != 0.0)
            engine.position[c] = graph->GetPosition() * 100.0 / engine.duration[c];
    }
    // Keeps the array indexes below in range whatever channel the caller passes.
    const int c = std::clamp(currentChannel, 0, kChannelCount - 1);
    if (gui::Slider* position = g_PanelDialog.GetSlider(IDC_POSITION)) {
        // Bounded first (NaN too): converting a value outside int would be undefined.
        const double percent = engine.position[c];
        // The slider moves in whole percents with the fraction dropped, so 99.9 shows as 99.
        position->SetValue(percent > 0.0 ? static_cast<int>(std::min(percent, 100.0)) : 0);
    }
    gui::Static* timeText = g_PanelDialog.GetStatic(IDC_TIMETEXT);
    if (timeText == nullptr)
        return;
    media::GraphBuilder* graph = engine.graph[c].get();
    // Starts empty so that a channel without a graph clears the time left by the channel shown
    // before.
    char text[64] = "";
    if (graph != nullptr)
        FormatTimeText(graph->GetPosition(), graph->GetDuration(), text, sizeof text);
    timeText->SetText(text);
}
