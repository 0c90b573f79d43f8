// Direct3D 9 conventions on OpenGL: the wrapped vertex stage, its uniform, winding and row order.
#include "platform/gfx/D3dConventions.h"

#include <regex>

#include "platform/gfx/GlslComments.h"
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
    // Found outside comments: a comment may well mention main.
    const std::string code = BlankComments(source);
    std::smatch match;
    if (!std::regex_search(code, match, mainDecl)) {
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

bool CanDrawIntoWindow() {
    return epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
}

void SetTargetOrientation(bool window) {
    glClipControl(window ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
}

GLenum FrontFace(unsigned cullMode) {
    // The mirror turns windings over: a face clockwise on Direct3D's screen is counter-clockwise
    // to GL, on texture targets and (the upper-left origin keeping GL's facing rule) the window.
    return cullMode == CULL_CCW ? GL_CCW : GL_CW;
}

bool ReadsBottomUp(bool window) {
    return window;
}

void CopyToWindow(GLuint backBufferFramebuffer, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backBufferFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace gfx::conventions
