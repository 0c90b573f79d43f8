// Makes the test media with GStreamer encoders (the same elements the default-media maker uses).
#include "MediaFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include <gst/gst.h>

#include "media/GstHandle.h"
#include "media/MediaSettings.h"

namespace {

// Builds a set of small media files by running GStreamer pipelines written as gst-launch text, and
// supplies pipeline and file helpers. Media() composes a description for each format, Make() runs
// it through RunToEnd() and aborts on failure, and a few files are then derived by copying or
// rewriting the bytes of finished ones. A source file therefore has to be made before its copies.
// The set is built once, on the first call, and kept for the rest of the process.
const char* const kVideo =
    "videotestsrc num-buffers=50 pattern=ball ! video/x-raw,width=160,height=120,framerate=25/1";
// 40 buffers of 2205 samples are 88200 samples, which at 44100 Hz is 2 s, the same length as the
// 50 video frames at 25 a second.
const char* const kAudio = "audiotestsrc num-buffers=40 samplesperbuffer=2205 ! "
                           "audio/x-raw,rate=44100,channels=2";

std::string Video(const std::string& tail) {
    return std::string(kVideo) + " ! videoconvert ! " + tail;
}

void Make(const std::string& description) {
    if (!RunToEnd(description)) {
        std::fprintf(stderr, "cannot make test media: %s\n", description.c_str());
        std::abort();
    }
}

// Moves every pack's system clock reference of an MPEG-2 program stream `ticks` (90 kHz) earlier,
// keeping the stream's own timestamps: the pack header's 33-bit base is spread over six bytes with
// marker bits between its parts.
std::string ShiftPackClocks(std::string bytes, std::uint64_t ticks) {
    auto* b = reinterpret_cast<unsigned char*>(bytes.data());
    // A match needs ten bytes: four of start code and six of clock fields. The two bits after the
    // code must be 01, which marks an MPEG-2 pack; MPEG-1 lays the clock out differently.
    for (std::size_t i = 0; i + 10 <= bytes.size(); ++i) {
        if (b[i] != 0 || b[i + 1] != 0 || b[i + 2] != 1 || b[i + 3] != 0xBA || (b[i + 4] >> 6) != 1)
            continue;
        unsigned char* h = b + i + 4;
        const auto at = [h](int k, int shift) { return std::uint64_t{h[k]} >> shift; };
        std::uint64_t scr = (at(0, 3) & 7) << 30 | (at(0, 0) & 3) << 28 | at(1, 0) << 20 |
                            at(2, 3) << 15 | (at(2, 0) & 3) << 13 | at(3, 0) << 5 | at(4, 3);
        // Clamped at 0, since the unsigned subtraction would otherwise wrap to a huge clock. With
        // 48600 ticks, 90000 becomes 41400, written below as 0x44, 0x00, 0x0D, 0x0D and 0xC0 plus
        // the three kept low bits.
        scr = scr > ticks ? scr - ticks : 0;
        h[0] = static_cast<unsigned char>(0x44 | ((scr >> 30) & 7) << 3 | ((scr >> 28) & 3));
        h[1] = static_cast<unsigned char>(scr >> 20);
        h[2] = static_cast<unsigned char>(((scr >> 15) & 0x1F) << 3 | 0x04 | ((scr >> 13) & 3));
        h[3] = static_cast<unsigned char>(scr >> 5);
        // The low three bits hold a marker and the start of the clock extension, so they stay as
        // they were.
        h[4] = static_cast<unsigned char>((scr & 0x1F) << 3 | (h[4] & 0x07));
        i += 9;
    }
    return bytes;
}

} // namespace

