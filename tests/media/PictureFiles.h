// Writers of the still pictures the media tests need and GStreamer cannot encode: CMYK and
// EXIF-rotated JPEGs of any size, 16-bit and transparent PNGs, a GIF. Each picture is a marked
// ground: its top-left quarter in one colour, the rest in another, so a test can tell its size,
// its colours and which way up it is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct Rgb {
    std::uint8_t r, g, b;
};

struct MarkedPicture {
    int width;
    int height;
    Rgb mark;   // the top-left quarter
    Rgb ground; // everything else
    Rgb At(int x, int y) const { return x < width / 2 && y < height / 2 ? mark : ground; }
};

struct JpegOptions {
    bool cmyk = false;       // Adobe CMYK (stored inverted, as Photoshop and ImageMagick do)
    int exifOrientation = 0; // the EXIF Orientation value (6: turn 90 degrees clockwise), 0: none
    int quality = 90;
};

// Rows are written one at a time, so a 12000 x 12000 picture needs little memory.
void WriteJpeg(const std::string& path, const MarkedPicture& picture, const JpegOptions& options);

// A sample of 0..65535 a channel; 8-bit files keep the high byte.
struct Rgba16 {
    std::uint16_t r, g, b, a;
};
using PixelAt = std::function<Rgba16(int x, int y)>;

void WritePng(const std::string& path, int width, int height, int bitDepth, bool alpha,
              const PixelAt& pixel);

// A two-colour GIF of the picture.
void WriteGif(const std::string& path, const MarkedPicture& picture);
