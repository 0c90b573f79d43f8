// The graph builder on generated media: how each kind opens, the fallbacks and their messages,
// events, seeking, still images, volume and the renderer's texture.
#include "media/GraphBuilder.h"

#include <cmath>
#include <filesystem>
#include <mutex>
#include <vector>

#include <gst/base/gstbasesink.h>

#include "GraphTestSupport.h"
#include "MemoryTexture.h"
#include "platform/StringFormat.h"
#include "support/TestCameras.h"

namespace {

using media::GraphBuilder;

struct OpenRow {
    std::string path;
    bool yuvMode;
    bool still;
    std::string rawVideo;
    std::string rawAudio;
};

TEST_F(GraphTest, EachKindOpensWithItsRendererMode) {
    const MediaFixtures& m = Media();
    const std::string upper = m.dir / "CLIP.MPEG";
    CopyFile(m.mpg, upper);
    const OpenRow rows[] = {
        {m.wmv, true, false, "Raw Video 0", ""},
        {m.wmvAudio, true, false, "Raw Video 0", "Raw Audio 0"},
        {m.mpg, false, false, "", ""},
        {upper, false, false, "", ""},
        {m.avi, true, false, "", ""},
        {m.mp4, true, false, "", ""},
        {m.flv, true, false, "", ""},
        {m.jpg, false, true, "", ""},
        {m.png, false, true, "", ""},
        {"file://" + m.mp4, true, false, "", ""},
    };
    for (const OpenRow& row : rows) {
        os::ClearRecordedBoxes();
        GraphBuilder graph(1);
        ASSERT_EQ(Build(graph, row.path, 1), S_OK) << row.path;
        ASSERT_NE(graph.renderer, nullptr) << row.path;
        EXPECT_EQ(graph.renderer->YuvMode(), row.yuvMode) << row.path;
        EXPECT_EQ(graph.renderer->videoWidth, 160) << row.path;
        EXPECT_EQ(graph.renderer->videoHeight, 120) << row.path;
        EXPECT_EQ(graph.IsStillImage(), row.still) << row.path;
        EXPECT_EQ(graph.RawVideoPinName(), row.rawVideo) << row.path;
        EXPECT_EQ(graph.RawAudioPinName(), row.rawAudio) << row.path;
        EXPECT_EQ(g_szChannelFile[1], row.path);
        EXPECT_TRUE(Boxes().empty()) << row.path << ": " << (Boxes().empty() ? "" : Boxes()[0]);
        if (row.yuvMode)
            EXPECT_NE(graph.renderer->TextureFormatValue(), media::kTextureFormatX8R8G8B8);
        else
            EXPECT_EQ(graph.renderer->TextureFormatValue(), media::kTextureFormatX8R8G8B8);
    }
}

// No "Raw Video" pin: the audio plays over a black picture of the engine's default size, so the
// engine has a frame for its texture and keeps the file.
TEST_F(GraphTest, AudioOnlyWindowsMediaPlaysItsAudioOverABlackPicture) {
    GraphBuilder graph(0);
    ASSERT_EQ(Build(graph, Media().wma), S_OK);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(graph.RawVideoPinName(), "");
    EXPECT_EQ(graph.RawAudioPinName(), "Raw Audio 0");
    ASSERT_NE(graph.renderer, nullptr);
    ASSERT_EQ(graph.renderer->videoWidth, 640);
    ASSERT_EQ(graph.renderer->videoHeight, 480);
    EXPECT_NEAR(graph.GetDuration(), 2.0, 0.1);
    MemoryTexture* texture = nullptr;
    std::unique_ptr<media::ChannelTexture> owned;
    ASSERT_EQ(graph.CreateChannelTexture(MemoryTextureMaker(&texture), 640, 480, 1, &owned), S_OK);
    const std::uint32_t format = graph.renderer->TextureFormatValue();
    ASSERT_TRUE(format == media::kTextureFormatYUY2 || format == media::kTextureFormatUYVY);
    const int luma = format == media::kTextureFormatUYVY ? 1 : 0;
    for (int row : {0, 240, 479})
        for (int x : {0, 320, 636}) {
            const std::uint8_t* macropixel = &texture->bits[row * texture->pitch + x * 2];
            EXPECT_EQ(macropixel[luma], 16) << "black luma at " << x << ", " << row;
            EXPECT_EQ(macropixel[1 - luma], 128) << "no colour at " << x << ", " << row;
        }
    ASSERT_EQ(graph.Run(), S_OK);
    EXPECT_TRUE(WaitForEvent(graph, 2, 20.0)); // the audio plays to its end
}

// Without a device the channel shows black of the engine's size for a channel without a picture,
// so the engine keeps it.
TEST_F(GraphTest, OwnCaptureNameWithoutDeviceShowsBlackAndNoMessage) {
    ASSERT_TRUE(testcameras::Register());
    testcameras::Offer({});
    GraphBuilder graph(1);
    ASSERT_EQ(Build(graph, "C:\\~QCAPTURE1.CAP", 1), S_OK);
    testcameras::Offer(testcameras::StandardCameras());
    EXPECT_TRUE(Boxes().empty());
    ASSERT_NE(graph.renderer, nullptr);
    EXPECT_FALSE(graph.renderer->YuvMode());
    EXPECT_EQ(graph.renderer->videoWidth, 640);
    EXPECT_EQ(graph.renderer->videoHeight, 480);
    EXPECT_EQ(g_szChannelFile[1], "C:\\~QCAPTURE1.CAP");
}

TEST_F(GraphTest, MissingImageWithMissingDefaultNamesTheRequestedPath) {
    const std::string missing = Media().dir / "gone.jpg";
    g_szDefaultFile[3] = Media().dir / "also-gone.jpg";
    GraphBuilder graph(2);
    EXPECT_EQ(Build(graph, missing, 2), VFW_E_NOT_FOUND);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Could not add source filter to graph!  (hr==VFW_E_NOT_FOUND)\r\n\r\n"
                           "Media file: " +
                               missing + " could not be found\r\n",
                           "Load video file error!  hr=0x80040216"}));
    EXPECT_EQ(graph.renderer, nullptr);
    EXPECT_EQ(g_szChannelFile[2], g_szDefaultFile[3]);
    EXPECT_EQ(graph.Pause(), S_OK);
    EXPECT_EQ(graph.CheckEvent(), 0);
}

