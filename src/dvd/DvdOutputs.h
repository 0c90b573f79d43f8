// The navigator's outputs: each pad it adds is linked to a queue and a fake sink (the core has no
// screen or speaker of its own), and the video sink's probe reports what the picture shows, as
// application messages on the graph's bus: the title's elapsed time once a second and the start
// and end of still pictures.
//
// Threads: OnPadAdded and the probe run on GStreamer's streaming threads; branchLock guards
// branches. timeCodeEvents is set on the window thread and read by the probe. Connect, Disconnect
// and RemoveAll run on the window thread, the last two with the graph at NULL.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include <gst/gst.h>

namespace dvd {

// The messages the probe posts (GST_MESSAGE_APPLICATION), with their one field each.
inline constexpr const char* kTimeCodeMessage = "lumivex-dvd-time-code";
inline constexpr const char* kTimeCodeField = "time-code"; // int, packed as below
inline constexpr const char* kStillMessage = "lumivex-dvd-still";
inline constexpr const char* kStillField = "on"; // boolean

// Elapsed time packed as the DVD time code: hours | minutes << 8 | seconds << 16 | frames << 24,
// frames counted at fpsNumerator / fpsDenominator within the second.
int PackTimeCode(GstClockTime elapsed, int fpsNumerator, int fpsDenominator);

class DvdOutputs {
public:
    explicit DvdOutputs(GstElement* graph); // the pipeline the branches join; not owned
    DvdOutputs(const DvdOutputs&) = delete;
    DvdOutputs& operator=(const DvdOutputs&) = delete;

    void Connect(GstElement* navigator);
    void Disconnect(GstElement* navigator);
    // Takes every branch out of the graph; its pads went with the navigator's state change.
    void RemoveAll();

    std::atomic<bool> timeCodeEvents{false};

private:
    static void OnPadAdded(GstElement* navigator, GstPad* pad, gpointer self);
    void AddBranch(GstPad* pad);

    GstElement* graph;
    std::mutex branchLock;
    std::vector<GstElement*> branches; // owned by the graph
};

} // namespace dvd
