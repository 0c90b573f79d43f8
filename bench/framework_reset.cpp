// How long a device reset takes against one frame, on the player's own device callbacks (fonts,
// text sprite) at 1920 x 1080: every tenth frame the window goes full screen or back, which is a
// new back-buffer size and so lost -> reset. Prints the mean frame time, the mean lost -> reset
// time and their ratio (the goal: a reset within one frame). Usage: bench_framework_reset [frames]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/DeviceCallbacks.h"
#include "platform/framework/Framework.h"
#include "platform/gfx/Device.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

struct Figures {
    double frameSeconds = 0;
    long frames = 0;
    double resetSeconds = 0;
    long resets = 0;
    Clock::time_point lostAt;
    Clock::time_point frameStart;
    bool afterReset = false;
};

} // namespace

int main(int argc, char** argv) {
    namespace fw = framework;
    const long frames = argc > 1 ? std::atol(argv[1]) : 200;
    Figures f;
    fw::SetCallbackDeviceCreated(OnCreateDevice);
    fw::SetCallbackDeviceDestroyed(OnDestroyDevice);
    fw::SetCallbackDeviceLost([&] {
        f.lostAt = Clock::now();
        OnLostDevice();
    });
    fw::SetCallbackDeviceReset([&](gfx::Device& device, const fw::BackBufferDesc& bb) {
        const HRESULT hr = OnResetDevice(device, bb);
        if (f.lostAt != Clock::time_point{}) {
            f.resetSeconds += Seconds(f.lostAt);
            ++f.resets;
            f.afterReset = true;
        }
        return hr;
    });
    fw::SetCallbackFrameMove([&](gfx::Device&, double, float) {
        // A frame that follows a reset carries its cost; it is not counted as a frame.
        if (f.frameStart != Clock::time_point{} && !f.afterReset) {
            f.frameSeconds += Seconds(f.frameStart);
            ++f.frames;
        }
        f.afterReset = false;
        f.frameStart = Clock::now();
        if (fw::GetFrameCount() % 10 == 9)
            fw::ToggleFullScreen();
    });
    fw::SetCallbackFrameRender(OnFrameRender);
    fw::Options options;
    options.headless = true;
    options.frames = frames;
    options.vsync = false;
    if (FAILED(fw::Init(options)) || FAILED(fw::CreateWindow("bench", 0, 0)) ||
        FAILED(fw::CreateDevice(0, true, 1920, 1080, IsDeviceAcceptable, ModifyDeviceSettings)))
        return 1;
    const int code = fw::MainLoop();
    if (code != 0 || f.frames == 0 || f.resets == 0)
        return 1;
    const double frameMs = 1000 * f.frameSeconds / f.frames;
    const double resetMs = 1000 * f.resetSeconds / f.resets;
    std::printf("frame_ms=%.3f reset_ms=%.3f resets=%ld reset_per_frame=%.2f\n", frameMs, resetMs,
                f.resets, resetMs / frameMs);
    return 0;
}
