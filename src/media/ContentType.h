// What a file holds when its ending is on none of the media-type lists, found by GStreamer's type
// finding on its first bytes: a picture goes the still path, any other stream the video path.
// Window thread.
#pragma once

#include <string>

namespace media {

enum class ContentKind { None, Video, Still };

// Reads the start of `path` (a file or an address), bounded by the preroll time. None when the
// source cannot be read or its type is not found or is no media (text, for one).
ContentKind FindContentKind(const std::string& path);

} // namespace media
