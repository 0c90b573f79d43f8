// What a still channel reads from a local picture file before it chooses a decoder: whether only
// GdkPixbuf's reader serves it (a GIF, whose GStreamer decoder takes no whole file, or a JPEG of
// four components, CMYK or YCCK, which GStreamer's JPEG decoders refuse) and a JPEG's EXIF
// orientation. Window thread.
#pragma once

#include <string>

namespace media {

struct StillHeader {
    bool pixbufOnly = false;
    std::string orientation; // GStreamer's image-orientation name ("rotate-90" ...), or empty
};

// Reads the start of a local file (for a JPEG, its marker segments up to the first scan);
// anything else, or an unreadable file, gives the empty header.
StillHeader ReadStillHeader(const std::string& path);

} // namespace media
