// The one place where Direct3D 9's conventions meet OpenGL's. The rest of the layer and the code
// above it keep Direct3D's: pixel centres on integer coordinates (hence the half-texel offsets in
// texture coordinates), clip-space depth 0..1, row 0 of every render target at the top, front faces
// clockwise on screen. GL differs in all four. Every vertex stage is wrapped so that its output
// position is moved half a pixel right and down, its depth remapped, and, when drawing into a
// texture, its y mirrored so the texture's row 0 is the top of what was drawn (as for uploaded
// textures, whose row 0 GL already samples at v = 0). The back buffer is not mirrored (the window
// shows GL's top row at the top), so reading it back turns the rows over.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace gfx::conventions {

// The uniform every wrapped vertex stage declares.
inline constexpr const char* kUniformName = "lumivex_Conventions";

// The vertex stage with its main renamed and a main appended that applies the conventions. Empty
// when the source has no main.
std::string WrapVertexStage(std::string_view source);

// Uniform values for a target of that size; textureTarget: a render-target texture, not the back
// buffer.
void Apply(GLint location, int targetWidth, int targetHeight, bool textureTarget);

// glFrontFace for a Direct3D cull mode (CULL_CW / CULL_CCW) on that kind of target.
GLenum FrontFace(unsigned cullMode, bool textureTarget);

// Whether glReadPixels returns the target's top row last.
bool ReadsBottomUp(bool textureTarget);

} // namespace gfx::conventions
