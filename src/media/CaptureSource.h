// A capture channel's device: lists the video capture devices, puts the chosen device's element
// into the channel's pipeline, connects its stream (raw, or MJPEG and DV through a decoder) to the
// renderer's converter at the preview frame rate, and runs it. The pipeline keeps the renderer and
// its converter; this object owns only the device's branch in front of them.
//
// Threads: window thread only, inside the graph builder's build and release of the channel.
#pragma once

#include <array>
#include <string>

#include <gst/gst.h>

#include "media/GstHandle.h"

namespace media {

class ChannelPipeline;
struct StreamRoute;

// Positions from here on are counted but cannot be chosen.
constexpr int kMaxCaptureDevices = 10;
// How long a device may take to stream its first frame before it counts as unavailable.
constexpr GstClockTime kCaptureStartTimeout = 3 * GST_SECOND;

class CaptureSource {
public:
    CaptureSource() = default;
    ~CaptureSource();
    CaptureSource(const CaptureSource&) = delete;
    CaptureSource& operator=(const CaptureSource&) = delete;

    void SelectDevice(int position);
    void ListDevices();
    void ChooseDevice(GstDevice* device);
    bool InitCaptureFilter();
    bool BuildPreview();
    bool StartPreview();
    bool StopPreview();
    void TearDownGraph();
    void FreeCaptureFilter();

    ChannelPipeline* graph = nullptr; // the channel's pipeline (not owned)
    // The devices in the monitor's order; an entry stays empty for a device without a name.
    std::array<GstPtr<GstDevice>, kMaxCaptureDevices> videoDevices;
    int deviceCount = 0;
    bool devicesListed = false;
    GstPtr<GstDevice> selectedDevice;
    GstPtr<GstElement> captureFilter; // the device's element, in the pipeline
    std::string deviceName;           // its display name, also its element's name
    GstCapsPtr streamConfig;          // what the device says it offers; null when it says nothing
    bool previewBuilt = false;
    bool previewing = false;
    double frameRate = 14.99;
    bool useFrameRate = true;

private:
    bool LinkBranch(const StreamRoute& route);
    void ApplyFrameRate();
    void RemoveDownstream(GstElement* element);

    GstElement* formatFilter_ = nullptr; // the capsfilter behind the device (owned by the pipeline)
    const StreamRoute* route_ = nullptr; // how the branch takes the device's stream
};

// What a capture channel without a picture shows: black, 640 x 480, one frame a second and no
// end (a capture channel never reaches the end of its media). Floating; null when an element is
// missing.
GstElement* MakeNoPicture();

} // namespace media
