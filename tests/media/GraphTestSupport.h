// Shared setup for the graph tests: unattended message boxes, default files pointing at the
// generated media, a channel lock, and bounded waits on a graph's real events.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "MediaFixtures.h"
#include "app/Paths.h"
#include "media/GraphBuilder.h"
#include "media/MediaSettings.h"
#include "platform/os/MessageBox.h"

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        const MediaFixtures& m = Media();
        for (int i = 0; i < 4; ++i) {
            g_szDefaultFile[i] = m.defaults[i];
            g_szChannelFile[i] = "";
        }
        os::SetUnattendedBoxes(true);
        os::ClearRecordedBoxes();
        os::ClearRecordedNotices();
        media::SetAudioSinkElement("");
        media::SetPrerollTimeoutMs(10000);
    }
    void TearDown() override { os::ClearRecordedBoxes(); }

    // Builds `path` on `channel` as the engine does: the channel's current path first.
    HRESULT Build(media::GraphBuilder& graph, const std::string& path, int channel = 0) {
        g_szChannelFile[channel] = path;
        return graph.BuildGraph(path, lock_, channel);
    }

    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const os::BoxRecord& box : os::RecordedBoxes())
            texts.push_back(box.text);
        return texts;
    }

    // Polls CheckEvent until it answers `wanted`, for at most `seconds` of real time.
    static bool WaitForEvent(media::GraphBuilder& graph, int wanted, double seconds);

    std::mutex lock_;
};

inline bool GraphTest::WaitForEvent(media::GraphBuilder& graph, int wanted, double seconds) {
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * 1e6);
    while (g_get_monotonic_time() < deadline) {
        const int answer = graph.CheckEvent();
        if (answer == wanted)
            return true;
        if (answer == 0)
            g_usleep(5000);
    }
    return false;
}
