// The one place where Direct3D 9's conventions meet OpenGL's. The rest of the layer and the code
// above it keep Direct3D's: pixel centres on integer coordinates (hence the half-texel offsets in
// texture coordinates), clip-space depth 0..1, row 0 of every render target at the top, front faces
// clockwise on screen. GL differs in all four. Every vertex stage is wrapped so that its output
// position moves half a pixel right and down, its depth is remapped and its y mirrored, so that row
// 0 of every target (render-target textures and the back buffer alike, which is a texture too) is
// the top of what was drawn, as row 0 of an uploaded texture is what GL samples at v = 0. Only the
// copy of the back buffer into the window turns the rows over, GL's window having row 0 at the
// bottom. Because every target is drawn the same way, edge pixels are covered the same way too.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace gfx::conventions {

// GLSL for vertex stages that place quads in Direct3D pixel coordinates (x right, y down, pixel
// centres on integers): the quad's edges are given on pixel edges and land there with texel
// centres on pixel centres, as Direct3D needs the half-pixel step back for.
inline constexpr const char* kPixelToClipGlsl = R"(
vec4 lumivex_PixelToClip(vec2 pixel, vec2 targetSize) {
    vec2 p = pixel - 0.5;
    return vec4(p.x * 2.0 / targetSize.x - 1.0, 1.0 - p.y * 2.0 / targetSize.y, 0.0, 1.0);
}
)";

// The uniform every wrapped vertex stage declares.
inline constexpr const char* kUniformName = "lumivex_Conventions";

// The vertex stage with its main renamed and a main appended that applies the conventions. Empty
// when the source has no main.
std::string WrapVertexStage(std::string_view source);

// Uniform values for a target of that size.
void Apply(GLint location, int targetWidth, int targetHeight);

// glFrontFace for a Direct3D cull mode (CULL_CW / CULL_CCW).
GLenum FrontFace(unsigned cullMode);

// Copies the bound read framebuffer (a back buffer drawn in these conventions) into the window's
// framebuffer, top row at the top.
void CopyToWindow(GLuint backBufferFramebuffer, int width, int height);

} // namespace gfx::conventions
