// The modal loop: its own round of events, drawing and waiting, in place of the main loop's
// until the dialog has its answer. The main loop's frame, tasks and statistics stand still.
#include "platform/framework/ModalLoop.h"

#include <poll.h>

#include <SDL2/SDL.h>

#include "platform/framework/EventTranslation.h"
#include "platform/framework/FrameworkState.h"
#include "platform/framework/ModalBackdrop.h"
#include "platform/os/ShutdownSignals.h"

namespace framework {

namespace {

// A round waits at most this long, so a dialog that looks at a child process sees its end soon.
constexpr int kRoundMs = 16;

bool g_modalRunning = false;
ModalFrameObserver g_observer;

// False once the window is closing: the ending signal, the close box, the session's end. Events
// after the one that ended the dialog stay queued for the main loop.
bool DeliverEvents(ModalDialog& dialog) {
    auto& s = detail::GetState();
    if (os::ShutdownRequested())
        return false;
    SDL_Event event;
    Message message;
    bool open = true;
    while (open && !dialog.Done() && SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            open = false;
        } else if (!IsForOtherWindow(event, s.window.Id()) && TranslateEvent(event, message)) {
            if (message.type == MessageType::Close) {
                open = false;
            } else if (message.type == MessageType::Size) {
                // The device follows once the dialog has gone.
                s.resetPending = true;
                s.lastChangeTime = detail::ClockNow();
            } else {
                dialog.MsgProc(message);
            }
        }
        if (event.type == SDL_TEXTEDITING_EXT)
            SDL_free(event.editExt.text);
    }
    return open;
}

void DrawRound(ModalDialog& dialog, const ModalBackdrop& backdrop) {
    auto& s = detail::GetState();
    gfx::Device& device = *s.device;
    backdrop.Draw(device);
    if (SUCCEEDED(device.BeginScene())) {
        dialog.Render(device);
        device.EndScene();
    }
    if (g_observer)
        g_observer(device);
    s.window.Swap();
}

void Wait(const ModalDialog& dialog) {
    const int fd = dialog.WaitFd();
    if (fd >= 0) {
        pollfd ready{fd, POLLIN, 0};
        ::poll(&ready, 1, kRoundMs);
    } else {
        SDL_WaitEventTimeout(nullptr, kRoundMs);
    }
}

} // namespace

bool RunModal(ModalDialog& dialog) {
    auto& s = detail::GetState();
    if (g_modalRunning || s.quit || !s.device || s.device->IsLost() || !s.window.Get()) {
        dialog.Cancel();
        return false;
    }
    g_modalRunning = true;
    // Without a frame waiting there is nothing to keep: the dialog is drawn over black.
    ModalBackdrop backdrop;
    if (s.framePending)
        backdrop.Capture(*s.device);
    s.framePending = false;
    bool open = true;
    while (!dialog.Done()) {
        open = DeliverEvents(dialog);
        if (!open) {
            dialog.Cancel();
            s.quit = true;
            break;
        }
        if (dialog.Done())
            break;
        DrawRound(dialog, backdrop);
        Wait(dialog);
        dialog.OnWake();
    }
    g_modalRunning = false;
    return open;
}

bool IsModalRunning() {
    return g_modalRunning;
}

void SetModalFrameObserver(ModalFrameObserver observer) {
    g_observer = std::move(observer);
}

} // namespace framework
