// A blit each way: the copy keeps the back buffer's own row order, so nothing is turned over.
#include "platform/framework/ModalBackdrop.h"

#include <epoxy/gl.h>

#include "platform/gfx/Device.h"

namespace framework {

namespace {

// Binds the device's back buffer as the framebuffer and gives its GL name; false when the device
// has none (lost).
bool BindBackBuffer(gfx::Device& device, GLuint& name, bool& window) {
    gfx::Surface* back = nullptr;
    if (FAILED(device.GetBackBuffer(&back)) || back == nullptr || FAILED(back->BindFramebuffer()))
        return false;
    // The surface only binds itself, so its GL name is read back from the binding just made;
    // callers need it to bind read and draw separately.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    name = static_cast<GLuint>(bound);
    window = back->IsWindow();
    return true;
}

} // namespace

void ModalBackdrop::Capture(gfx::Device& device) {
    // Zero marks "no copy". It is set first, so every early return below and a failed blit leave
    // Draw with plain black instead of an older frame.
    width_ = height_ = 0;
    gfx::Surface* back = nullptr;
    GLuint source = 0;
    bool window = true;
    if (FAILED(device.GetBackBuffer(&back)) || back == nullptr ||
        !BindBackBuffer(device, source, window))
        return;
    const int width = back->Width(), height = back->Height();
    // Old errors are drained here, so the check at the end judges only the calls of this copy.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The window's own framebuffer names its colour buffer GL_BACK, while a framebuffer object has
    // attachments.
    const GLenum readBuffer = window ? GL_BACK : GL_COLOR_ATTACHMENT0;
    GLuint name = 0;
    glGenTextures(1, &name);
    texture_.reset(name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &name);
    framebuffer_.reset(name);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_.get(),
                           0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glReadBuffer(readBuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glReadBuffer(window ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The size is stored only after an error-free blit, since Draw takes a positive width as proof
    // of a usable copy.
    if (glGetError() == GL_NO_ERROR) {
        width_ = width;
        height_ = height;
    }
}

void ModalBackdrop::Draw(gfx::Device& device) const {
    GLuint target = 0;
    bool window = true;
    if (!BindBackBuffer(device, target, window))
        return;
    // A scissor or colour mask left over from earlier drawing would restrict the clear, and the
    // scissor would cut the blit too.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The copy goes back at its captured size, unscaled. If the back buffer has grown since, the
    // area beyond it stays black from the clear.
    if (width_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace framework