TEST_F(GraphTest, UnloadableWindowsMediaWithMissingDefault) {
    const std::string bad = Media().dir / "noise.wmv";
    WriteBytes(bad, std::string(4096, '\x5a'));
    g_szDefaultFile[0] = Media().dir / "missing-default.avi";
    GraphBuilder graph(0);
    const HRESULT hr = Build(graph, bad);
    EXPECT_TRUE(FAILED(hr));
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].rfind("Could not render source file right, use Default.wmv.  hr=0x", 0), 0u);
    EXPECT_EQ(boxes[1], FormatString("Unable to load file %s!  hr=0x%x", bad.c_str(),
                                     static_cast<unsigned>(hr)));
    EXPECT_EQ(boxes[2], FormatString("Load video file error!  hr=0x%x", static_cast<unsigned>(hr)));
    EXPECT_EQ(g_szChannelFile[0], g_szDefaultFile[0]);
    EXPECT_EQ(graph.renderer, nullptr);
}

TEST_F(GraphTest, EndOfMediaRewindsAndAnswersTwo) {
    GraphBuilder graph(0);
    ASSERT_EQ(Build(graph, Media().mp4), S_OK);
    EXPECT_EQ(graph.CheckEvent(), 0); // not running yet: no events
    ASSERT_EQ(graph.Run(), S_OK);
    EXPECT_TRUE(WaitForEvent(graph, 2, 20.0));
    EXPECT_LT(graph.GetPosition(), 0.5);
}

