// Capture channels on the real listing and capture path, with the test cameras registered in
// process: which device a position chooses, the frame rate the renderer receives, decoding, the
// busy device, a device that fails while streaming, a channel without a device, and building and
// releasing a playing capture channel over and over.
#include "media/CaptureSource.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "GraphTestSupport.h"
#include "MemoryTexture.h"
#include "media/ChannelPipeline.h"
#include "media/MediaTypes.h"
#include "support/TestCameras.h"

namespace {

using media::GraphBuilder;
using testcameras::Camera;

class CaptureTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        ASSERT_TRUE(testcameras::Register());
        testcameras::Offer(testcameras::StandardCameras());
    }
    void TearDown() override {
        testcameras::Offer(testcameras::StandardCameras());
        GraphTest::TearDown();
    }

    // Builds channel `channel`'s capture name on the device at `position`, as the engine does.
    HRESULT BuildCapture(GraphBuilder& graph, int position, int channel = 0) {
        graph.captureDevice = position;
        return Build(graph, media::CaptureName(channel), channel);
    }

    // A texture for the renderer, sized as the engine sizes it.
    MemoryTexture* Texture(GraphBuilder& graph) {
        MemoryTexture* texture = nullptr;
        owned_.emplace_back();
        EXPECT_EQ(graph.CreateChannelTexture(MemoryTextureMaker(&texture),
                                             graph.renderer->videoWidth,
                                             graph.renderer->videoHeight, 1, &owned_.back()),
                  S_OK);
        return texture;
    }

    std::vector<std::unique_ptr<media::ChannelTexture>> owned_;
};

// The renderer's negotiated frame rate, "num/den".
std::string RendererRate(const GraphBuilder& graph) {
    media::GstPtr<GstPad> pad(gst_element_get_static_pad(graph.renderer->Element(), "sink"));
    media::GstCapsPtr caps(gst_pad_get_current_caps(pad.get()));
    int num = 0, den = 0;
    if (caps == nullptr ||
        !gst_structure_get_fraction(gst_caps_get_structure(caps.get(), 0), "framerate", &num, &den))
        return "none";
    return std::to_string(num) + "/" + std::to_string(den);
}

// The colour at the middle of an X8R8G8B8 texture, 0xRRGGBB.
std::uint32_t Middle(const MemoryTexture& texture) {
    const std::uint8_t* p = &texture.bits[(texture.height / 2) * texture.pitch + texture.width * 2];
    return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

bool Near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xff) -
                     static_cast<int>((b >> shift) & 0xff)) > 24)
            return false;
    return true;
}

// Polls until `done` holds, for at most `seconds` of real time.
template <typename Done> bool WaitUntil(Done done, double seconds) {
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * 1e6);
    while (!done()) {
        if (g_get_monotonic_time() > deadline)
            return false;
        g_usleep(5000);
    }
    return true;
}

// No device there: black of the engine's size for a channel without a picture, no message, and
// the channel keeps its capture name.
TEST_F(CaptureTest, PositionsThatChooseNoDeviceShowBlack) {
    const std::vector<Camera> standard = testcameras::StandardCameras();
    const std::vector<Camera> two(standard.begin(), standard.begin() + 2);
    std::vector<Camera> eleven;
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i < 11; ++i)
            n.push_back("Cam " + std::to_string(i));
        return n;
    }();
    for (const std::string& name : names)
        eleven.push_back({name.c_str(), standard[0].caps, 0x404040});
    const struct {
        std::vector<Camera> cameras;
        int position;
        int counted;
    } rows[] = {
        {{}, 0, 0},
        {two, 3, 2},
        {two, -1, 2},
        {eleven, 10, 11},
        {standard, testcameras::kUnnamed, 7},
    };
    for (const auto& row : rows) {
        testcameras::Offer(row.cameras);
        os::ClearRecordedBoxes();
        GraphBuilder graph(2);
        ASSERT_EQ(BuildCapture(graph, row.position, 2), S_OK) << row.position;
        EXPECT_TRUE(Boxes().empty()) << row.position << ": " << Boxes().front();
        ASSERT_NE(graph.Capture(), nullptr);
        EXPECT_EQ(graph.Capture()->deviceCount, row.counted) << row.position;
        EXPECT_EQ(graph.Capture()->selectedDevice, nullptr) << row.position;
        ASSERT_NE(graph.renderer, nullptr);
        ASSERT_EQ(graph.renderer->videoWidth, 640) << row.position;
        ASSERT_EQ(graph.renderer->videoHeight, 480) << row.position;
        EXPECT_EQ(g_szChannelFile[2], "C:\\~QCAPTURE2.CAP");
        const MemoryTexture* texture = Texture(graph);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(Middle(*texture), 0u) << row.position;
        EXPECT_EQ(graph.Run(), S_OK);
        EXPECT_NE(graph.CheckEvent(), 2) << "a capture channel does not end";
    }
}

