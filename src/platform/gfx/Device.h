// The graphics device over one OpenGL 3.3 core context: clear, scene begin/end, render target and
// depth-stencil, textures per sampler, stream source and vertex layout, render and sampler states,
// draw. It keeps Direct3D 9's state model (state is set on the device and applied when drawing) and
// hides where GL differs (see D3dConventions.h). The whole state is applied at every draw, so code
// that draws with GL directly (TextSprite) leaves the device's state as it found it. Window thread
// only, on the context that was current when it was made.
#pragma once

#include <array>
#include <memory>

#include "platform/gfx/Caps.h"
#include "platform/gfx/GlObject.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/Types.h"
#include "platform/result.h"

namespace gfx {

class Texture;
class VertexBuffer;

class Device {
public:
    static constexpr int kMaxSamplers = 16;

    // On the current GL context; the back buffer is the default framebuffer of that size.
    static HRESULT Create(int backBufferWidth, int backBufferHeight, std::unique_ptr<Device>* out);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const Caps& GetCaps() const { return caps_; }

    // Life cycle: lost gives back the device's own GL objects; reset takes the new back-buffer
    // size and restores Direct3D's default states. Repeating either is harmless.
    void OnLostDevice();
    HRESULT OnResetDevice(int backBufferWidth, int backBufferHeight);
    bool IsLost() const { return lost_; }

    HRESULT Clear(unsigned flags, Color color, float z, unsigned stencil);
    HRESULT BeginScene();
    // The window's framebuffer then holds the frame, ready for the swap.
    HRESULT EndScene();

    // Surfaces returned are owned by the device or their texture (no reference counting).
    HRESULT GetBackBuffer(Surface** out);
    HRESULT GetRenderTarget(int index, Surface** out);
    HRESULT SetRenderTarget(int index, Surface* surface);
    HRESULT GetDepthStencilSurface(Surface** out);
    HRESULT SetDepthStencilSurface(Surface* surface); // null: no depth test, no depth writes

    HRESULT SetTexture(int sampler, Texture* texture);
    Texture* GetTexture(int sampler) const;
    HRESULT SetSamplerState(int sampler, SamplerState state, unsigned value);
    unsigned GetSamplerState(int sampler, SamplerState state) const; // 0 for a bad sampler
    HRESULT SetRenderState(RenderState state, unsigned value);
    unsigned GetRenderState(RenderState state) const;

    HRESULT SetStreamSource(int stream, VertexBuffer* buffer, unsigned offsetBytes,
                            unsigned strideBytes);
    HRESULT SetFVF(unsigned fvf);
    unsigned GetFVF() const { return fvf_; }
    HRESULT DrawPrimitive(PrimitiveType type, unsigned startVertex, unsigned primitiveCount);

    // For code that draws with GL directly (TextSprite): binds render target 0 and its viewport.
    HRESULT BindRenderTarget(int* width, int* height);

    // The GL program the next draws use (Effect sets it); 0 for none.
    void SetProgram(GLuint program, GLint conventionsLocation);

    // Reads a surface (render-target texture level or back buffer) as B, G, R, A bytes, top row
    // first, pitch bytes apart (a multiple of 4).
    HRESULT ReadSurface(Surface* surface, void* bgra, int pitch);

private:
    explicit Device(const Caps& caps, int width, int height);
    HRESULT CreateGlObjects();
    HRESULT CreateBackBuffer();
    void SetDefaultStates();
    HRESULT BindTarget();
    HRESULT ApplyVertexLayout();
    void ApplyTextures();
    void ApplySampler(int sampler);
    void ApplyRenderStates();

    struct SamplerSettings {
        unsigned addressU = TADDRESS_WRAP;
        unsigned addressV = TADDRESS_WRAP;
        unsigned magFilter = TEXF_POINT;
        unsigned minFilter = TEXF_POINT;
        unsigned mipFilter = TEXF_NONE;
    };
    struct RenderStates {
        unsigned zEnable = 1;
        unsigned fillMode = FILL_SOLID;
        unsigned zWriteEnable = 1;
        unsigned srcBlend = BLEND_ONE;
        unsigned destBlend = BLEND_ZERO;
        unsigned cullMode = CULL_CCW;
        unsigned zFunc = CMP_LESSEQUAL;
        unsigned alphaBlendEnable = 0;
        unsigned lighting = 1;
    };

    Caps caps_;
    const bool drawIntoWindow_; // the back buffer is the window's framebuffer (D3dConventions.h)
    bool lost_ = false;
    bool inScene_ = false;
    Surface backBuffer_;
    Surface depthStencil_;
    Surface* renderTarget_ = &backBuffer_;
    Surface* depthSurface_ = &depthStencil_;
    std::array<Texture*, kMaxSamplers> textures_{};
    std::array<SamplerSettings, kMaxSamplers> samplers_{};
    std::array<GlSampler, kMaxSamplers> glSamplers_{};
    RenderStates states_;
    VertexBuffer* stream_ = nullptr;
    unsigned streamOffset_ = 0;
    unsigned streamStride_ = 0;
    unsigned fvf_ = 0;
    GlVertexArray vertexArray_;
    GlTexture backColour_;
    GlRenderbuffer backDepth_;
    GlFramebuffer backFramebuffer_;
    GLuint program_ = 0;
    GLint conventionsLocation_ = -1;
};

} // namespace gfx
