// Reads our effect text format into its parts. The format:
//
//   prelude { GLSL starting with #version: every parameter as a uniform, shared functions }
//   vertex { GLSL vertex stage: void main() writing gl_Position and the varyings }
//   technique NAME { pass { GLSL fragment stage } pass { ... } }   (any number of techniques)
//   technique NAME unfused SAMPLER ... { ... }   (its fused variant reads those samplers as
//       they are: a sampler it reads many texels of is cheaper read from a picture drawn once)
//   prelude { more shared functions }   (optional, adds to the prelude of the blocks after it)
//   prelude vertex { declarations and functions for the vertex stages after it only }
//   sampler NAME { MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; }   (optional: the
//       states a declared sampler2D is read with during every pass; others keep the device's)
//   fuse { GLSL }   (optional, once, after a prelude: compiled only into the fused variants of the
//       passes after it, where it stands among their prelude blocks; see Effect::SetFusedTechnique)
//
// A pass may open with a vertex stage of its own, used instead of the file's for that pass:
//   pass { vertex { GLSL vertex stage } GLSL fragment stage }
//
// Blocks are delimited by balanced braces; // and /* */ comments may stand anywhere and are never
// read as part of the format (a commented-out uniform declares nothing). The parameters are the
// uniforms the prelude blocks declare. Technique names are unique. Each stage is compiled as the
// prelude followed by its block, with #line set so logs name lines of the file. Vertex stages see
// the prelude blocks before the file's vertex block and the prelude vertex blocks before them;
// later prelude blocks are for fragment stages only, so they may use derivatives. The prelude is
// kept once for all the stages after the same prelude blocks, so a file's cost is linear in its
// size.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Types.h"
#include "platform/result.h"

namespace gfx {

enum class ParameterType { Float, Int, Bool, Vec2, Vec3, Vec4, Mat4, Sampler2D };

struct ParameterDecl {
    std::string name;
    ParameterType type;
    int count; // array length; 1 for a single value
};

struct SamplerStateDecl {
    std::string sampler; // a sampler2D parameter
    SamplerState state;
    unsigned value;
};

// One shader stage as the file holds it: the prelude it begins with, shared by every stage after
// the same prelude blocks, then its own block, which starts on `line` of the file.
struct StageSource {
    std::shared_ptr<const std::string> prelude;
    std::string body;
    int line = 0;

    bool empty() const { return body.empty() && prelude == nullptr; }
    // The complete GLSL text, with #line so the compiler's log names lines of the file.
    std::string Text() const;
};

// The fuse block: its text and the fragment prelude before it, with which the prelude of every
// fragment stage after it begins.
struct FuseSource {
    std::shared_ptr<const std::string> prelude;
    std::string body;
    int line = 0;

    bool empty() const { return prelude == nullptr; }
};

struct EffectSource {
    struct Pass {
        StageSource fragment;
        StageSource vertex; // empty: the file's vertex stage
        int line = 0;       // of the pass keyword
    };
    struct Technique {
        std::string name;
        std::vector<Pass> passes;
        int line = 0;                     // of the technique keyword
        std::vector<std::string> unfused; // samplers its fused variant reads as they are
    };
    StageSource vertex;
    std::vector<Technique> techniques; // in file order
    std::vector<ParameterDecl> parameters;
    std::vector<SamplerStateDecl> samplerStates;
    FuseSource fuse; // empty without a fuse block
};

// On failure: D3DXERR_INVALIDDATA and "SOURCE:LINE: reason" in *errors.
HRESULT ParseEffect(std::string_view text, const std::string& sourceName, EffectSource* out,
                    std::string* errors);

// Components a parameter of that type holds (floats or ints).
int ComponentCount(ParameterType type);

} // namespace gfx
