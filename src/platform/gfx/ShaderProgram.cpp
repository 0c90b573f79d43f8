// Program building: compile both stages, bind attribute locations, link, report logs.
#include "platform/gfx/ShaderProgram.h"

#include "platform/gfx/D3dConventions.h"
#include "platform/gfx/Types.h"

namespace gfx {

namespace {

// Turns GLSL source into a linked program, or into a failure code and a log. Both public functions
// wrap the vertex stage first and compile it through CompileStage; CheckVertexStage stops there,
// while BuildProgram goes on to the fragment stage and the link. The output program is filled only
// on success and the log only on failure.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        // GL's length counts the terminating NUL, which would otherwise stay inside the string. If
        // the text is all NULs, the search gives npos, and npos + 1 wraps to 0, which leaves it
        // empty.
        text.resize(text.find_last_not_of('\0') + 1);
    }
    return text;
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        glGetProgramInfoLog(program, length, nullptr, text.data());
        text.resize(text.find_last_not_of('\0') + 1);
    }
    return text;
}

HRESULT CompileStage(GLenum kind, std::string_view source, GlShader* out, std::string* log) {
    GlShader shader(glCreateShader(kind));
    const GLchar* text = source.data();
    const auto length = static_cast<GLint>(source.size());
    // A string_view need not end in a NUL, so GL gets the length explicitly.
    glShaderSource(shader.get(), 1, &text, &length);
    glCompileShader(shader.get());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        *log = (kind == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") +
               ShaderLog(shader.get());
        return E_FAIL;
    }
    *out = std::move(shader);
    return S_OK;
}

} // namespace

HRESULT CheckVertexStage(std::string_view vertexSource, std::string* log) {
    const std::string wrapped = conventions::WrapVertexStage(vertexSource);
    if (wrapped.empty()) {
        *log = "vertex stage: no main function";
        return E_FAIL;
    }
    GlShader vertex;
    return CompileStage(GL_VERTEX_SHADER, wrapped, &vertex, log);
}

HRESULT BuildProgram(std::string_view vertexSource, std::string_view fragmentSource,
                     LinkedProgram* out, std::string* log) {
    const std::string wrapped = conventions::WrapVertexStage(vertexSource);
    if (wrapped.empty()) {
        *log = "vertex stage: no main function";
        return E_FAIL;
    }
    GlShader vertex;
    GlShader fragment;
    HRESULT hr = CompileStage(GL_VERTEX_SHADER, wrapped, &vertex, log);
    // The fragment stage is tried only after the vertex stage has compiled, so the log tells of
    // the first failure.
    if (SUCCEEDED(hr)) {
        hr = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, &fragment, log);
    }
    if (FAILED(hr)) {
        return hr;
    }
    GlProgram program(glCreateProgram());
    glAttachShader(program.get(), vertex.get());
    glAttachShader(program.get(), fragment.get());
    // Locations bound here take effect at the next link, so these calls must come before
    // glLinkProgram.
    glBindAttribLocation(program.get(), ATTRIB_POSITION, kPositionAttribute);
    glBindAttribLocation(program.get(), ATTRIB_DIFFUSE, kDiffuseAttribute);
    glBindAttribLocation(program.get(), ATTRIB_TEXCOORD0, kTexCoordAttribute);
    glLinkProgram(program.get());
    // A shader that stays attached lives as long as its program; detaching lets both go when their
    // handles do.
    glDetachShader(program.get(), vertex.get());
    glDetachShader(program.get(), fragment.get());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        *log = "link: " + ProgramLog(program.get());
        return E_FAIL;
    }
    // Valid only after a successful link; -1 when the linked program has no such active uniform.
    out->conventionsLocation = glGetUniformLocation(program.get(), conventions::kUniformName);
    out->program = std::move(program);
    return S_OK;
}

} // namespace gfx
