// Cameras for the tests, without a camera: a GStreamer device provider of our own (rank primary,
// class "Video/Source") whose devices are videotestsrc pictures behind the caps a real device
// lists, so the real listing and capture path runs. Registered in process by the tests, or
// loaded by the player from the test plugin module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gst/gst.h>

namespace testcameras {

enum class Behaviour {
    Plain,
    Busy,                // fails to start with the resource-busy error while another instance runs
    FailsWhileStreaming, // its source errors after a few frames
    StampsFrames,        // writes its frame counter into its pixels (FrameStamp)
};

struct Camera {
    const char* name;  // null: a device without a display name
    std::string caps;  // what the device lists, and all its element produces
    std::uint32_t rgb; // the colour of its picture, 0xRRGGBB
    Behaviour behaviour = Behaviour::Plain;
};

// The standard set, in position order: a rate range, discrete {30/1, 15/1}, 30/1 only, MJPEG only,
// one without a name, a busy one, one that fails while streaming.
std::vector<Camera> StandardCameras();
// Positions of the standard set.
enum Standard { kRange, kDiscrete, kThirtyOnly, kMjpeg, kUnnamed, kBusy, kFailing };

// The devices the provider lists from its next probe on (the standard set until changed).
void Offer(std::vector<Camera> cameras);
// Registers the provider in this process (idempotent); false when GStreamer refuses it.
bool Register();
// Registers the provider for a plugin being loaded.
bool RegisterIn(GstPlugin* plugin);

// Instances of the busy camera that are streaming now.
int BusyHolders();
// Errors the failing cameras have raised while streaming.
int StreamingFailures();

// The frame counter a StampsFrames camera writes: 16 blocks across the picture, each black or
// white, the most significant bit first. The reader takes the same blocks from an RGB picture.
void WriteFrameStamp(std::uint8_t* bgrx, int width, int height, int stride, std::uint32_t count);
bool ReadFrameStamp(const std::uint8_t* rgb, int width, int height, int stride, int pixelBytes,
                    std::uint32_t* count);
// Frames a StampsFrames camera has produced so far (any thread).
std::uint32_t FramesStamped();

} // namespace testcameras
