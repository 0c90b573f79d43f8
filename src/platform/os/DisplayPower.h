// Keeping the display awake: while required, the screen saver and display power saving stay
// off, through SDL's screen saver control. SDL's video must be up for that; a request made
// before is remembered and applied when the framework starts video, and SDL's own default (which
// would keep the display on for every window) is switched off, so the request alone decides.
// Window thread only.
#pragma once

namespace os {

void SetDisplayRequired(bool required);
bool DisplayRequired();

// For the framework: call before SDL video starts (sets SDL's hint) and after it has started
// (applies the remembered request).
void PrepareDisplayPowerHint();
void ApplyDisplayRequired();

} // namespace os
