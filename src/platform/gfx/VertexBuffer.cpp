// Vertex buffers: a CPU copy the caller writes, pushed into the GL buffer on unlock.
#include "platform/gfx/VertexBuffer.h"

#include "platform/gfx/Device.h"

namespace gfx {

// Keeps a zero-filled CPU copy as the lasting content and a GL buffer that can be dropped and
// rebuilt from it. Lock hands out a pointer into the copy and records the range; Unlock sends just
// that range to GL. OnLostDevice frees only the GL buffer, so data written meanwhile stays in the
// copy until OnResetDevice uploads it whole.
VertexBuffer::VertexBuffer(unsigned lengthBytes, Usage usage)
    : length_(lengthBytes), usage_(usage), memory_(std::make_unique<std::uint8_t[]>(lengthBytes)) {}

HRESULT VertexBuffer::Create(Device& device, unsigned lengthBytes, Usage usage,
                             std::unique_ptr<VertexBuffer>* out) {
    if (out == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Emptied before the other checks, so a failed call does not leave an earlier buffer in *out.
    out->reset();
    if (lengthBytes == 0 || usage == Usage::RenderTarget) {
        return D3DERR_INVALIDCALL;
    }
    if (device.IsLost()) {
        return D3DERR_DEVICELOST;
    }
    std::unique_ptr<VertexBuffer> buffer(new VertexBuffer(lengthBytes, usage));
    const HRESULT hr = buffer->CreateGlObjects();
    if (SUCCEEDED(hr)) {
        *out = std::move(buffer);
    }
    return hr;
}

HRESULT VertexBuffer::CreateGlObjects() {
    // A repeated reset ends here and keeps the existing GL buffer.
    if (buffer_) {
        return S_OK;
    }
    GLuint name = 0;
    glGenBuffers(1, &name);
    buffer_.reset(name);
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, length_, memory_.get(),
                 usage_ == Usage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return S_OK;
}

HRESULT VertexBuffer::Lock(unsigned offsetBytes, unsigned sizeBytes, void** out, unsigned) {
    if (out == nullptr || locked_ || offsetBytes >= length_) {
        return D3DERR_INVALIDCALL;
    }
    if (sizeBytes == 0) {
        sizeBytes = length_ - offsetBytes;
    }
    // Subtracting cannot wrap, since the offset is already known to be below length_, while offset
    // plus size could overflow. With length 100 and offset 60, sizes up to 40 pass.
    if (sizeBytes > length_ - offsetBytes) {
        return D3DERR_INVALIDCALL;
    }
    locked_ = true;
    lockOffset_ = offsetBytes;
    lockSize_ = sizeBytes;
    *out = memory_.get() + offsetBytes;
    return S_OK;
}

HRESULT VertexBuffer::Unlock() {
    if (!locked_) {
        return D3DERR_INVALIDCALL;
    }
    locked_ = false;
    if (!buffer_) {
        return S_OK; // lost: the copy goes up at reset
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    glBufferSubData(GL_ARRAY_BUFFER, lockOffset_, lockSize_, memory_.get() + lockOffset_);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return S_OK;
}

void VertexBuffer::OnLostDevice() {
    buffer_.reset();
}

HRESULT VertexBuffer::OnResetDevice() {
    return CreateGlObjects();
}

} // namespace gfx