// A paused graph posts nothing when asked to pause again, so the request cannot wait for an
// event: the next poll answers it, running or paused.
TEST_F(GraphTest, SkipRequestAnswersTwoAtTheNextPollRunningOrPaused) {
    GraphBuilder graph(0);
    ASSERT_EQ(Build(graph, Media().mp4), S_OK);
    EXPECT_EQ(graph.RequestNext(), 0);
    EXPECT_EQ(graph.CheckEvent(), 0) << "not running yet: no events";
    ASSERT_EQ(graph.Run(), S_OK);
    EXPECT_EQ(graph.CheckEvent(), 2);
    EXPECT_FALSE(graph.skipFlag);
    EXPECT_TRUE(WaitForEvent(graph, 1, 10.0)); // the pipeline's own state change
    ASSERT_EQ(graph.Pause(), S_OK);
    while (graph.CheckEvent() != 0) {
    }
    EXPECT_EQ(graph.RequestNext(), 0);
    EXPECT_EQ(graph.CheckEvent(), 2);
    EXPECT_EQ(graph.CheckEvent(), 0) << "one request, one answer";
}

TEST_F(GraphTest, PositionPercentSeeksIntoAFileOfKnownLength) {
    GraphBuilder graph(0);
    ASSERT_EQ(Build(graph, Media().mp4), S_OK);
    EXPECT_NEAR(graph.GetDuration(), 2.0, 0.05);
    EXPECT_EQ(graph.SetPositionPercent(50), 0);
    EXPECT_NEAR(graph.GetPosition(), 1.0, 0.05);
    graph.SetPositionPercent(0);
    EXPECT_NEAR(graph.GetPosition(), 0.0, 0.05);
}

// The running time of the frame the renderer holds: how long after its segment began the sink
// lets it through.
double HeldFrameRunningTime(const GraphBuilder& graph) {
    media::GstSamplePtr sample(
        gst_base_sink_get_last_sample(GST_BASE_SINK(graph.renderer->Element())));
    GstBuffer* buffer = sample != nullptr ? gst_sample_get_buffer(sample.get()) : nullptr;
    if (buffer == nullptr)
        return -1;
    return static_cast<double>(gst_segment_to_running_time(
               gst_sample_get_segment(sample.get()), GST_FORMAT_TIME, GST_BUFFER_PTS(buffer))) /
           GST_SECOND;
}

// Watches the renderer's input for the first frame after each flush (a seek) and its running
// time: what the sink waits before showing it.
class FlushWatch {
public:
    explicit FlushWatch(const GraphBuilder& graph)
        : pad_(gst_element_get_static_pad(graph.renderer->Element(), "sink")) {
        gst_segment_init(&segment_, GST_FORMAT_TIME);
        const auto types = static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER |
                                                        GST_PAD_PROBE_TYPE_EVENT_FLUSH |
                                                        GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM);
        probe_ = gst_pad_add_probe(pad_.get(), types, OnData, this, nullptr);
    }
    ~FlushWatch() { gst_pad_remove_probe(pad_.get(), probe_); }
    FlushWatch(const FlushWatch&) = delete;
    FlushWatch& operator=(const FlushWatch&) = delete;

    // Flushes whose first frame came.
    std::size_t Count() {
        std::lock_guard lock(mutex_);
        return heldBack_.size();
    }
    // The running time of the first frame after the n-th flush (from 1), waiting for it at most
    // `seconds`; -1 when it did not come.
    double FirstFrameAfterFlush(std::size_t n, double seconds) {
        const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * 1e6);
        std::unique_lock lock(mutex_);
        while (heldBack_.size() < n && g_get_monotonic_time() < deadline) {
            lock.unlock();
            g_usleep(2000);
            lock.lock();
        }
        return heldBack_.size() >= n ? heldBack_[n - 1] : -1;
    }

private:
    // Streaming thread.
    static GstPadProbeReturn OnData(GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto* self = static_cast<FlushWatch*>(data);
        std::lock_guard lock(self->mutex_);
        if (GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
            (info->type & GST_PAD_PROBE_TYPE_BUFFER) != 0 && buffer != nullptr) {
            if (self->waiting_)
                self->heldBack_.push_back(
                    static_cast<double>(gst_segment_to_running_time(
                        &self->segment_, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer))) /
                    GST_SECOND);
            self->waiting_ = false;
        } else if (GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info); event != nullptr) {
            if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP)
                self->waiting_ = true;
            else if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT)
                gst_event_copy_segment(event, &self->segment_);
        }
        return GST_PAD_PROBE_OK;
    }

    media::GstPtr<GstPad> pad_;
    gulong probe_ = 0;
    std::mutex mutex_;
    GstSegment segment_{};
    bool waiting_ = false;
    std::vector<double> heldBack_;
};

