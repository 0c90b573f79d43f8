// The channels' health in the log, on the real engine with a clock of the test's own: a playing
// channel whose source was paused is said frozen once after 10 s, a black one is said black once
// after 10 s, moving pictures and stills are never warned about, and once a minute each channel
// has its line of frames shown and dropped.
#include "EngineFixtures.h"

#include <gst/gst.h>

#include "engine/ChannelHealth.h"

namespace {

using namespace enginetest;

class ChannelHealthTest : public EngineTest {
protected:
    double now = 100.0;
    std::vector<std::string> lines;
    std::unique_ptr<ChannelHealth> health = FreshWatch();

    std::unique_ptr<ChannelHealth> FreshWatch() {
        lines.clear();
        return std::make_unique<ChannelHealth>(
            [this] { return now; }, [this](const std::string& line) { lines.push_back(line); });
    }
    void Watch(VideoEngine& engine) {
        Frame(engine);
        health->Watch(engine);
    }
    // Pauses channel 1's pipeline, as a source that stops would, leaving its play state.
    void StopSource(VideoEngine& engine) {
        ASSERT_EQ(engine.graph[0]->Pause(), S_OK);
        GstElement* pipeline = GST_ELEMENT(GST_OBJECT_PARENT(engine.graph[0]->renderer->Element()));
        ASSERT_EQ(gst_element_get_state(pipeline, nullptr, nullptr, 10 * GST_SECOND),
                  GST_STATE_CHANGE_SUCCESS);
        Watch(engine); // takes a frame written before the pause
    }
    // Frames until channel 1 has shown `more` new frames (bounded: a clip plays in real time).
    bool Shows(VideoEngine& engine, long more) {
        const long target = engine.FramesShown(0) + more;
        for (int frame = 0; frame < 5000 && engine.FramesShown(0) < target; ++frame)
            Watch(engine);
        return engine.FramesShown(0) >= target;
    }
    std::vector<std::string> Warnings() const {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.rfind("Warning: ", 0) == 0)
                found.push_back(line);
        return found;
    }
};

const std::string kFrozen =
    "Warning: channel 1 is frozen: it plays but has shown no new frame for 10 s";
const std::string kBlack = "Warning: channel 1 has shown only black for 10 s";

TEST_F(ChannelHealthTest, APlayingChannelWhosePicturesStopIsSaidFrozenOnceAndEachMinuteReported) {
    SetPlaylist(0, {Mp4(dir_ / "bars.mp4", "pattern=smpte", 50, 160, 120)});
    SelectTechnique("QuadChannel_QuadScreen_1");
    VideoEngine& engine = Start();
    ASSERT_TRUE(Shows(engine, 3));

    StopSource(engine);
    const long shown = engine.FramesShown(0);
    now += 9.5;
    Watch(engine);
    EXPECT_TRUE(Warnings().empty()) << Warnings().front();
    now += 0.5;
    Watch(engine);
    now += 20.0;
    Watch(engine);
    ASSERT_EQ(engine.FramesShown(0), shown) << "the paused source showed a new frame";
    EXPECT_EQ(Warnings(), std::vector<std::string>{kFrozen}) << "once, and only channel 1";

    // A minute after the watch began: a line per channel, with what the engine counted.
    lines.clear();
    now += 30.0;
    Watch(engine);
    ASSERT_EQ(lines.size(), 4u);
    for (int c = 0; c < 4; ++c) {
        const std::string head = "Health: channel " + std::to_string(c + 1) + ": " +
                                 std::to_string(engine.FramesShown(c)) + " frames shown, " +
                                 std::to_string(engine.FramesDropped(c)) + " dropped";
        EXPECT_EQ(lines[static_cast<std::size_t>(c)].rfind(head, 0), 0u)
            << lines[static_cast<std::size_t>(c)];
    }

    // Playing again, it is said again only after it froze anew.
    lines.clear();
    ASSERT_EQ(engine.graph[0]->Run(), S_OK);
    ASSERT_TRUE(Shows(engine, 2));
    StopSource(engine);
    now += 10.0;
    Watch(engine);
    EXPECT_EQ(Warnings(), std::vector<std::string>{kFrozen});
}

TEST_F(ChannelHealthTest, AChannelShowingOnlyBlackIsSaidOnceAndOneWithAPictureNever) {
    struct Case {
        const char* name;
        const char* pattern;
        bool black;
    };
    for (const Case& c :
         {Case{"black", "pattern=black", true}, Case{"bars", "pattern=smpte", false}}) {
        SCOPED_TRACE(c.name);
        health = FreshWatch();
        const std::string clip =
            Mp4(dir_ / (std::string(c.name) + ".mp4"), c.pattern, 50, 160, 120);
        SetPlaylist(0, {clip});
        VideoEngine& engine = Start();
        // Twelve seconds of the test's clock, each with new pictures: black, but never frozen.
        for (int second = 0; second < 12; ++second) {
            ASSERT_TRUE(Shows(engine, 1)) << "second " << second;
            now += 1.0;
        }
        Watch(engine);
        EXPECT_EQ(Warnings(),
                  c.black ? std::vector<std::string>{kBlack} : std::vector<std::string>{});
        ReleasePanel();
        delete g_pVideoEngine;
        g_pVideoEngine = nullptr;
    }
}

} // namespace
