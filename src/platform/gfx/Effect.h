// An effect loaded from our text format (EffectParser.h): techniques by name, each a list of
// passes, and parameters by name, shared by all techniques as D3DX effects share them. A technique
// is compiled when it is first selected; compiled programs live in the process-wide ProgramCache,
// so a release and reload of the same content compiles nothing. A technique that does not compile
// keeps its errors (in lines of the effect file) and is not compiled again; the effect's compile
// report, when one is set, hears of each such technique once. Parameters are set by name, also
// one element of an array ("UvBase[7]"); a name the effect does not declare, or a value of the
// wrong kind, is not set and answers D3DERR_INVALIDCALL, which callers may ignore as D3DX's callers
// do.
//
// A technique's fused variant is compiled from the same passes with the file's fuse block where it
// stands among their preludes, under the definitions FUSE_LAYOUT0..3 (what the variant says of
// samplers 0..3) and FUSE_FINISH; with finish set, the pass's main runs as a function and its
// vec4 output then goes through the fuse block's `vec4 FuseFinish(vec4)`. Variants are kept per
// technique and their programs in the ProgramCache, as the techniques' own are.
//
// Vertex attributes: inPosition (location 0), inDiffuse (1), inTexCoord (2). The vertex stage
// computes gl_Position in Direct3D's clip space; the device moves it into GL's (D3dConventions.h).
// Samplers take texture units in the order they are declared. Between Begin and End the device
// draws both faces (the mixer's quad winds counter-clockwise on screen, which Direct3D's default
// culling would drop) and reads each sampler with the states of its sampler block; End restores
// the cull mode and those states. Window thread only.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/EffectParser.h"
#include "platform/gfx/ProgramCache.h"
#include "platform/result.h"

namespace gfx {

class Device;
class Texture;

// What a fused variant is built for: a number a sampler (the fuse block reads it as FUSE_LAYOUTj)
// and whether the passes' colour is finished by the fuse block.
struct FusedVariant {
    std::array<std::uint8_t, 4> layouts{};
    bool finish = false;

    std::uint64_t Key() const;
};

class Effect {
public:
    // On failure *errors holds the reason, as "FILE:LINE: reason" lines: a format error, or the
    // compiler's log when the file's vertex stage does not compile (a pass's own is compiled with
    // its technique); it stays empty for a missing file (E_FILE_NOT_FOUND).
    static HRESULT CreateFromFile(Device& device, const std::string& path,
                                  std::unique_ptr<Effect>* out, std::string* errors);
    static HRESULT CreateFromText(Device& device, std::string_view text,
                                  const std::string& sourceName, std::unique_ptr<Effect>* out,
                                  std::string* errors);
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Selects and (the first time) compiles a technique. An unknown name answers
    // D3DERR_INVALIDCALL, a technique that does not compile E_FAIL with GetLastErrors(): one line
    // "FILE:LINE: technique NAME pass N: STAGE: message" per compiler message. Either way the
    // current technique stays.
    HRESULT SetTechnique(std::string_view name);
    // Selects and (the first time) compiles the technique's fused variant. D3DERR_INVALIDCALL for
    // an unknown name or a file without a fuse block; E_FAIL with GetLastErrors() when the variant
    // cannot be made (a pass before the fuse block, no vec4 output to finish) or does not compile.
    // Such a variant is not tried again, and it is never reported: the technique itself may well
    // be fine. Either way the current technique stays.
    HRESULT SetFusedTechnique(std::string_view name, const FusedVariant& variant);
    bool HasFuse() const { return !fuse_.empty(); }
    // Whether the technique's fused variants read the sampler as it is ("unfused" in the file).
    bool KeepsUnfused(std::string_view technique, std::string_view sampler) const;
    const std::string& GetCurrentTechnique() const;
    bool HasTechnique(std::string_view name) const;
    const std::string& GetLastErrors() const { return *lastErrors_; }
    // Every technique of the file, in the file's order.
    const std::vector<std::string>& GetTechniqueNames() const { return techniqueNames_; }

    // Called with a technique's errors the first time it fails to compile (window thread).
    using CompileReport = std::function<void(const std::string& errors)>;
    void SetCompileReport(CompileReport report) { compileReport_ = std::move(report); }

    HRESULT Begin(unsigned* passes, unsigned flags);
    HRESULT BeginPass(unsigned pass);
    HRESULT CommitChanges(); // parameters set inside a pass reach it
    HRESULT EndPass();
    HRESULT End();

    HRESULT SetFloat(std::string_view name, float value);
    HRESULT SetInt(std::string_view name, int value);
    HRESULT SetBool(std::string_view name, bool value);
    HRESULT SetVector(std::string_view name, const glm::vec4& value);
    HRESULT SetMatrix(std::string_view name, const glm::mat4& value);
    HRESULT SetFloatArray(std::string_view name, const float* values, int count);
    HRESULT SetValue(std::string_view name, const void* data, std::size_t bytes);
    HRESULT SetTexture(std::string_view name, Texture* texture);
    // Reads back what the effect holds, as SetFloatArray wrote it.
    HRESULT GetFloatArray(std::string_view name, float* values, int count) const;

    void OnLostDevice();
    HRESULT OnResetDevice();

private:
    struct Parameter {
        ParameterDecl decl;
        std::size_t offset; // into values_, in components
        int textureUnit;    // samplers only
        Texture* texture;   // samplers only
    };
    struct Pass {
        StageSource fragment;
        StageSource vertex; // empty: vertex_
        int line;
        std::shared_ptr<const ProgramCache::Entry> program;
        std::vector<GLint> locations; // by parameter index
    };
    struct Technique {
        std::string name;
        std::vector<Pass> passes;
        bool compiled = false;
        std::string errors; // not empty: it does not compile, and never will from this source
        bool fused = false; // a variant: its failures are not reported
        std::vector<std::string> unfused;
        // Fused variants by FusedVariant::Key, made on first selection.
        std::vector<std::pair<std::uint64_t, std::unique_ptr<Technique>>> variants;
    };
    struct UnitState {
        int unit;
        SamplerState state;
        unsigned value;
        unsigned saved; // the device's, put back at End
    };
    struct Slot {
        std::size_t index; // into parameters_
        int element;       // -1: the whole parameter
    };

    Effect(Device& device, EffectSource source, std::string sourceName);
    HRESULT Compile(Technique& technique);
    Technique& Variant(Technique& technique, const FusedVariant& variant);
    bool Find(std::string_view name, Slot* out) const;
    void UploadParameters(const Pass& pass);
    HRESULT WriteComponents(std::string_view name, const void* data, int components, bool ints);

    Device& device_;
    std::string sourceName_;
    StageSource vertex_;
    FuseSource fuse_;
    std::vector<Parameter> parameters_;
    std::map<std::string, std::size_t, std::less<>> parameterIndex_;
    std::vector<float> values_;           // every float component of every parameter
    std::vector<std::int32_t> intValues_; // same layout, for int and bool parameters
    std::map<std::string, Technique, std::less<>> techniques_;
    std::vector<std::string> techniqueNames_;
    CompileReport compileReport_;
    std::vector<UnitState> samplerStates_;
    Technique* current_ = nullptr;
    static inline const std::string kNoErrors;
    const std::string* lastErrors_ = &kNoErrors; // a technique's errors
    bool begun_ = false;
    int activePass_ = -1;
    unsigned savedCullMode_ = 0;
};

} // namespace gfx