bool RunToEnd(const std::string& description) {
    media::InitializeMedia();
    GError* error = nullptr;
    media::GstPtr<GstElement> pipeline(gst_parse_launch(description.c_str(), &error));
    // gst_parse_launch can return a pipeline and an error together, so both are owned here and
    // either sign of trouble counts as failure.
    media::GErrorPtr owned(error);
    if (pipeline == nullptr || error != nullptr)
        return false;
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    media::GstPtr<GstBus> bus(gst_element_get_bus(pipeline.get()));
    media::GstMessagePtr message(gst_bus_timed_pop_filtered(
        bus.get(), 60 * GST_SECOND,
        static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    // A pipeline has to be in the NULL state before its last reference goes; this also makes
    // filesink close its file. The message holds its own reference and stays readable, and is null
    // if 60 s passed without an end or an error.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return message != nullptr && GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_EOS;
}

void CopyFile(const std::string& from, const std::string& to, long keepBytes) {
    std::string bytes = ReadBytes(from);
    // A negative length, or one at or past the end, copies everything; the size test also keeps
    // resize() from padding with zeros. Zero gives an empty file.
    if (keepBytes >= 0 && static_cast<std::size_t>(keepBytes) < bytes.size())
        bytes.resize(static_cast<std::size_t>(keepBytes));
    WriteBytes(to, bytes);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const MediaFixtures& Media() {
    static const std::unique_ptr<MediaFixtures> made = [] {
        auto m = std::make_unique<MediaFixtures>();
        const TempDir& d = m->dir;
        m->wmv = d / "clip.wmv";
        m->wmvAudio = d / "clipav.wmv";
        m->wma = d / "sound.wma";
        m->mpg = d / "clip.mpg";
        m->avi = d / "clip.avi";
        m->mp4 = d / "clip.mp4";
        m->flv = d / "clip.flv";
        m->jpg = d / "still.jpg";
        m->png = d / "still.png";
        Make(Video("avenc_wmv2 ! asfmux ! filesink location=" + m->wmv));
        // The encoder's output segment starts far from zero; the muxer needs running times to
        // interleave the two streams.
        Make(Video("avenc_wmv2 ! identity single-segment=true ! queue ! asfmux name=mux ! "
                   "filesink location=" +
                   m->wmvAudio + " " + kAudio + " ! audioconvert ! avenc_wmav2 ! queue ! mux."));
        Make(std::string(kAudio) +
             " ! audioconvert ! avenc_wmav2 ! asfmux ! filesink location=" + m->wma);
        Make(Video("video/x-raw,format=I420 ! mpeg2enc format=3 ! mpegpsmux ! filesink location=" +
                   m->mpg));
        // Timestamps from 0.54 s; then the clock references are moved back to start at 0.
        const std::string late = d / "late-clock.mpg";
        Make("videotestsrc num-buffers=50 pattern=ball timestamp-offset=540000000 ! "
             "video/x-raw,width=160,height=120,framerate=25/1 ! videoconvert ! "
             "video/x-raw,format=I420 ! mpeg2enc format=3 ! mpegpsmux ! filesink location=" +
             late);
        m->lateMpg = d / "late.mpg";
        // 540 ms at 90 ticks a millisecond is 48600 ticks, the same 0.54 s.
        WriteBytes(m->lateMpg, ShiftPackClocks(ReadBytes(late), 540 * 90));
        Make(Video("avenc_mpeg4 ! avimux ! filesink location=" + m->avi));
        Make(Video("x264enc speed-preset=ultrafast key-int-max=10 ! mp4mux ! filesink location=" +
                   m->mp4));
        Make(Video("x264enc speed-preset=ultrafast ! flvmux ! filesink location=" + m->flv));
        const std::string still =
            "videotestsrc num-buffers=1 pattern=smpte ! video/x-raw,width=160,height=120 ! "
            "videoconvert ! ";
        Make(still + "jpegenc ! filesink location=" + m->jpg);
        Make(still + "pngenc ! filesink location=" + m->png);
        m->defaults[0] = d / "Default.avi"; // an ASF file, as the player ships it
        CopyFile(m->wmv, m->defaults[0]);
        for (int i = 1; i < 4; ++i) {
            m->defaults[i] = d / ("Default" + std::to_string(i) + ".jpg");
            CopyFile(m->jpg, m->defaults[i]);
        }
        return m;
    }();
    return *made;
}