// Program streams whose timestamps start late (as GStreamer reads mpegpsmux's, and as ffmpeg
// writes them): positions count from the first frame and stay within the duration; the start
// (where a new channel is put, and where the end rewinds to) does not hold the first frame back.
TEST_F(GraphTest, LateStartingProgramStreamsCountFromTheirFirstFrame) {
    const auto check = [this](const std::string& path) {
        SCOPED_TRACE(path);
        GraphBuilder graph(0);
        ASSERT_EQ(Build(graph, path), S_OK);
        FlushWatch watch(graph);
        EXPECT_NEAR(graph.GetPosition(), 0.0, 0.01);
        const double duration = graph.GetDuration();
        ASSERT_GT(duration, 1.0);
        graph.SetPositionPercent(0); // where it already is
        EXPECT_NEAR(HeldFrameRunningTime(graph), 0.0, 0.01);
        const std::size_t flushes = watch.Count();
        ASSERT_EQ(graph.Run(), S_OK);
        const gint64 deadline = g_get_monotonic_time() + 20 * G_TIME_SPAN_SECOND;
        int answer = 0;
        while (answer != 2 && g_get_monotonic_time() < deadline) {
            const double position = graph.GetPosition();
            ASSERT_GE(position, 0.0);
            ASSERT_LE(position, duration);
            answer = graph.CheckEvent();
            g_usleep(5000);
        }
        ASSERT_EQ(answer, 2);
        EXPECT_NEAR(watch.FirstFrameAfterFlush(flushes + 1, 10.0), 0.0, 0.01);
    };
    check(Media().mpg);
    check(Media().lateMpg);
}

// Every frame thread of a decoder holds frames of its own: however many cores the machine has,
// a channel's video decoder runs at most two, so four 1080p channels stay within their memory.
TEST_F(GraphTest, VideoDecodersRunAtMostTwoFrameThreads) {
    GraphBuilder graph(0);
    ASSERT_EQ(Build(graph, Media().mp4), S_OK);
    GstBin* pipeline = GST_BIN(GST_OBJECT_PARENT(graph.renderer->Element()));
    GstIterator* it = gst_bin_iterate_recurse(pipeline);
    GValue item = G_VALUE_INIT;
    int decoders = 0;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads") != nullptr) {
            int threads = 0;
            g_object_get(element, "max-threads", &threads, nullptr);
            EXPECT_GE(threads, 1) << GST_OBJECT_NAME(element);
            EXPECT_LE(threads, 2) << GST_OBJECT_NAME(element);
            ++decoders;
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    EXPECT_EQ(decoders, 1);
}

TEST_F(GraphTest, StillImageShowsForItsDisplayTime) {
    double now = 100.0;
    media::SetStillClock([&now] { return now; });
    media::SetStillDisplaySeconds(10.0);
    GraphBuilder graph(0);
    ASSERT_EQ(Build(graph, Media().jpg), S_OK);
    EXPECT_DOUBLE_EQ(graph.GetDuration(), 10.0);
    ASSERT_EQ(graph.Run(), S_OK);
    now += 9.5;
    const gint64 deadline = g_get_monotonic_time() + 2000000;
    while (g_get_monotonic_time() < deadline)
        ASSERT_NE(graph.CheckEvent(), 2); // the still's own end of stream does not end it
    EXPECT_DOUBLE_EQ(graph.GetPosition(), 9.5);
    graph.Pause();
    now += 100.0; // paused time does not count
    EXPECT_NE(graph.CheckEvent(), 2);
    graph.Run();
    now += 0.5;
    EXPECT_TRUE(WaitForEvent(graph, 2, 1.0));
    EXPECT_DOUBLE_EQ(graph.GetPosition(), 0.0);
    graph.SetPositionPercent(50);
    EXPECT_DOUBLE_EQ(graph.GetPosition(), 5.0);
    media::SetStillDisplaySeconds(3.0);
    EXPECT_DOUBLE_EQ(graph.GetDuration(), 3.0);
    media::SetStillDisplaySeconds(10.0);
    media::SetStillClock(nullptr);
}

