// What the real player shows of a channel's video, probed on its screenshots: colours decoded by
// each stream's own colorimetry, pictures of odd sizes without their row padding, and a stream
// whose frame size changes while it plays. Every channel plays the clip, so the composite takes
// the clip's size, and the solo technique shows channel 1 over the whole screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "MediaFixtures.h"
#include "database/Database.h"
#include "database/Schema.h"
#include "catalogue/TechniqueCatalogue.h"
#include "support/PlayerProcess.h"
#include "support/PngFile.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const RgbImage& image, int x, int y) {
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}

int Distance(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

std::string Text(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

void MakeOrFail(const std::string& description) {
    ASSERT_TRUE(RunToEnd(description)) << "cannot make test media: " << description;
}

// A fresh profile in which every channel plays `clip` once and the solo technique of channel 1
// is selected.
void MakeProfile(const std::string& path, const std::string& clip) {
    ASSERT_EQ(g_Database.Open(path), 0);
    CreateSchema();
    int solo = -1;
    for (int i = 0; i < kTechniqueCount; ++i)
        if (std::string(kTechniqueCatalogue[static_cast<std::size_t>(i)].techniqueName) ==
            "SoloChannel_1")
            solo = i;
    g_Database.ExecuteFormat("UPDATE tb_shader SET selection = %d", solo);
    // The probes read the picture: no panel, ticker or clock over it.
    g_Database.Execute("UPDATE tb_others SET visible = 0");
    g_Database.Execute("UPDATE tb_ticker SET visible = 0, time = 0");
    g_Database.Execute("DELETE FROM tb_control");
    for (int c = 0; c < 4; ++c)
        g_Database.ExecuteFormat("INSERT INTO tb_control VALUES (NULL, %d, 1, 0, 0, 100, 1, 0, 1, "
                                 "0.0, 'clip', %s, 0)",
                                 c, SqlText(clip).c_str());
    g_Database.Close();
}

struct Shown {
    RgbImage screen;
    long channelFrames = 0; // frames of channel 1's media the player drew
};

// The player on a profile playing `clip`, headless at width x height for `frames` frames.
void ShowOnPlayer(const TempDir& dir, const std::string& clip, int width, int height, int frames,
                  Shown* shown) {
    const std::string profile = dir / "show.qpf";
    ASSERT_NO_FATAL_FAILURE(MakeProfile(profile, clip));
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    const std::string screenshot = dir / "screen.png";
    const PlayerRun run = RunProgram(
        LUMIVEX_BIN, dir,
        {"--headless", "--frames=" + std::to_string(frames), "--width=" + std::to_string(width),
         "--height=" + std::to_string(height), "--screenshot=" + screenshot, profile});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(ReadPng(screenshot, shown->screen)) << run.err;
    const auto at = run.out.rfind("shown=");
    ASSERT_NE(at, std::string::npos) << run.out;
    shown->channelFrames = std::atol(run.out.c_str() + at + 6);
}

// GStreamer's own conversion of the clip's first frame to RGB, through 16 bits a component: its
// direct 8-bit path is up to four levels off.
void ReferenceFrame(const TempDir& dir, const std::string& clip, RgbImage* out) {
    const std::string path = dir / "reference.png";
    ASSERT_NO_FATAL_FAILURE(
        MakeOrFail("filesrc location=" + clip +
                   " ! decodebin ! videoconvert ! video/x-raw,format=ARGB64 ! videoconvert ! "
                   "video/x-raw,format=RGB ! pngenc snapshot=true ! filesink location=" +
                   path));
    ASSERT_TRUE(ReadPng(path, *out));
}

// A probe in pixels of the clip; the screen position is the same place scaled to the screen.
struct Probe {
    int x, y;
};

struct ClipCase {
    const char* name;
    std::string source; // gst-launch description up to the encoder, raw video
    std::string encode; // encoder and muxer
    const char* ending;
    int screenWidth, screenHeight;
    std::vector<Probe> probes;
    int tolerance; // levels: the rounding of the passes
};

void PrintTo(const ClipCase& c, std::ostream* out) {
    *out << c.name;
}

class ClipOnPlayer : public ::testing::TestWithParam<ClipCase> {};

// Each probe of the screen matches GStreamer's decoding of the same clip.
TEST_P(ClipOnPlayer, ShowsWhatGStreamerDecodes) {
    const ClipCase& c = GetParam();
    TempDir dir;
    const std::string clip = dir / (std::string("clip") + c.ending);
    ASSERT_NO_FATAL_FAILURE(
        MakeOrFail(c.source + " ! " + c.encode + " ! filesink location=" + clip));
    RgbImage reference;
    ASSERT_NO_FATAL_FAILURE(ReferenceFrame(dir, clip, &reference));
    Shown shown;
    ASSERT_NO_FATAL_FAILURE(ShowOnPlayer(dir, clip, c.screenWidth, c.screenHeight, 30, &shown));
    ASSERT_EQ(shown.screen.width, c.screenWidth);
    for (const Probe& p : c.probes) {
        const int sx = (2 * p.x + 1) * c.screenWidth / (2 * reference.width);
        const int sy = (2 * p.y + 1) * c.screenHeight / (2 * reference.height);
        const Rgb want = PixelAt(reference, p.x, p.y);
        const Rgb got = PixelAt(shown.screen, sx, sy);
        EXPECT_LE(Distance(got, want), c.tolerance)
            << "clip pixel " << p.x << "," << p.y << " on screen at " << sx << "," << sy << ": "
            << Text(got) << ", GStreamer decodes " << Text(want);
    }
}

// The centres of the seven top bars of the SMPTE pattern.
std::vector<Probe> BarCentres(int width, int height) {
    std::vector<Probe> probes;
    for (int bar = 0; bar < 7; ++bar)
        probes.push_back({(2 * bar + 1) * width / 14, height / 3});
    return probes;
}

std::string Bars(int width, int height, const char* colorimetry) {
    return "videotestsrc num-buffers=10 pattern=smpte ! video/x-raw,format=I420,width=" +
           std::to_string(width) + ",height=" + std::to_string(height) +
           ",framerate=25/1,colorimetry=" + colorimetry;
}

const char* const kH264 = "x264enc speed-preset=ultrafast ! mp4mux";
const char* const kMjpeg = "jpegenc ! avimux";
const char* const kRawAvi = "avimux";
const char* const kH264InFlv = "x264enc speed-preset=ultrafast ! flvmux";

std::vector<ClipCase> ColorimetryCases() {
    return {
        {"Bt709Hd", Bars(1280, 720, "bt709"), kH264, ".mp4", 640, 360, BarCentres(1280, 720), 3},
        // The tag decides, not the size.
        {"Bt601Hd", Bars(1280, 720, "bt601"), kH264, ".mp4", 640, 360, BarCentres(1280, 720), 3},
        {"Bt709Sd", Bars(720, 576, "bt709"), kH264, ".mp4", 720, 576, BarCentres(720, 576), 3},
        // JPEG's full range (0..255 luma and chroma).
        {"FullRangeMjpeg", Bars(640, 480, "bt601"), kMjpeg, ".avi", 640, 480, BarCentres(640, 480),
         3},
    };
}

INSTANTIATE_TEST_SUITE_P(Colorimetry, ClipOnPlayer, ::testing::ValuesIn(ColorimetryCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A dark grey picture of width x height whose right columns are white, as raw video. The border
// starts on a 16-pixel boundary, so no chroma sample holds both colours. Both colours have neutral
// chroma: GStreamer's 4:2:0 conversion blends the last chroma row of an odd height with neutral,
// and that must not make the last row's colour depend on how chroma is upsampled.
int BorderStart(int width) {
    return (width - 8) & ~15;
}

std::string Bordered(int width, int height, const char* format) {
    return "videotestsrc num-buffers=3 pattern=solid-color foreground-color=0xFF404040 ! "
           "video/x-raw,format=" +
           std::string(format) + ",width=" + std::to_string(BorderStart(width)) +
           ",height=" + std::to_string(height) + ",framerate=25/1 ! videobox right=-" +
           std::to_string(width - BorderStart(width)) +
           " fill=white ! video/x-raw,format=" + format;
}

// With the screen of the clip's own size: the left edge, grey and white four pixels from where
// the border starts, and the very last column, on the middle row and on the last.
std::vector<Probe> BorderProbes(int width, int height) {
    std::vector<Probe> probes;
    for (int y : {height / 2, height - 1})
        for (int x : {0, BorderStart(width) - 4, BorderStart(width) + 4, width - 1})
            probes.push_back({x, y});
    return probes;
}

// A green picture, as raw video.
std::string Solid(int width, int height, const char* format) {
    return "videotestsrc num-buffers=3 pattern=solid-color foreground-color=0xFF00FF00 ! "
           "video/x-raw,format=" +
           std::string(format) + ",width=" + std::to_string(width) +
           ",height=" + std::to_string(height) + ",framerate=25/1";
}

// Raw video, so no codec blurs the edges: the renderer takes I420 as YV12.
std::vector<ClipCase> WidthCases() {
    return {
        {"Yuy2641x481", Bordered(641, 481, "YUY2"), kRawAvi, ".avi", 641, 481,
         BorderProbes(641, 481), 3},
        {"Yv12641x481", Bordered(641, 481, "I420"), kRawAvi, ".avi", 641, 481,
         BorderProbes(641, 481), 3},
        {"Yuy2720x575", Bordered(720, 575, "YUY2"), kRawAvi, ".avi", 720, 575,
         BorderProbes(720, 575), 3},
        {"Yv12720x576", Bordered(720, 576, "I420"), kRawAvi, ".avi", 720, 576,
         BorderProbes(720, 576), 3},
        // Decoded as 4:4:4, handed to the renderer as UYVY.
        {"Uyvy1x1", Solid(1, 1, "Y444"), kH264InFlv, ".flv", 64, 48, {{0, 0}}, 3},
    };
}

INSTANTIATE_TEST_SUITE_P(Widths, ClipOnPlayer, ::testing::ValuesIn(WidthCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// 720x576 red for two frames, then 352x288 green with a white right border for ten seconds: once
// the small frames play they fill the screen, with no stale pixels of the first size anywhere.
TEST(ChannelPicture, AMidStreamSizeChangeFillsTheScreenWithTheNewSize) {
    TempDir dir;
    const std::string clip = dir / "sizes.mp4";
    ASSERT_NO_FATAL_FAILURE(MakeOrFail(
        "concat name=c ! x264enc speed-preset=ultrafast tune=zerolatency key-int-max=5 ! "
        "h264parse ! mp4mux ! filesink location=" +
        clip +
        " videotestsrc num-buffers=2 pattern=solid-color foreground-color=0xFFFF0000 ! "
        "video/x-raw,format=I420,width=720,height=576,framerate=5/1 ! c. "
        "videotestsrc num-buffers=50 pattern=solid-color foreground-color=0xFF00FF00 ! "
        "video/x-raw,format=I420,width=344,height=288,framerate=5/1 ! "
        "videobox right=-8 fill=white ! c."));
    // The player runs as fast as it can draw: more frames until the small ones have been shown.
    Shown shown;
    for (int frames = 60; frames <= 3840 && shown.channelFrames <= 2; frames *= 4)
        ASSERT_NO_FATAL_FAILURE(ShowOnPlayer(dir, clip, 352, 288, frames, &shown));
    ASSERT_GT(shown.channelFrames, 2) << "the frames after the size change were never shown";
    const Rgb green{0, 255, 0}, white{255, 255, 255};
    const struct {
        Probe at;
        Rgb want;
    } probes[] = {{{2, 2}, green},     {{2, 285}, green},   {{330, 144}, green},
                  {{339, 285}, green}, {{346, 144}, white}, {{351, 287}, white}};
    for (const auto& p : probes) {
        const Rgb got = PixelAt(shown.screen, p.at.x, p.at.y);
        EXPECT_LE(Distance(got, p.want), 8)
            << "screen " << p.at.x << "," << p.at.y << ": " << Text(got) << " for " << Text(p.want);
    }
}

} // namespace