// Every device counts toward positions, named or not; the one at position 9 is the last that can
// be chosen. Its name is kept whole.
TEST_F(CaptureTest, PositionsCountEveryDevice) {
    std::vector<Camera> cameras = testcameras::StandardCameras();
    const std::string longName(300, 'n');
    static std::vector<std::string> keep;
    keep = {longName};
    for (int i = static_cast<int>(cameras.size()); i < 10; ++i)
        cameras.push_back({keep[0].c_str(), cameras[0].caps, 0x102030});
    testcameras::Offer(cameras);
    const struct {
        int position;
        std::string name;
    } rows[] = {
        {testcameras::kMjpeg, "Mjpeg Camera"},
        {testcameras::kUnnamed + 2, "Failing Camera"},
        {9, longName},
    };
    for (const auto& row : rows) {
        GraphBuilder graph(0);
        ASSERT_EQ(BuildCapture(graph, row.position), S_OK);
        ASSERT_NE(graph.Capture()->selectedDevice, nullptr) << row.position;
        EXPECT_EQ(graph.Capture()->deviceName, row.name);
        EXPECT_TRUE(graph.Capture()->previewing) << row.position;
        EXPECT_EQ(graph.Capture()->deviceCount, 10);
    }
}

// The rate asked for is 10000000/667111 (14.99 per second): a device with a range gives it, one
// with discrete rates its nearest when within 1 %, else the message and its own rate. An MJPEG
// device reaches the renderer decoded, in its own colour.
TEST_F(CaptureTest, FrameRatesAndFormatsReachTheRenderer) {
    const std::vector<Camera> cameras = testcameras::StandardCameras();
    const struct {
        int position;
        std::string rate;
        std::vector<std::string> boxes;
    } rows[] = {
        {testcameras::kRange, "10000000/667111", {}},
        {testcameras::kDiscrete, "15/1", {}},
        {testcameras::kThirtyOnly, "30/1", {"8004022a: Cannot set frame rate for preview"}},
        {testcameras::kMjpeg, "10000000/667111", {}},
    };
    for (const auto& row : rows) {
        os::ClearRecordedBoxes();
        GraphBuilder graph(1);
        ASSERT_EQ(BuildCapture(graph, row.position, 1), S_OK);
        EXPECT_EQ(Boxes(), row.boxes) << row.position;
        ASSERT_TRUE(graph.Capture()->previewing) << row.position;
        ASSERT_EQ(graph.renderer->videoWidth, 160) << row.position;
        EXPECT_EQ(RendererRate(graph), row.rate) << row.position;
        MemoryTexture* texture = Texture(graph);
        ASSERT_NE(texture, nullptr);
        const long before = graph.renderer->FramesWritten();
        EXPECT_TRUE(WaitUntil([&] { return graph.renderer->FramesWritten() > before; }, 10.0));
        EXPECT_TRUE(Near(Middle(*texture), cameras[static_cast<std::size_t>(row.position)].rgb))
            << row.position << ": " << std::hex << Middle(*texture);
    }
}

// A second channel on a device already streaming: one message, its graph stopped and the device
// out of it, black shown, the channel kept. Once the first lets the device go, it can have it.
TEST_F(CaptureTest, BusyDeviceGivesOneMessageAndStaysACaptureChannel) {
    auto first = std::make_unique<GraphBuilder>(0);
    ASSERT_EQ(BuildCapture(*first, testcameras::kBusy, 0), S_OK);
    ASSERT_TRUE(first->Capture()->previewing);
    MemoryTexture* firstTexture = Texture(*first);
    EXPECT_EQ(testcameras::BusyHolders(), 1);

    GraphBuilder second(1);
    ASSERT_EQ(BuildCapture(second, testcameras::kBusy, 1), S_OK);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "This camera has been used by others. Please select another camera."}));
    EXPECT_EQ(os::RecordedBoxes().front().kind, os::BoxKind::Warning);
    EXPECT_FALSE(second.Capture()->previewing);
    EXPECT_EQ(second.Capture()->captureFilter, nullptr);
    EXPECT_EQ(second.renderer->videoWidth, 640);
    EXPECT_EQ(g_szChannelFile[1], "C:\\~QCAPTURE1.CAP");
    EXPECT_EQ(second.Run(), S_OK);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(testcameras::BusyHolders(), 1);
    // The first channel streams on.
    const long before = first->renderer->FramesWritten();
    EXPECT_TRUE(WaitUntil([&] { return first->renderer->FramesWritten() > before; }, 10.0));
    EXPECT_TRUE(Near(Middle(*firstTexture), 0xc020c0));

    first.reset();
    EXPECT_EQ(testcameras::BusyHolders(), 0);
    GraphBuilder again(1);
    ASSERT_EQ(BuildCapture(again, testcameras::kBusy, 1), S_OK);
    EXPECT_TRUE(again.Capture()->previewing);
    EXPECT_EQ(Boxes().size(), 1u);
}

