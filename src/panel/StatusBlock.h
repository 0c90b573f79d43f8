// The status block at the top left while the panel is shown: the framework's frame and device
// lines, the frame rate with a short help, and, each frame, every channel's position and duration
// brought up to date with the current channel's position slider (IDC_POSITION) and time text
// (IDC_TIMETEXT). Window thread only.
#pragma once

namespace gfx {
class Font;
class TextSprite;
} // namespace gfx

class VideoEngine;

// The three lines, then RefreshChannelTimes for g_pVideoEngine and g_nCurrentChannel.
void DrawStatus(gfx::Font* font, gfx::TextSprite* sprite);
// Every channel's duration (seconds) and position (percent) from its graph, where it has one and
// the duration is known; then the current channel's slider value and time text, which is empty
// while the channel has no graph. Neither control raises an event.
void RefreshChannelTimes(VideoEngine& engine, int currentChannel);
