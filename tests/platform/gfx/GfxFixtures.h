// Shared pieces of the graphics tests: the channel quad with its half-texel offsets and matrix as
// the mixer builds them, a small effect, and texture filling.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"

namespace gfxtest {

// Gives the tests a ready effect, a textured quad with its matrix, a texture filler and a draw
// routine, which together make one full-target draw. A test fills a texture, sets the quad as
// stream 0 and the matrix and texture on the effect, selects a technique, and calls DrawEffect
// inside a scene. The effect text deliberately holds a technique that cannot compile and one with
// two passes. The makers hand ownership to the caller through unique_ptr.
inline constexpr const char* kTestEffect = R"(// test effect
prelude {
#version 330 core
uniform mat4 WorldViewProj;
uniform sampler2D SamplerTex0;
uniform sampler2D SamplerTex1;
uniform float Gain;
uniform vec4 Tint;
uniform vec4 UvBase[20];
uniform int Mode;
uniform bool Invert;
uniform float Weights[3];
}
vertex {
in vec3 inPosition;
in vec2 inTexCoord;
out vec2 uv;
void main() {
    gl_Position = WorldViewProj * vec4(inPosition, 1.0);
    uv = inTexCoord;
}
}
technique Simple {
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = texture(SamplerTex0, uv); }
    }
}
technique Second {
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = texture(SamplerTex1, uv); }
    }
}
technique Params {
    pass p0 {
        out vec4 colour;
        void main() {
            vec4 c = Tint * Gain + UvBase[7] + vec4(Weights[1], 0.0, 0.0, 0.0);
            if (Mode == 2) { c.b = 1.0; }
            if (Invert) { c.g = 1.0 - c.g; }
            colour = c;
        }
    }
}
technique TwoPasses {
    pass { out vec4 colour; void main() { colour = vec4(1.0, 0.0, 0.0, 1.0); } }
    pass { out vec4 colour; void main() { colour = vec4(0.0, 0.0, 1.0, 1.0); } }
}
technique Broken {
    pass { out vec4 colour; void main() { colour = undefined_value; } }
}
)";

// Five packed floats, 20 bytes: the stride passed to SetStreamSource, in the order FVF_XYZ |
// FVF_TEX1 describes. Changing a field means changing the stride, the format and the 80 byte
// buffer size.
struct QuadVertex {
    float x, y, z, u, v;
};

// The mixer's quad for a W x H source, with Direct3D's half-texel offsets.
inline std::unique_ptr<gfx::VertexBuffer> MakeQuad(gfx::Device& device, int width, int height) {
    std::unique_ptr<gfx::VertexBuffer> buffer;
    EXPECT_EQ(gfx::VertexBuffer::Create(device, 80, gfx::Usage::Dynamic, &buffer), S_OK);
    // Half a texel in texture units: for width 32 it is 0.5 / 32 = 0.015625, so u runs from
    // 0.015625 to 1.015625. Width and height must be above zero.
    const float hu = static_cast<float>(0.5 / static_cast<unsigned>(width));
    const float hv = static_cast<float>(0.5 / static_cast<unsigned>(height));
    // Corners go bottom left, bottom right, top right, top left, so a triangle fan of two covers
    // the square. The bottom gets the larger v because row 0 of the texture is the top of the
    // picture.
    const QuadVertex vertices[4] = {{-1, -1, 0, hu, 1 + hv},
                                    {1, -1, 0, 1 + hu, 1 + hv},
                                    {1, 1, 0, 1 + hu, hv},
                                    {-1, 1, 0, hu, hv}};
    void* bits = nullptr;
    EXPECT_EQ(buffer->Lock(0, 80, &bits, 0), S_OK);
    std::memcpy(bits, vertices, sizeof vertices);
    EXPECT_EQ(buffer->Unlock(), S_OK);
    return buffer;
}

// scaling (2, 2, 1) x look-at (0, 0, -5) x orthographic 4 x 4, 0.2..20: the quad fills the target.
inline gfx::Matrix MixerWorldViewProj() {
    gfx::Matrix view, projection, viewProjection, world, result;
    gfx::MatrixLookAtLH(&view, {0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    gfx::MatrixOrthoLH(&projection, 4, 4, 0.2f, 20.0f);
    gfx::MatrixMultiply(&viewProjection, view, projection);
    gfx::MatrixScaling(&world, 2, 2, 1);
    // World comes first, as row vectors need. A corner at x = 1 is scaled to 2, and half the view
    // width is 2, so it lands on 1, the target's edge. The quad is 5 from the eye, between the
    // near and far planes.
    gfx::MatrixMultiply(&result, world, viewProjection);
    return result;
}

inline std::unique_ptr<gfx::Effect> LoadTestEffect(gfx::Device& device) {
    std::unique_ptr<gfx::Effect> effect;
    std::string errors;
    // Creation must succeed even though Broken uses an undeclared variable, so one bad technique
    // does not spoil the others.
    EXPECT_EQ(gfx::Effect::CreateFromText(device, kTestEffect, "test.fxo", &effect, &errors), S_OK)
        << errors;
    return effect;
}

// Fills a lockable X8R8G8B8 texture from pixel(x, y) -> 0xAARRGGBB.
inline void FillTexture(gfx::Texture& texture,
                        const std::function<std::uint32_t(int, int)>& pixel) {
    gfx::SurfaceDesc desc{};
    ASSERT_EQ(texture.GetLevelDesc(0, &desc), S_OK);
    gfx::LockedRect rect{};
    ASSERT_EQ(texture.LockRect(0, &rect, gfx::LOCK_DISCARD), S_OK);
    for (int y = 0; y < desc.height; ++y) {
        // The pitch is in bytes and may be more than width * 4, so the row start is found with
        // byte arithmetic before the cast to 32-bit texels.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(rect.bits) +
                                                     y * rect.pitch);
        for (int x = 0; x < desc.width; ++x) {
            row[x] = pixel(x, y);
        }
    }
    ASSERT_EQ(texture.UnlockRect(0), S_OK);
}

// One full-target pass of the current technique, as the mixer draws it.
inline HRESULT DrawEffect(gfx::Device& device, gfx::Effect& effect) {
    unsigned passes = 0;
    HRESULT hr = effect.Begin(&passes, 0);
    if (hr != S_OK) {
        return hr;
    }
    for (unsigned i = 0; i < passes; ++i) {
        effect.BeginPass(i);
        hr = device.DrawPrimitive(gfx::PrimitiveType::TriangleFan, 0, 2);
        effect.EndPass();
    }
    // Leaves unit 0 empty, so a texture bound there for this draw is not still bound when a later
    // pass renders into it.
    device.SetTexture(0, nullptr);
    effect.End();
    return hr;
}

} // namespace gfxtest
