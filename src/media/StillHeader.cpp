// The JPEG marker walk: each segment after the start-of-image marker is FF, a type and a
// big-endian length that counts itself; the frame header (SOFn) holds the component count, an
// APP1 segment starting "Exif\0\0" the EXIF data, which GStreamer's tag library reads.
#include "media/StillHeader.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include <gst/tag/tag.h>

#include "media/GstHandle.h"

namespace media {

namespace {

constexpr std::size_t kHeaderBytes = 256 * 1024; // far more than the segments before a scan

bool IsFrameHeader(unsigned char type) {
    return type >= 0xC0 && type <= 0xCF && type != 0xC4 && type != 0xC8 && type != 0xCC;
}

std::string ExifOrientation(const unsigned char* tiff, std::size_t size) {
    GstBuffer* buffer = gst_buffer_new_memdup(tiff, size);
    GstMiniPtr<GstTagList> tags(gst_tag_list_from_exif_buffer_with_tiff_header(buffer));
    gst_buffer_unref(buffer);
    gchar* orientation = nullptr;
    if (tags == nullptr ||
        !gst_tag_list_get_string(tags.get(), GST_TAG_IMAGE_ORIENTATION, &orientation))
        return {};
    GCharPtr owned(orientation);
    return orientation;
}

StillHeader ReadJpeg(const std::vector<unsigned char>& bytes) {
    StillHeader header;
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const unsigned char type = bytes[at + 1];
        const std::size_t length = std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        const unsigned char* body = &bytes[at + 4];
        if (length < 2 || at + 2 + length > bytes.size() || type == 0xDA)
            break;
        if (IsFrameHeader(type) && length >= 8)
            header.pixbufOnly = body[5] == 4;
        if (type == 0xE1 && length > 8 && std::equal(body, body + 6, "Exif\0\0"))
            header.orientation = ExifOrientation(body + 6, length - 8);
        at += 2 + length;
    }
    return header;
}

} // namespace

StillHeader ReadStillHeader(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes(kHeaderBytes);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, file.gcount())));
    if (bytes.size() >= 6 && std::equal(bytes.begin(), bytes.begin() + 4, "GIF8"))
        return {true, {}};
    if (bytes.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        return ReadJpeg(bytes);
    return {};
}

} // namespace media