// A device that stops with an error while streaming leaves its last picture in the texture.
TEST_F(CaptureTest, DeviceFailingWhileStreamingKeepsTheLastFrame) {
    GraphBuilder graph(3);
    ASSERT_EQ(BuildCapture(graph, testcameras::kFailing, 3), S_OK);
    ASSERT_TRUE(graph.Capture()->previewing);
    MemoryTexture* texture = Texture(graph);
    ASSERT_EQ(graph.Run(), S_OK);
    EXPECT_TRUE(WaitUntil([&] { return testcameras::StreamingFailures() > 0; }, 10.0));
    EXPECT_TRUE(WaitUntil([&] { return graph.CheckEvent() == 0; }, 5.0));
    EXPECT_TRUE(Near(Middle(*texture), 0x20c0c0)) << std::hex << Middle(*texture);
    EXPECT_NE(graph.renderer, nullptr);
    EXPECT_EQ(g_szChannelFile[3], "C:\\~QCAPTURE3.CAP");
    EXPECT_EQ(graph.Pause(), S_OK);
    EXPECT_EQ(graph.Run(), S_OK);
}

// Built, played and released again and again, as a looping playlist or the panel does it.
TEST_F(CaptureTest, PlayingCaptureChannelIsReleasedAndRebuiltAHundredTimes) {
    for (int i = 0; i < 100; ++i) {
        GraphBuilder graph(0);
        ASSERT_EQ(BuildCapture(graph, testcameras::kRange), S_OK) << i;
        ASSERT_TRUE(graph.Capture()->previewing) << i;
        Texture(graph);
        ASSERT_EQ(graph.Run(), S_OK) << i;
        graph.ReleaseGraph();
        EXPECT_EQ(graph.renderer, nullptr);
        owned_.clear();
    }
    EXPECT_TRUE(Boxes().empty());
}

int Children(GstElement* bin) {
    return static_cast<int>(GST_BIN_NUMCHILDREN(GST_BIN(bin)));
}

// The operations on their own, on a channel pipeline with its renderer: the branch is taken down
// from a streaming pipeline without an error, the device's element leaves with its release, and
// choosing the device again builds and starts it anew.
TEST_F(CaptureTest, TearDownStopsTheStreamingPipelineFirst) {
    std::unique_ptr<media::ChannelPipeline> pipeline = media::ChannelPipeline::Create(0);
    media::GstPtr<GstElement> rendererElement;
    media::CTextureRenderer* renderer = nullptr;
    ASSERT_EQ(media::CTextureRenderer::Create(lock_, false, &rendererElement, &renderer), S_OK);
    ASSERT_EQ(pipeline->AddRenderer(rendererElement.get()), S_OK);
    GstElement* bin = pipeline->Element();
    media::GstPtr<GstBus> bus(gst_element_get_bus(bin));
    for (int round = 0; round < 2; ++round) {
        media::CaptureSource capture;
        capture.graph = pipeline.get();
        capture.SelectDevice(testcameras::kRange);
        ASSERT_TRUE(capture.BuildPreview());
        EXPECT_EQ(Children(bin), 4); // device, its format filter, converter, renderer
        ASSERT_TRUE(capture.StartPreview());
        capture.ChooseDevice(capture.selectedDevice.get());
        EXPECT_FALSE(capture.previewing);
        ASSERT_TRUE(capture.BuildPreview());
        ASSERT_TRUE(capture.StartPreview()) << round;
        capture.TearDownGraph();
        GstState state = GST_STATE_VOID_PENDING;
        gst_element_get_state(bin, &state, nullptr, 0);
        EXPECT_LE(state, GST_STATE_READY);
        EXPECT_FALSE(capture.previewBuilt);
        EXPECT_EQ(Children(bin), 3);
        EXPECT_EQ(media::GstMessagePtr(gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR)),
                  nullptr);
        capture.FreeCaptureFilter();
        EXPECT_EQ(Children(bin), 2);
    }
    EXPECT_TRUE(Boxes().empty());
    pipeline->SetState(GST_STATE_NULL);
}

} // namespace