TEST_F(GraphTest, VolumeInHundredthsOfADecibelAndStopSilences) {
    EXPECT_DOUBLE_EQ(media::GainFromVolume(0), 1.0);
    EXPECT_NEAR(media::GainFromVolume(-2000), 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(media::GainFromVolume(-10000), 0.0);
    EXPECT_EQ(media::VolumeFromGain(0.1), -2000);
    EXPECT_EQ(media::VolumeFromGain(0.0), -10000);
    GraphBuilder graph(0);
    ASSERT_EQ(Build(graph, Media().wmvAudio), S_OK);
    EXPECT_EQ(graph.GetVolume(), 0);
    graph.SetVolume(-1234);
    EXPECT_EQ(graph.GetVolume(), -1234);
    ASSERT_EQ(graph.Run(), S_OK);
    ASSERT_EQ(graph.Stop(), S_OK);
    EXPECT_EQ(graph.GetVolume(), -10000);
}

TEST_F(GraphTest, PausedChannelShowsItsFirstFrameWhenItsTextureIsMade) {
    GraphBuilder graph(0);
    ASSERT_EQ(Build(graph, Media().mp4), S_OK);
    MemoryTexture* texture = nullptr;
    std::unique_ptr<media::ChannelTexture> owned;
    ASSERT_EQ(graph.CreateChannelTexture(MemoryTextureMaker(&texture), 160, 120, 1, &owned), S_OK);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 160);
    EXPECT_EQ(texture->locks, 1);
    ASSERT_EQ(graph.Run(), S_OK);
    EXPECT_TRUE(WaitForEvent(graph, 2, 20.0));
    EXPECT_GT(texture->locks, 10);
    graph.ReleaseGraph();
    EXPECT_EQ(graph.renderer, nullptr);
    EXPECT_EQ(graph.CreateChannelTexture(MemoryTextureMaker(&texture), 160, 120, 1, &owned),
              E_FAIL);
}

TEST_F(GraphTest, FileDeletedWhilePlaying) {
    const std::string path = Media().dir / "doomed.mp4";
    CopyFile(Media().mp4, path);
    GraphBuilder graph(0);
    ASSERT_EQ(Build(graph, path), S_OK);
    ASSERT_EQ(graph.Run(), S_OK);
    std::filesystem::remove(path);
    EXPECT_TRUE(WaitForEvent(graph, 2, 20.0));
    graph.ReleaseGraph();
}

TEST_F(GraphTest, OperationsWithoutAGraphAreHarmless) {
    GraphBuilder graph(0);
    EXPECT_EQ(graph.Pause(), S_OK);
    EXPECT_EQ(graph.Stop(), S_OK);
    EXPECT_EQ(graph.CheckEvent(), 0);
    EXPECT_EQ(graph.GetDuration(), 0.0);
    EXPECT_EQ(graph.SetPositionPercent(50), 0);
    graph.ReleaseGraph();
    graph.ReleaseGraph();
}

} // namespace

namespace {

// No channel fails for want of a sound card: an unknown audio element falls back to a fake sink
// that keeps the clock.
TEST_F(GraphTest, AudioSinkFallsBackToAClockedFakeSink) {
    media::SetAudioSinkElement("no-such-audio-sink");
    media::GstPtr<GstElement> sink = media::AdoptElement(media::MakeAudioSink());
    ASSERT_NE(sink, nullptr);
    EXPECT_STREQ(GST_OBJECT_NAME(gst_element_get_factory(sink.get())), "fakesink");
    gboolean sync = FALSE;
    g_object_get(sink.get(), "sync", &sync, nullptr);
    EXPECT_TRUE(sync);
    GraphBuilder graph(0);
    ASSERT_EQ(Build(graph, Media().wmvAudio), S_OK);
    ASSERT_EQ(graph.Run(), S_OK);
    EXPECT_TRUE(WaitForEvent(graph, 2, 20.0));
    media::SetAudioSinkElement("fakesink");
    sink = media::AdoptElement(media::MakeAudioSink());
    EXPECT_STREQ(GST_OBJECT_NAME(gst_element_get_factory(sink.get())), "fakesink");
}

} // namespace
