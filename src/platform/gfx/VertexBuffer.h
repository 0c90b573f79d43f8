// A vertex buffer the caller fills through Lock/Unlock: CPU copy plus GL buffer, the GL buffer
// refreshed at Unlock. Window thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/GlObject.h"
#include "platform/gfx/Types.h"
#include "platform/result.h"

namespace gfx {

class Device;

class VertexBuffer {
public:
    static HRESULT Create(Device& device, unsigned lengthBytes, Usage usage,
                          std::unique_ptr<VertexBuffer>* out);
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // sizeBytes 0 locks from offset to the end.
    HRESULT Lock(unsigned offsetBytes, unsigned sizeBytes, void** out, unsigned flags);
    HRESULT Unlock();
    unsigned Length() const { return length_; }

    void OnLostDevice();
    HRESULT OnResetDevice();
    GLuint GlName() const { return buffer_.get(); }

private:
    VertexBuffer(unsigned lengthBytes, Usage usage);
    HRESULT CreateGlObjects();

    const unsigned length_;
    const Usage usage_;
    std::unique_ptr<std::uint8_t[]> memory_;
    GlBuffer buffer_;
    bool locked_ = false;
    unsigned lockOffset_ = 0;
    unsigned lockSize_ = 0;
};

} // namespace gfx
