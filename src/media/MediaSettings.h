// Process-wide media settings the entry and the tests set before channels are built: the audio
// sink, the still-image display time and its clock, and the bound on a pipeline's preroll.
// Window thread only (the streaming threads read the audio sink name through a copy).
#pragma once

#include <functional>
#include <string>

namespace media {

// Element factory name for every channel's audio output; empty = the default (the system's
// audio sink when an audio device exists, else a fake sink that keeps the clock).
void SetAudioSinkElement(const std::string& name);
std::string AudioSinkElement();

// Seconds a still image is shown before it reports its end (10 by default).
void SetStillDisplaySeconds(double seconds);
double StillDisplaySeconds();

// Monotonic seconds used to time still images; tests install their own. Null restores the default.
using SecondsClock = std::function<double()>;
void SetStillClock(SecondsClock clock);
double StillClockNow();

// How long a pipeline may take to preroll before its open fails (milliseconds; 10000 by default).
void SetPrerollTimeoutMs(int milliseconds);
int PrerollTimeoutMs();

// Worker threads for each video decoder: the cores shared by the four channels, at most two.
int DecoderThreads();

// gst_init, once per process; safe to call from every entry point.
void InitializeMedia();

} // namespace media
