// Makes the users' files: pictures through PictureFiles, clips through GStreamer's encoders from
// the marked picture, the rotation of a clip by its MP4 track matrix (as phones store it).
#include "UserMedia.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "MediaFixtures.h"

namespace {

// Builds four groups of test files, each in its own accessor: a static local runs a lambda on the
// first call, and later calls return the same object. Stills come from the PictureFiles writers or
// from short pipelines. Apart from the interlaced one, clips start from a PNG of the marked
// picture that a pipeline repeats, encodes and muxes. The rotated clip is a finished MP4 whose
// track header is then overwritten in place.
constexpr int kWidth = 160, kHeight = 120;
constexpr MarkedPicture kMarked = {kWidth, kHeight, kMark, kGround};

void Make(const std::string& description) {
    if (!RunToEnd(description)) {
        std::fprintf(stderr, "cannot make test media: %s\n", description.c_str());
        std::abort();
    }
}

// Multiplying by 257 repeats the byte: 230 (0xE6) becomes 0xE6E6 and 255 becomes 0xFFFF. An 8-bit
// PNG keeps the high byte, so it gets the exact colour back.
Rgba16 Wide(const Rgb& c, std::uint16_t alpha = 0xFFFF) {
    return {static_cast<std::uint16_t>(c.r * 257), static_cast<std::uint16_t>(c.g * 257),
            static_cast<std::uint16_t>(c.b * 257), alpha};
}

Rgba16 MarkedAt(int x, int y) {
    return Wide(kMarked.At(x, y));
}

// The marked picture as an 8-bit PNG in `dir`, and a pipeline head that makes a one-second clip
// of it.
std::string ClipOfMark(const TempDir& dir) {
    // The PNG stays in the folder for the caller to reuse. Its single picture is repeated as 25
    // frames at 25 a second, and the returned text ends in a link, ready for an encoder.
    const std::string markPng = dir / "mark.png";
    WritePng(markPng, kWidth, kHeight, 8, false, MarkedAt);
    return "filesrc location=" + markPng +
           " ! pngdec ! imagefreeze num-buffers=25 ! video/x-raw,framerate=25/1 ! videoconvert ! ";
}

std::string H264(const std::string& clip) {
    return clip + "x264enc speed-preset=ultrafast key-int-max=5 ! ";
}

// Big-endian 32-bit words of the tkhd matrix that turns the picture 90 degrees clockwise.
void TurnTrackClockwise(const std::string& path) {
    std::string bytes = ReadBytes(path);
    const std::size_t at = bytes.find("tkhd");
    if (at == std::string::npos) {
        std::fprintf(stderr, "no track header in %s\n", path.c_str());
        std::abort();
    }
    // After the box type: version and flags, two times, track id, reserved, duration, eight
    // reserved bytes, layer, group, volume, reserved (version 0).
    const std::size_t matrix = at + 4 + 40;
    // In 16.16 fixed point 0x00010000 is 1.0 and 0xFFFF0000 is -1.0; the last word is 1.0 in 2.30.
    // A point (x, y) goes to (-y, x), so with y pointing down the right edge becomes the bottom,
    // and 160 x 120 is shown as 120 x 160.
    const std::uint32_t words[9] = {0, 0x00010000u, 0, 0xFFFF0000u, 0, 0, 0, 0, 0x40000000u};
    for (int i = 0; i < 9; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[matrix + static_cast<std::size_t>(i * 4 + b)] =
                static_cast<char>((words[i] >> (24 - 8 * b)) & 0xFF);
    // The length is unchanged, so offsets stored elsewhere in the MP4 stay valid.
    WriteBytes(path, bytes);
}

} // namespace

const UserStills& UsersStills() {
    static const std::unique_ptr<UserStills> made = [] {
        auto m = std::make_unique<UserStills>();
        m->cmykJpg = m->dir / "cmyk.jpg";
        WriteJpeg(m->cmykJpg, kMarked, {true, 0, 95});
        m->exifJpg = m->dir / "turned.jpg";
        WriteJpeg(m->exifJpg, kMarked, {false, 6, 90});
        m->alphaPng = m->dir / "alpha.png";
        // The mark colour does not appear here: the left half is white with zero alpha, and at the
        // bottom right 0x8080 is stored as 128 of 255.
        WritePng(m->alphaPng, kWidth, kHeight, 8, true, [](int x, int y) {
            if (x < kWidth / 2)
                return Rgba16{0xFFFF, 0xFFFF, 0xFFFF, 0};
            return Wide(kGround, y < kHeight / 2 ? 0xFFFF : 0x8080);
        });
        m->deepPng = m->dir / "deep.png";
        WritePng(m->deepPng, kWidth, kHeight, 16, false, MarkedAt);
        m->brokenPng = m->dir / "broken.png";
        WriteBytes(m->brokenPng, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(2048, '\x33'));
        return m;
    }();
    return *made;
}

// A separate group, so encoding 144 and 48 million pixels happens only in runs that ask for it.
const LargeStills& UsersLargeStills() {
    static const std::unique_ptr<LargeStills> made = [] {
        auto m = std::make_unique<LargeStills>();
        m->hugeJpg = m->dir / "huge.jpg";
        WriteJpeg(m->hugeJpg, {12000, 12000, kMark, kGround}, {false, 0, 30});
        m->largeJpg = m->dir / "large.jpg";
        WriteJpeg(m->largeJpg, {8000, 6000, kMark, kGround}, {false, 0, 30});
        return m;
    }();
    return *made;
}

const UserClips& UsersClips() {
    static const std::unique_ptr<UserClips> made = [] {
        auto m = std::make_unique<UserClips>();
        m->rotatedMp4 = m->dir / "turned.mp4";
        Make(H264(ClipOfMark(m->dir)) + "mp4mux ! filesink location=" + m->rotatedMp4);
        // The pipeline has to have ended first, because the muxer completes the track header when
        // the stream ends.
        TurnTrackClockwise(m->rotatedMp4);
        m->interlacedMpg = m->dir / "interlaced.mpg";
        // Frames alternate between black and white at 50 a second, softened to two greys. The 1:1
        // pattern takes one field from each of two neighbouring frames, so 50 inputs give 25
        // frames whose top and bottom fields differ.
        Make("videotestsrc pattern=blink num-buffers=50 ! "
             "video/x-raw,width=160,height=120,framerate=50/1,format=I420 ! "
             "videobalance contrast=0.5 brightness=0.25 ! "
             "interlace field-pattern=1:1 top-field-first=true ! video/x-raw,framerate=25/1 ! "
             "mpeg2enc format=3 ! mpegpsmux ! filesink location=" +
             m->interlacedMpg);
        return m;
    }();
    return *made;
}

const UnlistedFiles& UsersUnlistedFiles() {
    static const std::unique_ptr<UnlistedFiles> made = [] {
        auto m = std::make_unique<UnlistedFiles>();
        const TempDir& d = m->dir;
        const std::string clip = ClipOfMark(d);
        // Reads the mark.png that ClipOfMark() has just written, so the clip text must be built
        // first.
        const std::string frame =
            "filesrc location=" + d / "mark.png" + " ! pngdec ! videoconvert ! ";
        // 10 buffers of 2205 samples are half a second at 44100 Hz.
        const std::string tone = "audiotestsrc num-buffers=10 samplesperbuffer=2205 ! "
                                 "audio/x-raw,rate=44100,channels=2 ! audioconvert ! ";
        struct Recipe {
            const char* name;
            UnlistedFile::Kind kind;
            std::string pipeline; // up to the file sink
        };
        const Recipe recipes[] = {
            {"clip.mkv", UnlistedFile::Video, H264(clip) + "matroskamux"},
            {"clip.webm", UnlistedFile::Video, clip + "vp8enc deadline=1 ! webmmux"},
            {"clip.mov", UnlistedFile::Video, H264(clip) + "qtmux"},
            {"clip.ts", UnlistedFile::Video, H264(clip) + "mpegtsmux"},
            {"clip.m4v", UnlistedFile::Video, H264(clip) + "mp4mux"},
            {"clip.ogv", UnlistedFile::Video, clip + "theoraenc ! oggmux"},
            {"still.bmp", UnlistedFile::Still, frame + "avenc_bmp"},
            {"still.webp", UnlistedFile::Still, frame + "webpenc lossless=true"},
            {"still.tiff", UnlistedFile::Still, frame + "avenc_tiff"},
            {"sound.mp3", UnlistedFile::AudioOnly, tone + "lamemp3enc"},
            {"sound.wav", UnlistedFile::AudioOnly, tone + "wavenc"},
            {"sound.m4a", UnlistedFile::AudioOnly, tone + "voaacenc ! mp4mux"},
        };
        for (const Recipe& recipe : recipes) {
            const std::string path = d / recipe.name;
            Make(recipe.pipeline + " ! filesink location=" + path);
            m->files.push_back({path, recipe.kind});
        }
        // The entry is added first, and the writer then takes its path from the list.
        m->files.push_back({d / "still.jpeg", UnlistedFile::Still});
        WriteJpeg(m->files.back().path, kMarked, {});
        m->files.push_back({d / "still.gif", UnlistedFile::Still});
        WriteGif(m->files.back().path, kMarked);
        return m;
    }();
    return *made;
}
