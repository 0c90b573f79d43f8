// Compiles and links a GL program from a vertex and a fragment stage, with the vertex stage wrapped
// in the Direct3D conventions and the vertex attributes at the layout's fixed locations.
#pragma once

#include <string>
#include <string_view>

#include "platform/gfx/GlObject.h"
#include "platform/result.h"

namespace gfx {

struct LinkedProgram {
    GlProgram program;
    GLint conventionsLocation = -1;
};

// Attribute names bound to the fixed locations (an explicit layout qualifier works as well).
inline constexpr const char* kPositionAttribute = "inPosition";
inline constexpr const char* kDiffuseAttribute = "inDiffuse";
inline constexpr const char* kTexCoordAttribute = "inTexCoord";

// Window thread. On failure: E_FAIL and the compiler's or linker's log in *log, beginning with the
// stage that failed.
HRESULT BuildProgram(std::string_view vertexSource, std::string_view fragmentSource,
                     LinkedProgram* out, std::string* log);

// Window thread: compiles the wrapped vertex stage alone, to report its errors early.
HRESULT CheckVertexStage(std::string_view vertexSource, std::string* log);

} // namespace gfx
