// The elements a channel puts between a decoded stream and the renderer's converter: the video
// chain (deinterlacing, the stream's orientation), the still chain (orientation, the size bound,
// transparency over black), the black picture of a stream without video, and the still decoders
// chosen ahead of decodebin's own. Each is one bin with the pads "sink" (but the black picture,
// which is a source) and "src"; the channel pipeline places and links it.
//
// Threads: the makers only make elements and may run on any thread (the pad callbacks call them
// on streaming threads). The decoder choice of PreferStillDecoders runs where decodebin plugs.
#pragma once

#include <string>

#include <gst/gst.h>

namespace media {

// The largest still a channel shows, in pixels; larger ones are scaled down keeping their aspect.
// Well inside the renderer's largest frame, so a still never needs a texture the device lacks.
constexpr int kStillMaxWidth = 3840;
constexpr int kStillMaxHeight = 2160;

// The size of the black picture an audio-only file shows: the engine's size for a channel
// without a picture.
constexpr int kBlackPictureWidth = 640;
constexpr int kBlackPictureHeight = 480;

// The chains below are made for the caps of the decoded stream (fixed), which decide the parts
// that are needed; null caps (not known yet) put every part in. Floating; null when an element
// is missing.

// Decoded video -> deinterlace (interlaced streams only) -> videoconvert (only for a format
// videoflip lacks) -> videoflip by the stream's orientation tag.
GstElement* MakeVideoChain(const GstCaps* decoded);

// A decoded still -> videoconvert (only for a format videoflip lacks) -> videoflip by its
// orientation -> videoscale into kStillMaxWidth x kStillMaxHeight (never up) -> for a format
// with alpha, videoconvert to BGRA and the picture over black (its transparent parts show black,
// as the mixer draws channels opaque). The orientation is the stream's tag (EXIF), or when given
// an image-orientation name ("rotate-90" ...) read from the file by the caller.
GstElement* MakeStillChain(const GstCaps* decoded, const std::string& orientation = {});

// One black frame of kBlackPictureWidth x kBlackPictureHeight, then the end of its stream; its
// pad answers no duration query, so the channel's length stays the audio's. Floating.
GstElement* MakeBlackPicture();

// Makes `decodebin` (of a still) choose its decoders for pictures: jpegparse first for a JPEG
// not yet parsed (it reads the EXIF orientation into a tag), GdkPixbuf for every type it takes
// (PNG, BMP, TIFF and more): it reads the whole file and gives 8 bits a sample, where pngdec's
// 16-bit output has its samples and alpha misplaced. Other types keep decodebin's order.
void PreferStillDecoders(GstElement* decodebin);

} // namespace media
