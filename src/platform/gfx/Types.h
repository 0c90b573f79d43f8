// Plain value types of the graphics layer: formats, usages, lock and clear flags, primitive types,
// vertex layouts and render/sampler states, numbered as Direct3D 9 numbers them so code written
// against those numbers keeps its meaning.
#pragma once

#include <cstdint>

namespace gfx {

// A8L8 is stored as GL_RG8 (first byte of a texel in .r, second in .g; sampled as (L, A, L, A), so
// both .rg and .ra read the two bytes). X8R8G8B8 is GL_RGBA8 filled from B, G, R, X bytes; its
// alpha always samples as 1.
enum class Format { A8L8, X8R8G8B8 };
enum class Usage { Default, Dynamic, RenderTarget };

struct SurfaceDesc {
    Format format;
    Usage usage;
    int width;
    int height;
};

struct LockedRect {
    int pitch; // bytes from one row to the next
    void* bits;
};

// Lock flags.
constexpr unsigned LOCK_READONLY = 0x00000010u;
constexpr unsigned LOCK_DISCARD = 0x00002000u;

// 0xAARRGGBB, as D3DCOLOR.
using Color = std::uint32_t;
constexpr Color ColorArgb(unsigned a, unsigned r, unsigned g, unsigned b) {
    return (a & 0xFFu) << 24 | (r & 0xFFu) << 16 | (g & 0xFFu) << 8 | (b & 0xFFu);
}
// From components in 0..1, clamped and rounded as D3DXCOLOR converts.
Color ColorFromFloats(float r, float g, float b, float a);

// A rectangle in target pixels, as Windows keeps one: right and bottom lie just outside it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};
// The part two rectangles share (empty when they do not meet).
Rect Intersect(const Rect& a, const Rect& b);

// Text formats of Font::DrawText, numbered as Windows numbers them. Left and top are 0.
constexpr unsigned DT_LEFT = 0x000u, DT_TOP = 0x000u, DT_CENTER = 0x001u, DT_RIGHT = 0x002u,
                   DT_VCENTER = 0x004u, DT_BOTTOM = 0x008u, DT_WORDBREAK = 0x010u,
                   DT_SINGLELINE = 0x020u, DT_NOCLIP = 0x100u;

// Clear flags.
constexpr unsigned CLEAR_TARGET = 0x1u;
constexpr unsigned CLEAR_ZBUFFER = 0x2u;
constexpr unsigned CLEAR_STENCIL = 0x4u;

enum class PrimitiveType {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

// Vertex layout bits (FVF). Attribute locations in shaders: 0 position (vec3, vec4 for XYZRHW),
// 1 diffuse colour (vec4 from the B, G, R, A bytes), 2 first texture coordinate pair (vec2).
constexpr unsigned FVF_XYZ = 0x002u;
constexpr unsigned FVF_XYZRHW = 0x004u;
constexpr unsigned FVF_DIFFUSE = 0x040u;
constexpr unsigned FVF_TEX1 = 0x100u;
constexpr int ATTRIB_POSITION = 0;
constexpr int ATTRIB_DIFFUSE = 1;
constexpr int ATTRIB_TEXCOORD0 = 2;

enum class RenderState {
    ZEnable = 7,
    FillMode = 8,
    ZWriteEnable = 14,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    ZFunc = 23,
    AlphaBlendEnable = 27,
    Lighting = 137,
};

constexpr unsigned FILL_POINT = 1, FILL_WIREFRAME = 2, FILL_SOLID = 3;
constexpr unsigned CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3;
constexpr unsigned BLEND_ZERO = 1, BLEND_ONE = 2, BLEND_SRCCOLOR = 3, BLEND_INVSRCCOLOR = 4,
                   BLEND_SRCALPHA = 5, BLEND_INVSRCALPHA = 6, BLEND_DESTALPHA = 7,
                   BLEND_INVDESTALPHA = 8, BLEND_DESTCOLOR = 9, BLEND_INVDESTCOLOR = 10;
constexpr unsigned CMP_NEVER = 1, CMP_LESS = 2, CMP_EQUAL = 3, CMP_LESSEQUAL = 4, CMP_GREATER = 5,
                   CMP_NOTEQUAL = 6, CMP_GREATEREQUAL = 7, CMP_ALWAYS = 8;

enum class SamplerState {
    AddressU = 1,
    AddressV = 2,
    MagFilter = 5,
    MinFilter = 6,
    MipFilter = 7,
};

constexpr unsigned TEXF_NONE = 0, TEXF_POINT = 1, TEXF_LINEAR = 2;
constexpr unsigned TADDRESS_WRAP = 1, TADDRESS_MIRROR = 2, TADDRESS_CLAMP = 3, TADDRESS_BORDER = 4;

} // namespace gfx
