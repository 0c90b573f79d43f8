// The picture writers, over libjpeg and libpng; the GIF is written by hand (its LZW codes are
// kept to three bits by a clear code every two pixels, which every decoder reads).
#include "PictureFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

// Writes JPEG, PNG and GIF test pictures to disk. The JPEG and PNG writers open their file through
// a helper that aborts on failure, hand the library one row at a time, and close the file on
// leaving scope. The GIF writer builds the whole file in memory and writes it in one go. JPEG and
// GIF draw a MarkedPicture, whereas PNG asks a callback for each pixel, so it can carry alpha and
// 16-bit values.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::unique_ptr<std::FILE, FileCloser> OpenForWriting(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write test picture %s\n", path.c_str());
        std::abort();
    }
    return file;
}

// Orientation alone in a big-endian TIFF structure: IFD0 with one SHORT entry.
std::vector<JOCTET> ExifOrientation(int orientation) {
    const auto value = static_cast<JOCTET>(orientation);
    return {'E',  'x',  'i', 'f', 0, 0, 'M', 'M', 0, 0x2A,  0, 0, 0, 8, 0, 1,
            0x01, 0x12, 0,   3,   0, 0, 0,   1,   0, value, 0, 0, 0, 0, 0, 0};
}

// Black takes the brightest channel and the other three are scaled against it, rounded. For 200,
// 40, 60 the stored values are 255, 51, 77 and 200; 51 * 200 / 255 gives 40 back. A black pixel
// would divide by zero, so its colour parts are set to 255.
void FillCmyk(const Rgb& rgb, JSAMPLE* out) {
    const int r = rgb.r, g = rgb.g, b = rgb.b;
    const int top = std::max(r, std::max(g, b));
    // Inverted: each stored value is 255 minus the ink, so 255 * stored C * stored K / 255^2 = R.
    out[3] = static_cast<JSAMPLE>(top);
    for (int i = 0; i < 3; ++i) {
        const int component = i == 0 ? r : i == 1 ? g : b;
        out[i] = static_cast<JSAMPLE>(top == 0 ? 255 : (component * 255 + top / 2) / top);
    }
}

} // namespace

void WriteJpeg(const std::string& path, const MarkedPicture& picture, const JpegOptions& options) {
    auto file = OpenForWriting(path);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_compress(), which may already report
    // through it. The standard one ends the process on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = options.cmyk ? 4 : 3;
    info.in_color_space = options.cmyk ? JCS_CMYK : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; for CMYK they also turn
    // on the Adobe marker.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Extra markers have to go between the start of compression and the first scanline.
    if (options.exifOrientation != 0) {
        const std::vector<JOCTET> exif = ExifOrientation(options.exifOrientation);
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    const int components = info.input_components;
    // The picture has at most two different rows, one for the top half and one for the bottom, so
    // just these are held: 36000 bytes each for an RGB picture 12000 wide.
    std::vector<JSAMPLE> rows[2];
    for (int part = 0; part < 2; ++part) {
        rows[part].resize(static_cast<std::size_t>(picture.width) * components);
        for (int x = 0; x < picture.width; ++x) {
            const Rgb rgb = picture.At(x, part == 0 ? 0 : picture.height - 1);
            JSAMPLE* out = &rows[part][static_cast<std::size_t>(x) * components];
            if (options.cmyk) {
                FillCmyk(rgb, out);
            } else {
                out[0] = rgb.r;
                out[1] = rgb.g;
                out[2] = rgb.b;
            }
        }
    }
    for (int y = 0; y < picture.height; ++y) {
        // The same halving as MarkedPicture::At(), so for an odd height the middle row belongs to
        // the bottom.
        JSAMPROW row = rows[y < picture.height / 2 ? 0 : 1].data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
}

void WritePng(const std::string& path, int width, int height, int bitDepth, bool alpha,
              const PixelAt& pixel) {
    auto file = OpenForWriting(path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bitDepth, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int channels = alpha ? 4 : 3;
    const int bytes = bitDepth / 8;
    std::vector<png_byte> row(static_cast<std::size_t>(width) * channels * bytes);
    for (int y = 0; y < height; ++y) {
        png_byte* out = row.data();
        for (int x = 0; x < width; ++x) {
            const Rgba16 p = pixel(x, y);
            const std::uint16_t samples[4] = {p.r, p.g, p.b, p.a};
            for (int c = 0; c < channels; ++c) {
                if (bytes == 2)
                    *out++ = static_cast<png_byte>(samples[c] >> 8); // big-endian, as PNG is
                *out++ = static_cast<png_byte>(bytes == 2 ? samples[c] & 0xFF : samples[c] >> 8);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

void WriteGif(const std::string& path, const MarkedPicture& picture) {
    std::vector<unsigned char> out = {'G', 'I', 'F', '8', '9', 'a'};
    auto put16 = [&out](int value) {
        out.push_back(static_cast<unsigned char>(value & 0xFF));
        out.push_back(static_cast<unsigned char>(value >> 8));
    };
    put16(picture.width);
    put16(picture.height);
    out.insert(out.end(), {0x80, 0, 0}); // a global table of two colours
    // Index 0 is the ground and index 1 the mark, as the pixel codes below assume.
    for (const Rgb& c : {picture.ground, picture.mark})
        out.insert(out.end(), {c.r, c.g, c.b});
    out.push_back(0x2C);
    put16(0);
    put16(0);
    put16(picture.width);
    put16(picture.height);
    out.push_back(0);
    out.push_back(2); // minimum code size: clear = 4, end = 5, codes of three bits
    std::vector<unsigned char> codes;
    unsigned bits = 0;
    int used = 0;
    auto code = [&](unsigned value) {
        // Codes are packed from the lowest bit up. Clear, mark, mark is 4, 1, 1, or 4 + 8 + 64 =
        // 0x4C for the first byte, with one bit carried into the next.
        bits |= value << used;
        used += 3;
        while (used >= 8) {
            codes.push_back(static_cast<unsigned char>(bits & 0xFF));
            bits >>= 8;
            used -= 8;
        }
    };
    const int pixels = picture.width * picture.height;
    for (int i = 0; i < pixels; ++i) {
        // A decoder adds table entries from 6 as codes arrive and widens its codes to four bits on
        // reaching 8. Clearing before each pair of pixels stops it short of that.
        if (i % 2 == 0)
            code(4);
        const int x = i % picture.width, y = i / picture.width;
        code(x < picture.width / 2 && y < picture.height / 2 ? 1u : 0u);
    }
    code(5);
    if (used > 0)
        codes.push_back(static_cast<unsigned char>(bits & 0xFF));
    // A block's length is one byte, so the data is cut at 255. At 160 x 120 there are 28801 codes,
    // or 10801 bytes: 42 full blocks and one of 91.
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t size = std::min<std::size_t>(255, codes.size() - at);
        out.push_back(static_cast<unsigned char>(size));
        out.insert(out.end(), codes.begin() + static_cast<long>(at),
                   codes.begin() + static_cast<long>(at + size));
    }
    out.push_back(0);
    out.push_back(0x3B);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}
