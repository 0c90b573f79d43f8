// The media-type lists, compared case-insensitively with the end of a path.
#include "media/MediaTypes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace media {

namespace {

// Sorts a path into a media kind by its text alone, without opening the file. ClassifyPath tries
// the ending lists in turn, then the channel's capture name, and the first hit decides. The list
// tests share EndsWithAny, which has Comparable trim the path first. Nothing is kept between
// calls.
constexpr std::array<std::string_view, 3> kWindowsMedia = {".wmv", ".wma", ".asf"};
constexpr std::array<std::string_view, 4> kMpegProgram = {".mpg", "mpeg", ".m2v", ".vob"};
constexpr std::array<std::string_view, 5> kAviFamily = {".avi", "divx", "xvid", "flv", "mp4"};
constexpr std::array<std::string_view, 2> kStillImage = {".jpg", ".png"};

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts keep bytes above 127 from reaching std::tolower as negative values, which would be
// undefined.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The part of the path whose ending counts: an address without its query or fragment.
std::string_view Comparable(const std::string& path) {
    std::string_view view(path);
    // Only an address is cut: one ending in "a.mp4?x=1" compares as "a.mp4", while in a local path
    // # stays an ordinary character.
    if (IsAddress(path))
        view = view.substr(0, view.find_first_of("?#"));
    return view;
}

template <std::size_t N>
bool EndsWithAny(const std::string& path, const std::array<std::string_view, N>& list) {
    const std::string_view view = Comparable(path);
    return std::any_of(list.begin(), list.end(), [view](std::string_view ending) {
        // Without the size test, a path shorter than the ending would wrap the unsigned
        // subtraction and make substr throw.
        return view.size() >= ending.size() &&
               EqualNoCase(view.substr(view.size() - ending.size()), ending);
    });
}

} // namespace

bool MatchesWindowsMedia(const std::string& path) {
    return EndsWithAny(path, kWindowsMedia);
}
bool MatchesMpegProgram(const std::string& path) {
    return EndsWithAny(path, kMpegProgram);
}
bool MatchesAviFamily(const std::string& path) {
    return EndsWithAny(path, kAviFamily);
}
bool MatchesStillImage(const std::string& path) {
    return EndsWithAny(path, kStillImage);
}

std::string CaptureName(int channel) {
    if (channel < 0 || channel > 3)
        return {};
    return std::string("C:\\~QCAPTURE") + static_cast<char>('0' + channel) + ".CAP";
}

bool IsCaptureName(const std::string& path, int channel) {
    const std::string name = CaptureName(channel);
    // An out-of-range channel has an empty name, which would otherwise equal an empty path.
    return !name.empty() && EqualNoCase(path, name);
}

bool IsAddress(const std::string& path) {
    // The path must be longer than the scheme, so a bare scheme is no address.
    for (std::string_view scheme : {"http://", "https://", "rtsp://", "file://"})
        if (path.size() > scheme.size() &&
            EqualNoCase(std::string_view(path).substr(0, scheme.size()), scheme))
            return true;
    return false;
}

MediaKind ClassifyPath(const std::string& path, int channel) {
    if (MatchesWindowsMedia(path))
        return MediaKind::WindowsMedia;
    if (MatchesMpegProgram(path))
        return MediaKind::MpegProgram;
    if (MatchesAviFamily(path))
        return MediaKind::AviFamily;
    if (MatchesStillImage(path))
        return MediaKind::StillImage;
    if (IsCaptureName(path, channel))
        return MediaKind::Capture;
    return MediaKind::Unknown;
}

} // namespace media
