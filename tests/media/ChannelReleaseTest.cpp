// Releasing a channel pipeline: bounded, whatever its streaming threads do.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "media/ChannelPipeline.h"

namespace {

using media::ChannelPipeline;
using namespace std::chrono_literals;

// A test source into a sink whose streaming thread, once wedged, stays in its handoff until let
// go: stopping the pipeline then waits for that thread, as it does for a demuxer that kept its
// stream lock.
struct Wedge {
    std::mutex mutex;
    std::condition_variable changed;
    bool wedged = false;
    bool inside = false;
    bool gone = false; // the pipeline was deleted

    void LetGo() {
        std::lock_guard lock(mutex);
        wedged = false;
        changed.notify_all();
    }
    template <typename Predicate> bool WaitFor(Predicate done) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 60s, done);
    }
};

// Streaming thread.
void OnHandoff(GstElement*, GstBuffer*, GstPad*, gpointer data) {
    auto* wedge = static_cast<Wedge*>(data);
    std::unique_lock lock(wedge->mutex);
    wedge->inside = true;
    wedge->changed.notify_all();
    wedge->changed.wait(lock, [wedge] { return !wedge->wedged; });
}

void OnGone(gpointer data, GObject*) {
    auto* wedge = static_cast<Wedge*>(data);
    std::lock_guard lock(wedge->mutex);
    wedge->gone = true;
    wedge->changed.notify_all();
}

std::unique_ptr<ChannelPipeline> Streaming(Wedge& wedge) {
    std::unique_ptr<ChannelPipeline> pipeline = ChannelPipeline::Create(0);
    GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (pipeline == nullptr || source == nullptr || sink == nullptr)
        return nullptr;
    g_object_set(sink, "signal-handoffs", TRUE, "sync", FALSE, nullptr);
    g_signal_connect(sink, "handoff", G_CALLBACK(OnHandoff), &wedge);
    gst_bin_add_many(GST_BIN(pipeline->Element()), source, sink, nullptr);
    if (!gst_element_link(source, sink))
        return nullptr;
    g_object_weak_ref(G_OBJECT(pipeline->Element()), OnGone, &wedge);
    pipeline->SetState(GST_STATE_PLAYING);
    return pipeline;
}

TEST(ChannelRelease, AStreamingPipelineIsDeletedBeforeTheReleaseReturns) {
    Wedge wedge;
    std::unique_ptr<ChannelPipeline> pipeline = Streaming(wedge);
    ASSERT_NE(pipeline, nullptr);
    ASSERT_TRUE(wedge.WaitFor([&wedge] { return wedge.inside; }));
    EXPECT_TRUE(ChannelPipeline::Release(std::move(pipeline), 60s));
    std::lock_guard lock(wedge.mutex);
    EXPECT_TRUE(wedge.gone);
}

// The window thread goes on after the bound; the pipeline is deleted once its stop can end.
TEST(ChannelRelease, APipelineThatCannotStopIsLeftBehindAfterTheBound) {
    Wedge wedge;
    wedge.wedged = true;
    std::unique_ptr<ChannelPipeline> pipeline = Streaming(wedge);
    ASSERT_NE(pipeline, nullptr);
    ASSERT_TRUE(wedge.WaitFor([&wedge] { return wedge.inside; }));
    EXPECT_FALSE(ChannelPipeline::Release(std::move(pipeline), 100ms));
    {
        std::lock_guard lock(wedge.mutex);
        EXPECT_FALSE(wedge.gone);
    }
    wedge.LetGo();
    EXPECT_TRUE(wedge.WaitFor([&wedge] { return wedge.gone; }));
}

} // namespace
