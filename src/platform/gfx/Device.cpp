// The device: Direct3D 9's state model kept on the side and applied to GL at every draw.
#include "platform/gfx/Device.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/D3dConventions.h"
#include "platform/gfx/ProgramCache.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"

namespace gfx {

namespace {

// Keeps Direct3D 9's render, sampler, stream and target state in members and turns it into GL
// calls when a draw or clear needs it. The setters check and store; DrawPrimitive then binds the
// target, lays out the vertices, sets the program and its conventions, applies states and
// textures, and draws. Create builds the GL objects, OnLostDevice drops them and OnResetDevice
// builds them again, each leaving the default states behind. Draws are accepted only between
// BeginScene and EndScene, and EndScene copies the back buffer to the window where it is not the
// window itself.
GLenum GlBlend(unsigned blend) {
    switch (blend) {
    case BLEND_ZERO:
        return GL_ZERO;
    case BLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    // Direct3D's ONE and values not listed above both end here.
    default:
        return GL_ONE;
    }
}

GLenum GlCompare(unsigned func) {
    switch (func) {
    case CMP_NEVER:
        return GL_NEVER;
    case CMP_LESS:
        return GL_LESS;
    case CMP_EQUAL:
        return GL_EQUAL;
    case CMP_GREATER:
        return GL_GREATER;
    case CMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case CMP_GREATEREQUAL:
        return GL_GEQUAL;
    case CMP_ALWAYS:
        return GL_ALWAYS;
    // Less-or-equal, Direct3D's default depth test, also serves for unlisted values.
    default:
        return GL_LEQUAL;
    }
}

GLint GlAddress(unsigned address) {
    switch (address) {
    case TADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case TADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case TADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    // Wrapping is Direct3D's default, and unlisted values get it too.
    default:
        return GL_REPEAT;
    }
}

// Turns a primitive count into the vertex count glDrawArrays wants: two triangles take 6 vertices
// as a list but 4 as a strip or fan. An unknown type returns false and leaves both outputs alone.
bool VertexCount(PrimitiveType type, unsigned primitives, GLenum* mode, GLsizei* count) {
    const auto n = static_cast<GLsizei>(primitives);
    switch (type) {
    case PrimitiveType::PointList:
        *mode = GL_POINTS;
        *count = n;
        return true;
    case PrimitiveType::LineList:
        *mode = GL_LINES;
        *count = 2 * n;
        return true;
    case PrimitiveType::LineStrip:
        *mode = GL_LINE_STRIP;
        *count = n + 1;
        return true;
    case PrimitiveType::TriangleList:
        *mode = GL_TRIANGLES;
        *count = 3 * n;
        return true;
    case PrimitiveType::TriangleStrip:
        *mode = GL_TRIANGLE_STRIP;
        *count = n + 2;
        return true;
    case PrimitiveType::TriangleFan:
        *mode = GL_TRIANGLE_FAN;
        *count = n + 2;
        return true;
    }
    return false;
}

// The vertex parts ApplyVertexLayout can lay out; SetFVF refuses a format with any other bit. A
// new part needs a change in both places.
constexpr unsigned kKnownFvf = FVF_XYZ | FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1;

} // namespace

// Needs a current context, since the choice between drawing into the window and drawing into a
// texture is made here from GL's version and extensions, once for the device's life. The GL
// objects themselves come later, in CreateGlObjects.
Device::Device(const Caps& caps, int width, int height)
    : caps_(caps), drawIntoWindow_(conventions::CanDrawIntoWindow()),
      backBuffer_(Surface::Kind::BackBuffer, nullptr, width, height),
      depthStencil_(Surface::Kind::DepthStencil, nullptr, width, height) {}

Device::~Device() {
    // Compiled programs belong to this context.
    ProgramCache::Instance().Clear();
}

HRESULT Device::Create(int backBufferWidth, int backBufferHeight, std::unique_ptr<Device>* out) {
    if (out == nullptr || backBufferWidth <= 0 || backBufferHeight <= 0) {
        return D3DERR_INVALIDCALL;
    }
    // A device already in *out is destroyed first, so its destructor clears the shared
    // ProgramCache before the new device exists. After a later failure *out stays empty.
    out->reset();
    Caps caps;
    HRESULT hr = QueryCaps(&caps);
    if (FAILED(hr)) {
        return hr;
    }
    // 3.3 gives 33 and passes; 3.2 gives 32 and is refused. Sampler objects, used for each texture
    // unit, are core from 3.3 on.
    if (caps.glMajor * 10 + caps.glMinor < 33) {
        return D3DERR_NOTAVAILABLE;
    }
    std::unique_ptr<Device> device(new Device(caps, backBufferWidth, backBufferHeight));
    hr = device->CreateGlObjects();
    if (FAILED(hr)) {
        return hr;
    }
    device->SetDefaultStates();
    *out = std::move(device);
    return S_OK;
}

// Creates only what is missing, so Create and OnResetDevice can share it, and a reset without a
// preceding loss keeps the vertex array and samplers it has.
HRESULT Device::CreateGlObjects() {
    if (!vertexArray_) {
        GLuint name = 0;
        glGenVertexArrays(1, &name);
        vertexArray_.reset(name);
    }
    for (auto& sampler : glSamplers_) {
        if (!sampler) {
            GLuint name = 0;
            glGenSamplers(1, &name);
            sampler.reset(name);
        }
    }
    return CreateBackBuffer();
}

// Gives backBuffer_ a framebuffer to bind: the window's own, number 0, or one made here from a
// colour texture and a depth-stencil renderbuffer of the back buffer's size.
HRESULT Device::CreateBackBuffer() {
    if (drawIntoWindow_) {
        backBuffer_.SetDeviceFramebuffer(0);
        return S_OK;
    }
    // An existing framebuffer counts as finished and of the right size. OnResetDevice therefore
    // has to drop it when the size changes, or the old one would stay in use.
    if (backFramebuffer_) {
        return S_OK;
    }
    const int width = backBuffer_.Width();
    const int height = backBuffer_.Height();
    GLuint name = 0;
    glGenTextures(1, &name);
    backColour_.reset(name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Level 0 is the only one there is; with GL's default maximum level, mipmapped sampling would
    // find the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &name);
    backDepth_.reset(name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &name);
    backFramebuffer_.reset(name);
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backColour_.get(),
                           0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              backDepth_.get());
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // All three objects go together, so a later call finds no framebuffer and starts over.
    if (!complete) {
        backFramebuffer_.reset();
        backDepth_.reset();
        backColour_.reset();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    backBuffer_.SetDeviceFramebuffer(backFramebuffer_.get());
    return S_OK;
}

// Touches members only and makes no GL call, so OnLostDevice can use it too. With no program,
// vertex format or stream, DrawPrimitive fails until the caller has set them again, and an open
// scene counts as ended.
void Device::SetDefaultStates() {
    renderTarget_ = &backBuffer_;
    depthSurface_ = &depthStencil_;
    textures_.fill(nullptr);
    samplers_.fill(SamplerSettings{});
    states_ = RenderStates{};
    stream_ = nullptr;
    streamOffset_ = streamStride_ = 0;
    fvf_ = 0;
    program_ = 0;
    conventionsLocation_ = -1;
    inScene_ = false;
}

// Gives up the GL objects held here, so the context must still be current. From here on clears and
// draws answer D3DERR_DEVICELOST until OnResetDevice succeeds.
void Device::OnLostDevice() {
    lost_ = true;
    SetDefaultStates();
    for (auto& sampler : glSamplers_) {
        sampler.reset();
    }
    vertexArray_.reset();
    // The surface lets go of the framebuffer name before the framebuffer itself is released.
    backBuffer_.ClearDeviceFramebuffer();
    backFramebuffer_.reset();
    backDepth_.reset();
    backColour_.reset();
}

// Brings a lost device back, or resizes one that was not lost. Bindings and states set earlier are
// gone afterwards, so callers must set them again.
HRESULT Device::OnResetDevice(int backBufferWidth, int backBufferHeight) {
    if (backBufferWidth <= 0 || backBufferHeight <= 0) {
        return D3DERR_INVALIDCALL;
    }
    // Going from 1280x720 to 1920x1080 drops the framebuffer so that CreateBackBuffer makes a new
    // one; at an unchanged size it is kept.
    if (backBufferWidth != backBuffer_.Width() || backBufferHeight != backBuffer_.Height()) {
        backBuffer_.ClearDeviceFramebuffer();
        backFramebuffer_.reset();
    }
    // Sizes come before CreateGlObjects, because CreateBackBuffer reads them from backBuffer_.
    backBuffer_.Resize(backBufferWidth, backBufferHeight);
    depthStencil_.Resize(backBufferWidth, backBufferHeight);
    const HRESULT hr = CreateGlObjects();
    if (FAILED(hr)) {
        return hr;
    }
    SetDefaultStates();
    // Cleared last: a lost device whose reset fails stays lost and can be reset again.
    lost_ = false;
    return S_OK;
}

// Binds the current target's framebuffer and covers it whole with the viewport. It runs before
// each clear and draw, so a framebuffer bound elsewhere in between does no harm.
HRESULT Device::BindTarget() {
    const HRESULT hr = renderTarget_->BindFramebuffer();
    if (FAILED(hr)) {
        return hr;
    }
    glViewport(0, 0, renderTarget_->Width(), renderTarget_->Height());
    // GL's scissor limits clears as well as draws.
    glDisable(GL_SCISSOR_TEST);
    // The window needs its origin at the upper left and texture targets at the lower left, so this
    // follows every change of target. Where drawing goes through a back buffer texture, the origin
    // is never changed.
    if (drawIntoWindow_) {
        conventions::SetTargetOrientation(renderTarget_->IsWindow());
    }
    return S_OK;
}

// Width and height are written only on success.
HRESULT Device::BindRenderTarget(int* width, int* height) {
    if (lost_) {
        return D3DERR_DEVICELOST;
    }
    const HRESULT hr = BindTarget();
    if (SUCCEEDED(hr)) {
        *width = renderTarget_->Width();
        *height = renderTarget_->Height();
    }
    return hr;
}

// Clears the whole target, whatever write masks the last draw left behind: glClear obeys those
// masks, so each buffer's mask is opened before its bit is added. Flags that select nothing clear
// nothing and still succeed.
HRESULT Device::Clear(unsigned flags, Color color, float z, unsigned stencil) {
    if (lost_) {
        return D3DERR_DEVICELOST;
    }
    const HRESULT hr = BindTarget();
    if (FAILED(hr)) {
        return hr;
    }
    // Depth and stencil exist only with the back buffer's own depth-stencil buffer; asked for
    // without one, the target is cleared alone.
    const bool hasDepth = depthSurface_ != nullptr && renderTarget_ == &backBuffer_;
    GLbitfield mask = 0;
    if ((flags & CLEAR_TARGET) != 0) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The colour is packed as ARGB with alpha in the top byte: 0x80FF0000 clears to red 1.0,
        // green and blue 0.0 and alpha 128 / 255, about 0.5.
        glClearColor(static_cast<float>(color >> 16 & 0xFF) / 255.0f,
                     static_cast<float>(color >> 8 & 0xFF) / 255.0f,
                     static_cast<float>(color & 0xFF) / 255.0f,
                     static_cast<float>(color >> 24 & 0xFF) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & CLEAR_ZBUFFER) != 0 && hasDepth) {
        // Without this, a clear after a draw with ZWriteEnable 0 would leave the old depth values.
        glDepthMask(GL_TRUE);
        glClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & CLEAR_STENCIL) != 0 && hasDepth) {
        glStencilMask(0xFF);
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    return S_OK;
}

// Scenes do not nest: a second BeginScene before EndScene is refused.
HRESULT Device::BeginScene() {
    if (lost_) {
        return D3DERR_DEVICELOST;
    }
    if (inScene_) {
        return D3DERR_INVALIDCALL;
    }
    inScene_ = true;
    return S_OK;
}

// Also fails after a device loss in mid-scene, because SetDefaultStates has already closed the
// scene.
HRESULT Device::EndScene() {
    if (!inScene_) {
        return D3DERR_INVALIDCALL;
    }
    inScene_ = false;
    // The window receives the picture here, so it has to be presented after EndScene. The copy
    // leaves framebuffer 0 bound, which BindTarget puts right at the next clear or draw.
    if (!drawIntoWindow_) {
        conventions::CopyToWindow(backFramebuffer_.get(), backBuffer_.Width(),
                                  backBuffer_.Height());
    }
    return S_OK;
}

HRESULT Device::GetBackBuffer(Surface** out) {
    if (out == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *out = &backBuffer_;
    return S_OK;
}

HRESULT Device::GetRenderTarget(int index, Surface** out) {
    if (out == nullptr || index != 0) {
        return D3DERR_INVALIDCALL;
    }
    *out = renderTarget_;
    return S_OK;
}

// Only stores the surface; GL sees it at the next BindTarget, so the surface must stay alive while
// it is set. Index 0 is the one target there is, and it cannot be null.
HRESULT Device::SetRenderTarget(int index, Surface* surface) {
    if (index != 0 || surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    SurfaceDesc desc{};
    surface->GetDesc(&desc);
    // A texture level qualifies only when its texture was made with render target usage.
    const bool renderable =
        surface->GetKind() == Surface::Kind::BackBuffer ||
        (surface->GetKind() == Surface::Kind::TextureLevel && desc.usage == Usage::RenderTarget);
    if (!renderable) {
        return D3DERR_INVALIDCALL;
    }
    renderTarget_ = surface;
    return S_OK;
}

// With no depth surface set, *out becomes null and the result is D3DERR_NOTAVAILABLE.
HRESULT Device::GetDepthStencilSurface(Surface** out) {
    if (out == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *out = depthSurface_;
    return depthSurface_ != nullptr ? S_OK : D3DERR_NOTAVAILABLE;
}

// Accepts the device's own depth-stencil surface or null, which switches depth off for draws and
// clears without freeing anything.
HRESULT Device::SetDepthStencilSurface(Surface* surface) {
    if (surface != nullptr && surface != &depthStencil_) {
        return D3DERR_INVALIDCALL;
    }
    depthSurface_ = surface;
    return S_OK;
}

// Null unbinds the unit. The pointer is used again at every draw, so a texture must stay alive
// while it is set.
HRESULT Device::SetTexture(int sampler, Texture* texture) {
    if (sampler < 0 || sampler >= kMaxSamplers) {
        return D3DERR_INVALIDCALL;
    }
    textures_[static_cast<std::size_t>(sampler)] = texture;
    return S_OK;
}

Texture* Device::GetTexture(int sampler) const {
    if (sampler < 0 || sampler >= kMaxSamplers) {
        return nullptr;
    }
    return textures_[static_cast<std::size_t>(sampler)];
}

// Values are stored unchecked; ApplySampler maps them when drawing, and unlisted address modes
// then act as wrap. Only an unknown state or a sampler out of range fails.
HRESULT Device::SetSamplerState(int sampler, SamplerState state, unsigned value) {
    if (sampler < 0 || sampler >= kMaxSamplers) {
        return D3DERR_INVALIDCALL;
    }
    SamplerSettings& s = samplers_[static_cast<std::size_t>(sampler)];
    switch (state) {
    case SamplerState::AddressU:
        s.addressU = value;
        break;
    case SamplerState::AddressV:
        s.addressV = value;
        break;
    case SamplerState::MagFilter:
        s.magFilter = value;
        break;
    case SamplerState::MinFilter:
        s.minFilter = value;
        break;
    case SamplerState::MipFilter:
        s.mipFilter = value;
        break;
    default:
        return D3DERR_INVALIDCALL;
    }
    return S_OK;
}

// 0 for a sampler out of range or an unknown state, which a caller cannot tell from a stored 0.
unsigned Device::GetSamplerState(int sampler, SamplerState state) const {
    if (sampler < 0 || sampler >= kMaxSamplers) {
        return 0;
    }
    const SamplerSettings& s = samplers_[static_cast<std::size_t>(sampler)];
    switch (state) {
    case SamplerState::AddressU:
        return s.addressU;
    case SamplerState::AddressV:
        return s.addressV;
    case SamplerState::MagFilter:
        return s.magFilter;
    case SamplerState::MinFilter:
        return s.minFilter;
    case SamplerState::MipFilter:
        return s.mipFilter;
    }
    return 0;
}

// Stores the value as given, so GetRenderState returns exactly what was set, even where drawing
// maps an unlisted value to a default.
HRESULT Device::SetRenderState(RenderState state, unsigned value) {
    switch (state) {
    case RenderState::ZEnable:
        states_.zEnable = value;
        break;
    case RenderState::FillMode:
        states_.fillMode = value;
        break;
    case RenderState::ZWriteEnable:
        states_.zWriteEnable = value;
        break;
    case RenderState::SrcBlend:
        states_.srcBlend = value;
        break;
    case RenderState::DestBlend:
        states_.destBlend = value;
        break;
    case RenderState::CullMode:
        states_.cullMode = value;
        break;
    case RenderState::ZFunc:
        states_.zFunc = value;
        break;
    case RenderState::AlphaBlendEnable:
        states_.alphaBlendEnable = value;
        break;
    case RenderState::Lighting:
        states_.lighting = value;
        break; // shaders light; kept for Get
    default:
        return D3DERR_INVALIDCALL;
    }
    return S_OK;
}

unsigned Device::GetRenderState(RenderState state) const {
    switch (state) {
    case RenderState::ZEnable:
        return states_.zEnable;
    case RenderState::FillMode:
        return states_.fillMode;
    case RenderState::ZWriteEnable:
        return states_.zWriteEnable;
    case RenderState::SrcBlend:
        return states_.srcBlend;
    case RenderState::DestBlend:
        return states_.destBlend;
    case RenderState::CullMode:
        return states_.cullMode;
    case RenderState::ZFunc:
        return states_.zFunc;
    case RenderState::AlphaBlendEnable:
        return states_.alphaBlendEnable;
    case RenderState::Lighting:
        return states_.lighting;
    }
    return 0;
}

// A null buffer is accepted here, and the next draw fails for want of one. Offset and stride are
// in bytes and are not checked against the buffer.
HRESULT Device::SetStreamSource(int stream, VertexBuffer* buffer, unsigned offsetBytes,
                                unsigned strideBytes) {
    if (stream != 0) {
        return D3DERR_INVALIDCALL;
    }
    stream_ = buffer;
    streamOffset_ = offsetBytes;
    streamStride_ = strideBytes;
    return S_OK;
}

HRESULT Device::SetFVF(unsigned fvf) {
    // Comparing the two tests for inequality demands exactly one of the position kinds. It also
    // refuses 0, which leaves fvf_ == 0 free to mean that no format is set.
    const bool onePosition = ((fvf & FVF_XYZ) != 0) != ((fvf & FVF_XYZRHW) != 0);
    if ((fvf & ~kKnownFvf) != 0 || !onePosition) {
        return D3DERR_INVALIDCALL;
    }
    fvf_ = fvf;
    return S_OK;
}

// A location of -1 is allowed: conventions::Apply then sets nothing. Program 0 makes draws fail.
void Device::SetProgram(GLuint program, GLint conventionsLocation) {
    program_ = program;
    conventionsLocation_ = conventionsLocation;
}

// Describes one interleaved vertex in the fixed order position, diffuse, texture coordinates. From
// stream offset 0, a format with XYZRHW, diffuse and TEX1 puts them at bytes 0, 16 and 20; with
// XYZ instead they lie at 0, 12 and 16.
HRESULT Device::ApplyVertexLayout() {
    if (stream_ == nullptr || stream_->GlName() == 0 || fvf_ == 0) {
        return D3DERR_INVALIDCALL;
    }
    glBindVertexArray(vertexArray_.get());
    // glVertexAttribPointer records the buffer bound at the time of the call, so this has to come
    // first.
    glBindBuffer(GL_ARRAY_BUFFER, stream_->GlName());
    const auto stride = static_cast<GLsizei>(streamStride_);
    std::uintptr_t offset = streamOffset_;
    const GLint positionSize = (fvf_ & FVF_XYZRHW) != 0 ? 4 : 3;
    glEnableVertexAttribArray(ATTRIB_POSITION);
    glVertexAttribPointer(ATTRIB_POSITION, positionSize, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
    offset += sizeof(float) * static_cast<unsigned>(positionSize);
    if ((fvf_ & FVF_DIFFUSE) != 0) {
        glEnableVertexAttribArray(ATTRIB_DIFFUSE);
        // GL_BGRA as the size reads Direct3D's packed ARGB colour, which lies in memory as blue,
        // green, red, alpha, and hands the shader RGBA from 0 to 1.
        glVertexAttribPointer(ATTRIB_DIFFUSE, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offset));
        offset += 4;
    } else {
        // The vertex array remembers enabled attributes from the previous draw, so a missing part
        // must be switched off. Vertices without a colour then read as opaque white.
        glDisableVertexAttribArray(ATTRIB_DIFFUSE);
        glVertexAttrib4f(ATTRIB_DIFFUSE, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if ((fvf_ & FVF_TEX1) != 0) {
        glEnableVertexAttribArray(ATTRIB_TEXCOORD0);
        glVertexAttribPointer(ATTRIB_TEXCOORD0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    } else {
        glDisableVertexAttribArray(ATTRIB_TEXCOORD0);
    }
    return S_OK;
}

// Copies one unit's stored settings into its sampler object, whose filters and wrapping take the
// place of the texture's own. Neither minifying filter chosen here uses mipmaps, so sampling stays
// on the base level.
void Device::ApplySampler(int sampler) {
    const SamplerSettings& s = samplers_[static_cast<std::size_t>(sampler)];
    const GLuint name = glSamplers_[static_cast<std::size_t>(sampler)].get();
    // Filter values above TEXF_LINEAR count as linear too.
    const bool linearMin = s.minFilter >= TEXF_LINEAR;
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, linearMin ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER,
                        s.magFilter >= TEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, GlAddress(s.addressU));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, GlAddress(s.addressV));
    glBindSampler(static_cast<GLuint>(sampler), name);
}

void Device::ApplyTextures() {
    for (int unit = 0; unit < kMaxSamplers; ++unit) {
        Texture* texture = textures_[static_cast<std::size_t>(unit)];
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        if (texture == nullptr) {
            // Keeps a texture from an earlier draw from showing through on a unit now set to none.
            glBindTexture(GL_TEXTURE_2D, 0);
            continue;
        }
        if (FAILED(texture->Upload())) { // binds it; a lost texture samples as none
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        ApplySampler(unit);
    }
    // Leaves unit 0 active, so a later glBindTexture, such as the one in CreateBackBuffer, does
    // not land on the last unit.
    glActiveTexture(GL_TEXTURE0);
}

// Sets each state both ways, on or off, at every draw, so nothing depends on what the previous
// draw or other GL code left behind.
void Device::ApplyRenderStates() {
    // The depth buffer belongs to the back buffer, so drawing into a texture runs without a depth
    // test whatever ZEnable says. GL writes no depth either while the test is off.
    const bool depth =
        states_.zEnable != 0 && depthSurface_ != nullptr && renderTarget_ == &backBuffer_;
    if (depth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GlCompare(states_.zFunc));
        glDepthMask(states_.zWriteEnable != 0 ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    if (states_.alphaBlendEnable != 0) {
        glEnable(GL_BLEND);
        glBlendFunc(GlBlend(states_.srcBlend), GlBlend(states_.destBlend));
    } else {
        glDisable(GL_BLEND);
    }
    if (states_.cullMode == CULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        // Culling always drops GL's back faces; the cull mode only decides which winding is the
        // front. For CULL_CCW the front is GL_CCW, so what goes is clockwise to GL, which is
        // counter-clockwise on Direct3D's screen because of the mirrored y.
        glCullFace(GL_BACK);
        glFrontFace(conventions::FrontFace(states_.cullMode));
    }
    const GLenum fill = states_.fillMode == FILL_POINT       ? GL_POINT
                        : states_.fillMode == FILL_WIREFRAME ? GL_LINE
                                                             : GL_FILL;
    glPolygonMode(GL_FRONT_AND_BACK, fill);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Checks come before the first GL call, and glDrawArrays is reached only when the target and
// vertex layout are both in place. startVertex counts vertices from the stream offset, not bytes.
HRESULT Device::DrawPrimitive(PrimitiveType type, unsigned startVertex, unsigned primitiveCount) {
    if (lost_) {
        return D3DERR_DEVICELOST;
    }
    GLenum mode = GL_TRIANGLES;
    GLsizei count = 0;
    if (!inScene_ || program_ == 0 || !VertexCount(type, primitiveCount, &mode, &count)) {
        return D3DERR_INVALIDCALL;
    }
    HRESULT hr = BindTarget();
    if (SUCCEEDED(hr)) {
        hr = ApplyVertexLayout();
    }
    if (FAILED(hr)) {
        return hr;
    }
    glUseProgram(program_);
    // glUniform4f writes to the program in use, so this follows glUseProgram. It is repeated for
    // each draw because the half-pixel shift depends on the target: 1/1280 across for a width of
    // 1280.
    conventions::Apply(conventionsLocation_, renderTarget_->Width(), renderTarget_->Height());
    ApplyRenderStates();
    ApplyTextures();
    glDrawArrays(mode, static_cast<GLint>(startVertex), count);
    return S_OK;
}

// Copies a colour surface into the caller's memory as BGRA, top row first. The buffer must hold
// pitch * height bytes, apart from padding after the last row. The surface's framebuffer stays
// bound afterwards.
HRESULT Device::ReadSurface(Surface* surface, void* bgra, int pitch) {
    if (surface == nullptr || bgra == nullptr ||
        surface->GetKind() == Surface::Kind::DepthStencil || pitch < surface->Width() * 4 ||
        pitch % 4 != 0) {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT hr = surface->BindFramebuffer();
    if (FAILED(hr)) {
        return hr;
    }
    const int width = surface->Width();
    const int height = surface->Height();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts the row length in pixels, hence the demand for a pitch divisible by 4: a pitch of
    // 512 bytes becomes 128 pixels, even if the surface is only 100 wide.
    glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    // Back to GL's default, so that later reads elsewhere do not inherit this pitch.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (conventions::ReadsBottomUp(surface->IsWindow())) {
        auto* rows = static_cast<std::uint8_t*>(bgra);
        // Swaps rows from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, and row 2
        // stays; only the pixels move, not the padding behind them.
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(rows + top * pitch, rows + top * pitch + width * 4,
                             rows + bottom * pitch);
        }
    }
    return S_OK;
}

} // namespace gfx
