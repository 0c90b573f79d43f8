// The frame a modal dialog is drawn over: a copy of the window's last frame, taken once when the
// dialog opens (the frame loop is not running to draw another) and copied back under the dialog
// every round. Window thread, GL context current.
#pragma once

#include "platform/gfx/GlObject.h"

namespace gfx {
class Device;
}

namespace framework {

class ModalBackdrop {
public:
    // shown: the last frame was already presented (it is read from the front buffer where the
    // window has one), else it still waits in the back buffer.
    void Capture(gfx::Device& device, bool shown);
    // Into the device's back buffer; black when nothing could be copied.
    void Draw(gfx::Device& device) const;

private:
    gfx::GlTexture texture_;
    gfx::GlFramebuffer framebuffer_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace framework
