// The status block at the top left while the panel is shown: the framework's frame and device
// lines, the frame rate with a short help, and, each frame, every channel's position and duration
// brought up to date with the current channel's slider value and time text. Window thread only.
#pragma once

namespace gfx {
class Font;
class TextSprite;
} // namespace gfx

class VideoEngine;

// What the panel's position slider (IDC_POSITION) and time text (IDC_TIMETEXT) show for the
// current channel; kept here until the panel exists to show them.
struct PositionDisplay {
    int percent = 0;        // the channel's position, percent, truncated
    char timeText[64] = ""; // " 1:15.50 - 2:10.25 "; empty while the channel has no graph
};
const PositionDisplay& CurrentPositionDisplay();

// The three lines, then RefreshChannelTimes for g_pVideoEngine and g_nCurrentChannel.
void DrawStatus(gfx::Font* font, gfx::TextSprite* sprite);
// Every channel's duration (seconds) and position (percent) from its graph, where it has one and
// the duration is known; then the current channel's display.
void RefreshChannelTimes(VideoEngine& engine, int currentChannel);
