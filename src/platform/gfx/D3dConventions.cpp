// Direct3D 9 conventions on OpenGL: the wrapped vertex stage, its uniform, winding and row order.
#include "platform/gfx/D3dConventions.h"

#include <regex>

#include "platform/gfx/Types.h"

namespace gfx::conventions {

namespace {

// x: half a pixel in clip units across, y: likewise down, z: -1 (mirror y so row 0 holds the top).
constexpr const char* kAppendedMain = R"(
uniform vec4 lumivex_Conventions;
void main() {
    lumivex_VertexMain();
    gl_Position.x += lumivex_Conventions.x * gl_Position.w;
    gl_Position.y = (gl_Position.y - lumivex_Conventions.y * gl_Position.w) * lumivex_Conventions.z;
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
}
)";

} // namespace

std::string WrapVertexStage(std::string_view source) {
    static const std::regex mainDecl(R"(\bvoid\s+main\s*\()");
    std::string text(source);
    std::smatch match;
    if (!std::regex_search(text, match, mainDecl)) {
        return {};
    }
    text.replace(static_cast<std::size_t>(match.position(0)),
                 static_cast<std::size_t>(match.length(0)), "void lumivex_VertexMain(");
    text += kAppendedMain;
    return text;
}

void Apply(GLint location, int targetWidth, int targetHeight) {
    if (location < 0 || targetWidth <= 0 || targetHeight <= 0) {
        return;
    }
    glUniform4f(location, 1.0f / static_cast<float>(targetWidth),
                1.0f / static_cast<float>(targetHeight), -1.0f, 0.0f);
}

GLenum FrontFace(unsigned cullMode) {
    // Mirrored, GL's window y runs down like the screen's, so windings keep their sense: culling
    // counter-clockwise faces means clockwise ones are in front.
    return cullMode == CULL_CCW ? GL_CW : GL_CCW;
}

void CopyToWindow(GLuint backBufferFramebuffer, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backBufferFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace gfx::conventions
