// The one place where Direct3D 9's conventions meet OpenGL's. The rest of the layer and the code
// above it keep Direct3D's: pixel centres on integer coordinates (hence the half-texel offsets in
// texture coordinates), clip-space depth 0..1, row 0 of every render target at the top, front faces
// clockwise on screen, top and left edges owning the pixels on them. GL differs in all of these.
// Every vertex stage is wrapped so that its output position moves half a pixel right and down, its
// depth is remapped and its y mirrored, so that row 0 of a render-target texture is the top of what
// was drawn, as row 0 of an uploaded texture is what GL samples at v = 0; with that mirror GL's
// edge rule is Direct3D's. The window shows GL's row 0 at the bottom: where the context has clip
// control (GL 4.5), the window is drawn with its origin set to the upper left, which turns the
// mirrored picture upright and keeps the edge rule; otherwise the back buffer is a texture like
// the others and is copied into the window, turned over, at the end of the scene.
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

// Whether the back buffer can be the window's own framebuffer (the context has clip control).
bool CanDrawIntoWindow();

// With clip control, set when binding a target: window is true for the window's own framebuffer.
void SetTargetOrientation(bool window);

// glFrontFace for a Direct3D cull mode (CULL_CW / CULL_CCW).
GLenum FrontFace(unsigned cullMode);

// Whether reading that kind of target with glReadPixels gives its top row last.
bool ReadsBottomUp(bool window);

// Without clip control: copies a back buffer drawn in these conventions into the window's
// framebuffer, top row at the top.
void CopyToWindow(GLuint backBufferFramebuffer, int width, int height);

} // namespace gfx::conventions
