// Dialogs that block the frame loop: while one runs, window events go only to it, the last frame
// stays on screen with the dialog drawn over it, and no frame move, frame render or posted task
// runs. Closing the window (or an ending signal) cancels the dialog and then ends the main loop.
// A dialog may also wait on a descriptor (an external chooser's pipe): the loop keeps the window
// drawn and answering while it waits. Window thread only.
#pragma once

#include <functional>

#include "platform/framework/Message.h"

namespace gfx {
class Device;
}

namespace framework {

class ModalDialog {
public:
    virtual ~ModalDialog() = default;
    // True once the dialog has its answer: the loop returns.
    virtual bool Done() const = 0;
    // The window is closing: the dialog ends without an answer.
    virtual void Cancel() = 0;
    virtual void MsgProc(const Message& /*message*/) {}
    // Over the last frame, between the device's BeginScene and EndScene.
    virtual void Render(gfx::Device& /*device*/) {}
    // A descriptor whose readability (or end) the loop waits for besides events; -1 for none.
    virtual int WaitFd() const { return -1; }
    // WaitFd is readable or ended; also called once a round while waiting so the dialog can look
    // at what it waits for.
    virtual void OnWake() {}
};

// Runs the dialog until Done. Without a window and device (or once the main loop was asked to
// end) the dialog is cancelled at once. True when the dialog ended by itself, false when it was
// cancelled because the window closed.
bool RunModal(ModalDialog& dialog);
// True while a modal dialog runs.
bool IsModalRunning();

// For tests: called after every frame the modal loop draws, before it is shown, with the
// device whose back buffer holds it. Null removes it.
using ModalFrameObserver = std::function<void(gfx::Device& device)>;
void SetModalFrameObserver(ModalFrameObserver observer);

} // namespace framework
