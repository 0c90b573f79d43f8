// The main loop: window messages, posted tasks, a settled window change (lost -> reset), the
// wait under the frame cap, then frame move, frame render and present; at the end the screenshot
// and the summary line, then lost -> destroyed. No heap allocation per frame happens here.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <SDL2/SDL.h>

#include "platform/framework/EventTranslation.h"
#include "platform/framework/FrameworkState.h"
#include "platform/os/ServiceNotify.h"
#include "platform/os/ShutdownSignals.h"

namespace framework {
namespace detail {
namespace {

// A drag-resize sends many sizes; the device is reset once none came for this long.
constexpr double kResizeSettleSeconds = 0.25;

// A full-screen switch resets at the next frame; sizes wait until the drag has settled (the
// sizes a switch itself causes do not delay it).
void MarkWindowChanged(bool immediately) {
    auto& s = GetState();
    s.resetPending = true;
    s.resetNow = s.resetNow || immediately;
    s.lastChangeTime = ClockNow();
}

bool WindowChangeDue() {
    const auto& s = GetState();
    return s.resetPending && (s.resetNow || ClockNow() - s.lastChangeTime >= kResizeSettleSeconds);
}

void Dispatch(const Message& m);

// Esc asks as the close box does: the message callback sees a close message first.
void CloseByMessage() {
    Message close;
    close.type = MessageType::Close;
    Dispatch(close);
}

// The framework's own handling after the message callback left it alone.
void DefaultHandling(const Message& m) {
    auto& s = GetState();
    switch (m.type) {
    case MessageType::Close:
        s.quit = true;
        break;
    case MessageType::Size:
        MarkWindowChanged(false);
        break;
    case MessageType::KeyDown:
    case MessageType::KeyUp:
        if (Callbacks().keyboard)
            Callbacks().keyboard(m.key, m.type == MessageType::KeyDown, m.altDown);
        if (m.type != MessageType::KeyDown || m.repeat)
            break;
        if (m.key == vk::Escape && s.handleDefaultHotkeys)
            CloseByMessage();
        else if (m.key == vk::Return && m.altDown && s.handleAltEnter)
            ToggleFullScreen();
        break;
    default:
        break;
    }
}

void Dispatch(const Message& m) {
    bool noFurtherProcessing = false;
    if (Callbacks().msgProc)
        Callbacks().msgProc(m, noFurtherProcessing);
    if (!noFurtherProcessing)
        DefaultHandling(m);
}

// The session ending, or a signal asking the player to end: one close message, and no callback
// can refuse it.
void EndSession() {
    auto& s = GetState();
    if (!s.quit) {
        Message message;
        message.type = MessageType::Close;
        Dispatch(message);
    }
    s.quit = true;
}

void PumpEvents() {
    auto& s = GetState();
    if (os::ShutdownRequested())
        EndSession();
    SDL_Event event;
    Message message;
    while (SDL_PollEvent(&event)) {
        // SDL also sends this after the close box of the last window.
        if (event.type == SDL_QUIT) {
            EndSession();
            continue;
        }
        // Events of a window that was replaced (offscreen resize) are stale.
        if (!IsForOtherWindow(event, s.window.Id()) && TranslateEvent(event, message))
            Dispatch(message);
        // A long composition comes in text of its own that the receiver frees.
        if (event.type == SDL_TEXTEDITING_EXT)
            SDL_free(event.editExt.text);
    }
}

// Shows the frame drawn last, once the events and tasks after it were handled: a modal dialog one
// of them opens finds it still in the back buffer (ModalBackdrop.h), and when they end a run with
// --screenshot it is the last frame, the only one read back.
void PresentFrame() {
    auto& s = GetState();
    if (!s.framePending)
        return;
    s.framePending = false;
    if (s.quit && !s.options.screenshot.empty())
        s.screenshot.Capture(s.backBuffer.width, s.backBuffer.height);
    s.window.Swap();
}

// --screenshot-frames: FILE.png's frame n goes to FILE-n.png as soon as it is drawn.
void WriteFrameScreenshot(long frame) {
    auto& s = GetState();
    const auto& frames = s.options.screenshotFrames;
    if (std::find(frames.begin(), frames.end(), frame) == frames.end())
        return;
    std::string path = s.options.screenshot;
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    const std::size_t stem =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
    path.insert(stem, "-" + std::to_string(frame));
    Screenshot shot;
    shot.Capture(s.backBuffer.width, s.backBuffer.height);
    std::string error;
    if (!shot.WritePng(path, error)) {
        if (s.exitCode == 0)
            s.exitCode = kExitScreenshot;
        std::fprintf(stderr, "lumivex: %s\n", error.c_str());
    }
}

// For the watchdog's tests only: LUMIVEX_TEST_STALL_AFTER_FRAMES=N stops the frame loop after N
// frames as a frozen one would stop (no frames, no watchdog pings), until a shutdown signal ends
// the wait, so the test's player still ends cleanly.
void StallWhenTestsAskIt() {
    static const long stallAfter = [] {
        const char* frames = std::getenv("LUMIVEX_TEST_STALL_AFTER_FRAMES");
        return frames != nullptr ? std::atol(frames) : 0L;
    }();
    if (stallAfter <= 0 || GetState().stats.Frames() != stallAfter)
        return;
    // Said, so a test tells this stall from a frame that is merely slow.
    os::NotifyServiceStatus("the frame loop stalls for a test");
    while (!os::ShutdownRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void RunFrame() {
    auto& s = GetState();
    const double now = ClockNow() - s.startTime;
    s.elapsedTime = s.stats.Frames() == 0 ? 0.0f : static_cast<float>(now - s.time);
    s.time = now;
    if (Callbacks().frameMove)
        Callbacks().frameMove(*s.device, s.time, s.elapsedTime);
    if (Callbacks().frameRender)
        Callbacks().frameRender(*s.device, s.time, s.elapsedTime);
    WriteFrameScreenshot(s.stats.Frames());
    if (s.options.frames && s.stats.Frames() + 1 >= *s.options.frames)
        s.quit = true;
    s.framePending = true;
    if (s.quit)
        PresentFrame();
    s.stats.OnFrame(ClockNow() - s.startTime, s.backBuffer.width, s.backBuffer.height,
                    s.settings.vsync);
    // The real clock, not the framework's: what the service manager waits on is real time.
    os::NotifyServiceAlive(std::chrono::steady_clock::now());
    StallWhenTestsAskIt();
}

// After a start that failed, or a run ended before its first frame, there is no picture to
// write and nothing to sum up: both stay silent.
void WriteScreenshot() {
    auto& s = GetState();
    if (s.options.screenshot.empty() || s.stats.Frames() == 0)
        return;
    std::string error;
    if (!s.screenshot.WritePng(s.options.screenshot, error)) {
        if (s.exitCode == 0)
            s.exitCode = kExitScreenshot;
        std::fprintf(stderr, "lumivex: %s\n", error.c_str());
    }
}

std::function<std::string()>& SummarySuffix() {
    static std::function<std::string()> suffix;
    return suffix;
}

// The rate of the frames themselves: writing the screenshot comes after the loop's time.
void PrintSummary(double seconds) {
    const auto& s = GetState();
    if (!s.options.frames || s.stats.Frames() == 0)
        return;
    const long frames = s.stats.Frames();
    const std::string suffix = SummarySuffix() ? " " + SummarySuffix()() : std::string();
    std::printf("frames=%ld seconds=%.3f fps=%.2f%s\n", frames, seconds,
                seconds > 0 ? frames / seconds : 0.0, suffix.c_str());
    std::fflush(stdout);
}

void Shutdown() {
    auto& s = GetState();
    LoseDeviceObjects();
    DestroyDeviceObjects();
    Tasks().Close();
    s.window.Destroy();
    s.videoStarted = false;
}

} // namespace
} // namespace detail

bool PostClose() {
    return detail::Tasks().Post(detail::CloseByMessage);
}

void SetSummarySuffix(std::function<std::string()> suffix) {
    detail::SummarySuffix() = std::move(suffix);
}

using namespace detail;

HRESULT ToggleFullScreen() {
    auto& s = GetState();
    if (!s.window.Get())
        return E_UNEXPECTED;
    const bool toFullScreen = !s.window.IsFullScreen();
    if (toFullScreen)
        s.window.ClientSize(s.windowedWidth, s.windowedHeight);
    if (!s.window.SetFullScreen(toFullScreen))
        return E_FAIL;
    // Back in a window, the window gets the size it had before.
    if (!toFullScreen && s.windowedWidth > 0)
        SDL_SetWindowSize(s.window.Get(), s.windowedWidth, s.windowedHeight);
    ApplyCursorSettings();
    MarkWindowChanged(true);
    return S_OK;
}

// Waits out the rest of the frame's interval under --max-fps (events arriving meanwhile wait for
// the next round, at most one interval).
void PaceFrame() {
    const double wait = GetState().pacer.Delay(ClockNow());
    if (wait > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

int MainLoop() {
    auto& s = GetState();
    const double loopStart = ClockNow();
    while (s.device && !s.quit) {
        PumpEvents();
        Tasks().RunPending();
        PresentFrame();
        if (WindowChangeDue())
            ApplyWindowChange();
        if (s.quit || !s.device)
            break;
        PaceFrame();
        RunFrame();
    }
    const double seconds = ClockNow() - loopStart;
    WriteScreenshot();
    PrintSummary(seconds);
    Shutdown();
    return s.exitCode;
}

} // namespace framework
