// The media-type lists and the capture names that decide how a channel opens a path, and the
// parts of a path they are compared with (an address is compared without its query and fragment).
#pragma once

#include <string>

namespace media {

enum class MediaKind { WindowsMedia, MpegProgram, AviFamily, StillImage, Capture, Unknown };

// The kind of `path` on `channel`, by the lists in their order; a capture name counts only on
// its own channel.
MediaKind ClassifyPath(const std::string& path, int channel);

bool MatchesWindowsMedia(const std::string& path);
bool MatchesMpegProgram(const std::string& path);
bool MatchesAviFamily(const std::string& path);
bool MatchesStillImage(const std::string& path);
bool IsCaptureName(const std::string& path, int channel);

// "C:\~QCAPTURE0.CAP" .. "C:\~QCAPTURE3.CAP"; empty outside 0..3.
std::string CaptureName(int channel);

// True for http, https, rtsp and file addresses.
bool IsAddress(const std::string& path);

} // namespace media
