// The routing table: which opening method a path gets on which channel.
#include "media/MediaTypes.h"

#include <gtest/gtest.h>

namespace {

using media::MediaKind;

// Checks path classification from a table of rows, each giving a path, a channel and the expected
// kind, and checks the capture-name and address helpers directly. In the table the channel decides
// the result for capture names alone: each is accepted on the channel whose digit it carries. A
// failing row reports its path and channel, and the remaining rows still run.
struct Row {
    const char* path;
    int channel;
    MediaKind kind;
};

TEST(MediaTypes, RoutesByCaseInsensitiveEndingAndOwnCaptureName) {
    // Endings match without regard to case and need no dot, as /m/axvid shows, but must stand at
    // the very end: .mpeg2 is not .mpeg. In an address the query and fragment do not count, so
    // clip.mp4?token=1#t is taken as .mp4.
    const Row rows[] = {
        {"/m/a.wmv", 0, MediaKind::WindowsMedia},
        {"/m/a.WMA", 0, MediaKind::WindowsMedia},
        {"/m/a.asf", 3, MediaKind::WindowsMedia},
        {"/m/a.mpg", 0, MediaKind::MpegProgram},
        {"/m/a.MPEG", 0, MediaKind::MpegProgram},
        {"/m/a.m2v", 0, MediaKind::MpegProgram},
        {"/m/a.vob", 0, MediaKind::MpegProgram},
        {"/m/a.mpeg2", 0, MediaKind::Unknown},
        {"/m/a.avi", 0, MediaKind::AviFamily},
        {"/m/a.divx", 0, MediaKind::AviFamily},
        {"/m/axvid", 0, MediaKind::AviFamily},
        {"/m/a.flv", 0, MediaKind::AviFamily},
        {"/m/a.mp4", 0, MediaKind::AviFamily},
        {"/m/a.jpg", 0, MediaKind::StillImage},
        {"/m/a.PNG", 0, MediaKind::StillImage},
        {"/m/a.jpeg", 0, MediaKind::Unknown},
        {"/m/a.mp3", 0, MediaKind::Unknown},
        {"/m/a.gif", 0, MediaKind::Unknown},
        {"/m/a.bmp", 0, MediaKind::Unknown},
        {"", 0, MediaKind::Unknown},
        {"C:\\~QCAPTURE0.CAP", 0, MediaKind::Capture},
        {"C:\\~QCAPTURE1.CAP", 1, MediaKind::Capture},
        {"c:\\~qcapture2.cap", 2, MediaKind::Capture},
        {"C:\\~QCAPTURE3.CAP", 3, MediaKind::Capture},
        {"C:\\~QCAPTURE1.CAP", 2, MediaKind::Unknown},
        {"C:\\~QCAPTURE0.CAP", 3, MediaKind::Unknown},
        {"C:\\~QCAPTURE3.CAP", 0, MediaKind::Unknown},
        {"http://host/clip.mp4?token=1#t", 0, MediaKind::AviFamily},
        {"https://host/show.wmv", 1, MediaKind::WindowsMedia},
        {"file:///m/still.jpg", 1, MediaKind::StillImage},
        {"rtsp://host/live", 1, MediaKind::Unknown},
        {"/m/odd.mp4?x", 0, MediaKind::Unknown}, // a file name keeps its whole text
    };
    for (const Row& row : rows)
        EXPECT_EQ(media::ClassifyPath(row.path, row.channel), row.kind)
            << row.path << " on channel " << row.channel;
}

TEST(MediaTypes, CaptureNamesAndAddresses) {
    EXPECT_EQ(media::CaptureName(0), "C:\\~QCAPTURE0.CAP");
    EXPECT_EQ(media::CaptureName(3), "C:\\~QCAPTURE3.CAP");
    // Channels run from 0 to 3 here; 4 is out of range and gives an empty string.
    EXPECT_EQ(media::CaptureName(4), "");
    EXPECT_TRUE(media::IsAddress("HTTP://h/x"));
    EXPECT_TRUE(media::IsAddress("rtsp://h/x"));
    // The scheme has to open the text, be an accepted one, and have something after it.
    EXPECT_FALSE(media::IsAddress("/http://x"));
    EXPECT_FALSE(media::IsAddress("ftp://h/x.mp4"));
    EXPECT_FALSE(media::IsAddress("http://"));
}

} // namespace
