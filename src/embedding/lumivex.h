/* Lumivex Player as a library: a host program loads liblumivex.so, runs the player on a thread of
 * its own with MixerStart and drives the channels and the overlays from any other thread while it
 * runs. Channels are 0..3. Strings are UTF-8.
 *
 * Threads: MixerStart runs the whole player (start, frames, end) on the thread that calls it and
 * returns when the player has ended. Every other function may be called from any thread at any
 * time: while the player runs, a call is handed to the player's thread and answered once it ran
 * there (between two frames); before MixerStart, after it returned, or when the window closes
 * before the call could run, a call returns at once with its default answer (false, 0, 0.0).
 * The Panel... functions answer at once from any thread and take effect at the next frame. */
#ifndef LUMIVEX_H
#define LUMIVEX_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LUMIVEX_API __attribute__((visibility("default")))

/* Exit codes of MixerStart besides the player's own (0 after a normal end, 3 when the profile
 * cannot be opened, 4 when it could not be saved at the end, 10..15 for the window and the
 * graphics device). */
#define LUMIVEX_EXIT_USAGE 2   /* the command line cannot be split or names an unknown option */
#define LUMIVEX_EXIT_RUNNING 5 /* refused: the player already runs in this process */

/* Runs the player to its end with commandLine (split shell-style, unexpanded; null: empty). */
LUMIVEX_API int32_t MixerStart(const char* commandLine, int32_t ignored);
/* Our addition: ends the running player as Esc does; true when the player took the request. */
LUMIVEX_API bool MixerAbort(void);
/* Frees nothing (nothing was loaded); false while the player runs, else true. */
LUMIVEX_API bool MixerClose(void);

/* Builds the channel again from its current file; false when refused or not run. */
LUMIVEX_API bool ChannelClose(int32_t channel);
/* The channel's duration in seconds; 0.0 without a media graph. */
LUMIVEX_API double ChannelDuration(int32_t channel);
/* Takes the panel's loop check box into the channel, when it is the panel's current channel. */
LUMIVEX_API void ChannelLoop(int32_t channel);
/* Takes the panel's mute check box into the channel, when it is the panel's current channel. */
LUMIVEX_API void ChannelMute(int32_t channel);
/* Opens entry source of the panel's source list (0 file, 1 address, 2.. capture); false: refused */
LUMIVEX_API bool ChannelOpen(int32_t channel, int32_t ignored, int32_t source);
/* Pauses the channel. */
LUMIVEX_API void ChannelPause(int32_t channel);
/* Pauses all four channels. */
LUMIVEX_API void ChannelPauseAll(void);
/* Plays a paused or stopped channel, pauses a playing one. */
LUMIVEX_API void ChannelPlay(int32_t channel);
/* Does ChannelPlay for each of the four channels. */
LUMIVEX_API void ChannelPlayAll(void);
/* The channel's position in seconds; 0.0 without a media graph. */
LUMIVEX_API double ChannelPositionGet(int32_t channel);
/* Seeks to percent (0.0..100.0) of the duration; other values are refused. */
LUMIVEX_API void ChannelPositionSet(int32_t channel, double percent);
/* Stops the channel and rewinds it. */
LUMIVEX_API void ChannelStop(int32_t channel);
/* Stops all four channels. */
LUMIVEX_API void ChannelStopAll(void);
/* Sets the volume 0..100 (others are refused) of the panel's current channel. */
LUMIVEX_API void ChannelVolume(int32_t channel, int32_t volume);

/* Whether the date and time line shows (while the panel is hidden). */
LUMIVEX_API bool PanelDateGet(void);
/* Shows (any non-zero flag) or hides the date and time line; answers the flag set. Not stored. */
LUMIVEX_API bool PanelDateSet(int32_t flag);
/* Whether the control panel shows. */
LUMIVEX_API bool PanelGet(void);
/* Shows (any non-zero flag) or hides the control panel; answers the flag set. Not stored. */
LUMIVEX_API bool PanelSet(int32_t flag);
/* Whether the ticker line shows (while the panel is hidden). */
LUMIVEX_API bool PanelTickerGet(void);
/* Shows (any non-zero flag) or hides the ticker line; answers the flag set. Not stored. */
LUMIVEX_API bool PanelTickerSet(int32_t flag);

/* Does nothing; answers true. */
LUMIVEX_API bool DatabaseOpen(int32_t ignored);
/* Does nothing (saves nothing); answers true. */
LUMIVEX_API bool DatabaseSave(int32_t ignored);
/* Does nothing; answers 0. */
LUMIVEX_API int32_t LanguageCurrent(void);
/* Does nothing. */
LUMIVEX_API void LanguageSelect(int32_t ignored);
/* Does nothing; answers true. */
LUMIVEX_API bool PlaylistAdd(int32_t ignored);
/* Does nothing; answers true. */
LUMIVEX_API bool PlaylistDelete(int32_t ignored);
/* Does nothing; answers 0. */
LUMIVEX_API int32_t PlaylistQuery(int32_t ignored);
/* Does nothing; answers 1.0. */
LUMIVEX_API double ShaderAlphaGet(void);
/* Does nothing. */
LUMIVEX_API void ShaderAlphaSet(double ignored);
/* Does nothing; answers 0. */
LUMIVEX_API int32_t ShaderCurrent(void);
/* Does nothing; answers 0. */
LUMIVEX_API int32_t ShaderLength(void);
/* Does nothing; answers true. */
LUMIVEX_API bool ShaderSelect(int32_t ignored);
/* Does nothing; answers 0. */
LUMIVEX_API int32_t TickerGet(void);
/* Does nothing. */
LUMIVEX_API void TickerSet(int32_t ignored);

#ifdef __cplusplus
}
#endif

#endif /* LUMIVEX_H */
