// The frame a modal dialog is drawn over: a copy of the window's last frame, taken once when the
// dialog opens (the frame loop is not running to draw another) and copied back under the dialog
// every round. The main loop shows a frame only after the events that followed it were handled,
// so a dialog opened by one of them finds that frame still in the back buffer, whatever the
// driver does to a back buffer once it is shown. Window thread, GL context current.
#pragma once

#include "platform/gfx/GlObject.h"

namespace gfx {
class Device;
}

namespace framework {

class ModalBackdrop {
public:
    // From the back buffer, which holds the last frame drawn and not yet shown.
    void Capture(gfx::Device& device);
    // Into the device's back buffer; black when nothing could be copied.
    void Draw(gfx::Device& device) const;

private:
    gfx::GlTexture texture_;
    gfx::GlFramebuffer framebuffer_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace framework
