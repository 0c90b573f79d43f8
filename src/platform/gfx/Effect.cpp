// Effects: loading, technique selection and compilation, passes, parameters by name.
#include "platform/gfx/Effect.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/gfx/CompileLog.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GlslComments.h"

namespace gfx {

namespace {

// Turns a parsed effect into GL programs and feeds them their uniforms. Parameters live in two
// flat arrays, floats and ints, with a texture unit for a sampler; the setters write only there,
// and BeginPass or CommitChanges sends the values to GL. Techniques are compiled through the
// program cache when first selected, and fused variants are built from a technique's passes and
// kept inside it. The calls go SetTechnique or SetFusedTechnique, Begin, BeginPass, the draws,
// EndPass, End. Begin saves the device states it overrides and End puts them back.
bool IsIntType(ParameterType type) {
    return type == ParameterType::Int || type == ParameterType::Bool;
}

// "Name[7]" -> "Name" and 7; a plain name gives element -1. False for a malformed index.
bool SplitElement(std::string_view name, std::string_view* base, int* element) {
    *base = name;
    *element = -1;
    if (name.empty() || name.back() != ']') {
        return true;
    }
    const auto open = name.rfind('[');
    // At least one character must stand between the brackets. "a[]" has size 3 and open at 1, so 3
    // > 2 rejects it; "a[7]" has size 4, and 3 > 3 lets it through.
    if (open == std::string_view::npos || open + 2 > name.size() - 1) {
        return false;
    }
    const char* first = name.data() + open + 1;
    const char* last = name.data() + name.size() - 1;
    const auto [end, ec] = std::from_chars(first, last, *element);
    *base = name.substr(0, open);
    // The number must fill the whole bracket: "[7x]" stops short of last, "[-1]" parses but is
    // negative, and a value too big for an int sets ec.
    return ec == std::errc() && end == last && *element >= 0;
}

// The fuse block's definitions for a variant, in front of the block.
std::string FuseDefinitions(const FusedVariant& variant) {
    // Layouts 2 and 0 with finish set give FUSE_LAYOUT0 as 2, FUSE_LAYOUT1 as 0 and FUSE_FINISH as
    // 1, one definition per line.
    std::string text;
    for (std::size_t j = 0; j < variant.layouts.size(); ++j) {
        text += "#define FUSE_LAYOUT" + std::to_string(j) + " " +
                std::to_string(static_cast<int>(variant.layouts[j])) + "\n";
    }
    text += std::string("#define FUSE_FINISH ") + (variant.finish ? "1" : "0") + "\n";
    return text;
}

// A pass body whose main becomes a function, followed by a main that runs it and finishes its
// vec4 output. False with *reason when the body has no main or no such output.
bool FinishedBody(const std::string& body, std::string* out, std::string* reason) {
    static const std::regex mainDecl(R"(\bvoid\s+main\s*\()");
    static const std::regex output(R"(\bout\s+vec4\s+(\w+)\s*;)");
    // The search runs on a copy with comments blanked, so a commented-out main or output is not
    // matched. The positions found are then used on the original body, so BlankComments must keep
    // every character at its offset.
    const std::string code = BlankComments(body);
    std::smatch main, colour;
    if (!std::regex_search(code, main, mainDecl) || !std::regex_search(code, colour, output)) {
        *reason = "the pass has no main with a vec4 output to finish";
        return false;
    }
    *out = body;
    // The match includes the opening bracket, so the replacement supplies it again and the rest of
    // the signature stays in place.
    out->replace(static_cast<std::size_t>(main.position(0)),
                 static_cast<std::size_t>(main.length(0)), "void lumivex_FusedMain(");
    // The first vec4 output in the body is the one finished. For "out vec4 colour;" the new main
    // ends with "colour = FuseFinish(colour);", so FuseFinish must be declared ahead of the body.
    const std::string name = colour[1].str();
    *out += "\nvoid main() {\n    lumivex_FusedMain();\n    " + name + " = FuseFinish(" + name +
            ");\n}\n";
    return true;
}

// The fragment stage with the fuse block among its preludes, where the file has it.
bool FusedStage(const FuseSource& fuse, const StageSource& fragment, const FusedVariant& variant,
                StageSource* out, std::string* reason) {
    const std::string& before = *fuse.prelude;
    // The text in front of the fuse block must be an exact prefix of the pass's prelude. That
    // shows the block stands before the pass in the file, and it lets the block be inserted at
    // that point. A shorter prelude fails the comparison too.
    if (fragment.prelude == nullptr || fragment.prelude->compare(0, before.size(), before) != 0) {
        *reason = "the pass comes before the fuse block";
        return false;
    }
    std::string body = fragment.body;
    if (variant.finish && !FinishedBody(fragment.body, &body, reason)) {
        return false;
    }
    std::string prelude = before;
    // The definitions come before the #line directive, so they do not shift the line numbers that
    // the compiler reports for the fuse block.
    prelude += "\n" + FuseDefinitions(variant) + "#line " + std::to_string(fuse.line) + "\n";
    prelude += fuse.body;
    prelude.append(*fragment.prelude, before.size()); // opens with its own #line
    *out = {std::make_shared<const std::string>(std::move(prelude)), std::move(body),
            fragment.line};
    return true;
}

} // namespace

std::uint64_t FusedVariant::Key() const {
    // Packs the variant into one number, finish first and then eight bits per layout. With finish
    // set and layouts 2 and 3 the key goes 1, 0x102, 0x10203. There is room for seven layouts; an
    // eighth would push finish out of the 64 bits.
    std::uint64_t key = finish ? 1u : 0u;
    for (std::uint8_t layout : layouts) {
        key = key << 8 | layout;
    }
    return key;
}

// Lays out the parameter storage and prepares the techniques without compiling their passes. A
// Vec3 followed by a Mat4[2] gets float offsets 0 and 3, and values_ then holds 3 + 32 = 35
// floats; ints and bools are counted separately in intValues_.
Effect::Effect(Device& device, EffectSource source, std::string sourceName)
    : device_(device), sourceName_(std::move(sourceName)), vertex_(std::move(source.vertex)),
      fuse_(std::move(source.fuse)) {
    std::size_t floats = 0;
    std::size_t ints = 0;
    int units = 0;
    for (auto& decl : source.parameters) {
        const auto size = static_cast<std::size_t>(ComponentCount(decl.type) * decl.count);
        // The offset is the running total before this parameter's own size is added. A sampler
        // gets one as well, but its value is the texture unit and the offset is not read through.
        Parameter parameter{decl, IsIntType(decl.type) ? ints : floats, -1, nullptr};
        if (decl.type == ParameterType::Sampler2D) {
            // Units are handed out in declaration order from 0 and stay fixed for the effect's
            // life, so the sampler states below can store the unit itself.
            parameter.textureUnit = units++;
        } else if (IsIntType(decl.type)) {
            ints += size;
        } else {
            floats += size;
        }
        parameterIndex_.emplace(decl.name, parameters_.size());
        parameters_.push_back(std::move(parameter));
    }
    values_.assign(floats, 0.0f);
    intValues_.assign(ints, 0);
    for (const SamplerStateDecl& decl : source.samplerStates) {
        // The lookup result is used unchecked, so each sampler state must name a declared
        // parameter.
        const Parameter& sampler = parameters_[parameterIndex_.find(decl.sampler)->second];
        samplerStates_.push_back({sampler.textureUnit, decl.state, decl.value, 0});
    }
    for (auto& technique : source.techniques) {
        Technique entry{technique.name, {}, false, {}, false, std::move(technique.unfused), {}};
        for (auto& pass : technique.passes) {
            entry.passes.push_back(
                {std::move(pass.fragment), std::move(pass.vertex), pass.line, nullptr, {}});
        }
        // The name is copied here before the next line moves it into the map. techniqueNames_
        // keeps the order of the source.
        techniqueNames_.push_back(technique.name);
        techniques_.emplace(std::move(technique.name), std::move(entry));
    }
}

HRESULT Effect::CreateFromFile(Device& device, const std::string& path,
                               std::unique_ptr<Effect>* out, std::string* errors) {
    if (out == nullptr || errors == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    errors->clear();
    out->reset();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // A file that cannot be opened is told by the result alone; errors stays empty.
        return E_FILE_NOT_FOUND;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return CreateFromText(device, text.str(), path, out, errors);
}

HRESULT Effect::CreateFromText(Device& device, std::string_view text, const std::string& sourceName,
                               std::unique_ptr<Effect>* out, std::string* errors) {
    if (out == nullptr || errors == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    errors->clear();
    out->reset();
    EffectSource source;
    HRESULT hr = ParseEffect(text, sourceName, &source, errors);
    if (FAILED(hr)) {
        return hr;
    }
    // The shared vertex stage is checked at load, so an error in it fails creation once instead of
    // surfacing in each technique that uses it. Fragment stages wait until their technique is
    // selected.
    const auto vertexCheck = ProgramCache::Instance().CheckVertex(source.vertex.Text());
    if (FAILED(vertexCheck->result)) {
        *errors = LocateCompileLog(vertexCheck->log, sourceName, "", source.vertex.line);
        return vertexCheck->result;
    }
    out->reset(new Effect(device, std::move(source), sourceName));
    return S_OK;
}

// Builds all passes or none, and remembers the outcome either way: a compiled technique returns at
// once, and one with stored errors fails again without another attempt.
HRESULT Effect::Compile(Technique& technique) {
    if (technique.compiled) {
        return S_OK;
    }
    if (!technique.errors.empty()) {
        lastErrors_ = &technique.errors; // no copy: a frame may select it every time
        return E_FAIL;
    }
    for (std::size_t i = 0; i < technique.passes.size(); ++i) {
        Pass& pass = technique.passes[i];
        // A pass with its own vertex stage uses that; the others share the effect's.
        pass.program = ProgramCache::Instance().Get(
            (pass.vertex.empty() ? vertex_ : pass.vertex).Text(), pass.fragment.Text());
        if (FAILED(pass.program->result)) {
            technique.errors = LocateCompileLog(
                pass.program->log, sourceName_,
                "technique " + technique.name + " pass " + std::to_string(i), pass.line);
            lastErrors_ = &technique.errors;
            // Drops the passes already built, so a failed technique holds no programs or
            // locations.
            for (Pass& built : technique.passes) {
                built.program.reset();
                built.locations.clear();
            }
            // A fused variant's failure does not go to compileReport_; the caller learns of it
            // from the result and lastErrors_.
            if (compileReport_ && !technique.fused) {
                compileReport_(technique.errors);
            }
            return E_FAIL;
        }
        // locations runs parallel to parameters_. GL gives -1 for a name the linked program does
        // not use, and UploadParameters skips those. For an array, the plain name gives the
        // location of its first element.
        pass.locations.assign(parameters_.size(), -1);
        for (std::size_t p = 0; p < parameters_.size(); ++p) {
            pass.locations[p] = glGetUniformLocation(pass.program->linked.program.get(),
                                                     parameters_[p].decl.name.c_str());
        }
    }
    technique.compiled = true;
    return S_OK;
}

HRESULT Effect::SetTechnique(std::string_view name) {
    // The technique cannot change between Begin and End, because the pass index and the count
    // given to the caller belong to the current one. A failed compile below also leaves the
    // previous technique selected.
    if (begun_) {
        return D3DERR_INVALIDCALL;
    }
    auto found = techniques_.find(name);
    if (found == techniques_.end()) {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT hr = Compile(found->second);
    if (SUCCEEDED(hr)) {
        current_ = &found->second;
    }
    return hr;
}

// Finds the variant by key or builds its sources; compiling is left to the caller. A variant that
// cannot be built is stored too, with its errors, so Compile refuses it at once and later requests
// do not repeat the work.
Effect::Technique& Effect::Variant(Technique& technique, const FusedVariant& variant) {
    const std::uint64_t key = variant.Key();
    for (auto& [made, fused] : technique.variants) {
        if (made == key) {
            return *fused;
        }
    }
    auto fused = std::make_unique<Technique>();
    // The variant carries the plain technique's name, so GetCurrentTechnique gives the same answer
    // for both.
    fused->name = technique.name;
    fused->fused = true;
    for (const Pass& pass : technique.passes) {
        StageSource fragment;
        std::string reason;
        if (!FusedStage(fuse_, pass.fragment, variant, &fragment, &reason)) {
            fused->errors = sourceName_ + ":" + std::to_string(pass.line) + ": technique " +
                            technique.name + ": " + reason;
            fused->passes.clear();
            break;
        }
        fused->passes.push_back({std::move(fragment), pass.vertex, pass.line, nullptr, {}});
    }
    // The variant is held through a pointer, so the reference returned here and current_ stay
    // valid when variants grows.
    technique.variants.emplace_back(key, std::move(fused));
    return *technique.variants.back().second;
}

HRESULT Effect::SetFusedTechnique(std::string_view name, const FusedVariant& variant) {
    auto found = techniques_.find(name);
    // An effect without a fuse block has no fused variants, so the call is refused before any are
    // built.
    if (begun_ || fuse_.empty() || found == techniques_.end()) {
        return D3DERR_INVALIDCALL;
    }
    Technique& fused = Variant(found->second, variant);
    const HRESULT hr = Compile(fused);
    if (SUCCEEDED(hr)) {
        current_ = &fused;
    }
    return hr;
}

bool Effect::KeepsUnfused(std::string_view technique, std::string_view sampler) const {
    const auto found = techniques_.find(technique);
    // An unknown technique gives false, the same as one that does not list the sampler.
    return found != techniques_.end() &&
           std::find(found->second.unfused.begin(), found->second.unfused.end(), sampler) !=
               found->second.unfused.end();
}

const std::string& Effect::GetCurrentTechnique() const {
    // The result is a reference, so the empty name needs an object that outlives the call.
    static const std::string none;
    return current_ != nullptr ? current_->name : none;
}

bool Effect::HasTechnique(std::string_view name) const {
    return techniques_.find(name) != techniques_.end();
}

// Compiles before touching the device, so a failure leaves its states as they were. The second
// argument is ignored.
HRESULT Effect::Begin(unsigned* passes, unsigned) {
    if (passes == nullptr || begun_ || current_ == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT hr = Compile(*current_); // again after a lost device
    if (FAILED(hr)) {
        return hr;
    }
    *passes = static_cast<unsigned>(current_->passes.size());
    savedCullMode_ = device_.GetRenderState(RenderState::CullMode);
    device_.SetRenderState(RenderState::CullMode, CULL_NONE);
    for (UnitState& s : samplerStates_) {
        // Each old value is read just before it is overwritten. If one state of a unit is declared
        // twice, the second entry saves the first entry's value, which End relies on.
        s.saved = device_.GetSamplerState(s.unit, s.state);
        device_.SetSamplerState(s.unit, s.state, s.value);
    }
    begun_ = true;
    return S_OK;
}

HRESULT Effect::BeginPass(unsigned pass) {
    // Passes do not nest: activePass_ is -1 between passes, and a second BeginPass before EndPass
    // is refused.
    if (!begun_ || activePass_ >= 0 || pass >= current_->passes.size()) {
        return D3DERR_INVALIDCALL;
    }
    activePass_ = static_cast<int>(pass);
    const Pass& active = current_->passes[pass];
    device_.SetProgram(active.program->linked.program.get(),
                       active.program->linked.conventionsLocation);
    UploadParameters(active);
    return S_OK;
}

// Needed when parameters change inside a pass: the setters write to the effect's own storage, so a
// draw would otherwise still use the values uploaded by BeginPass.
HRESULT Effect::CommitChanges() {
    if (activePass_ < 0) {
        return D3DERR_INVALIDCALL;
    }
    UploadParameters(current_->passes[static_cast<std::size_t>(activePass_)]);
    return S_OK;
}

HRESULT Effect::EndPass() {
    if (activePass_ < 0) {
        return D3DERR_INVALIDCALL;
    }
    // The device keeps the pass's program until the next BeginPass replaces it or End clears it.
    activePass_ = -1;
    return S_OK;
}

HRESULT Effect::End() {
    if (!begun_) {
        return D3DERR_INVALIDCALL;
    }
    begun_ = false;
    // End also closes a pass that was left open.
    activePass_ = -1;
    device_.SetProgram(0, -1);
    device_.SetRenderState(RenderState::CullMode, savedCullMode_);
    // Restores in reverse, so a state declared twice ends at its original value. If it went from A
    // to X to Y, the saved values are A and X; going backwards sets X and then A.
    for (auto s = samplerStates_.rbegin(); s != samplerStates_.rend(); ++s) {
        device_.SetSamplerState(s->unit, s->state, s->saved);
    }
    return S_OK;
}

void Effect::UploadParameters(const Pass& pass) {
    // The glUniform calls write to the program in use, so it must be bound before the loop.
    glUseProgram(pass.program->linked.program.get());
    for (std::size_t p = 0; p < parameters_.size(); ++p) {
        const GLint location = pass.locations[p];
        if (location < 0) {
            continue;
        }
        const Parameter& parameter = parameters_[p];
        const GLsizei count = parameter.decl.count;
        const float* f = values_.data() + parameter.offset;
        switch (parameter.decl.type) {
        case ParameterType::Float:
            glUniform1fv(location, count, f);
            break;
        case ParameterType::Vec2:
            glUniform2fv(location, count, f);
            break;
        case ParameterType::Vec3:
            glUniform3fv(location, count, f);
            break;
        case ParameterType::Vec4:
            glUniform4fv(location, count, f);
            break;
        case ParameterType::Mat4:
            // No transpose: glm stores matrices by column, as GL expects them.
            glUniformMatrix4fv(location, count, GL_FALSE, f);
            break;
        case ParameterType::Int:
        case ParameterType::Bool:
            glUniform1iv(location, count, intValues_.data() + parameter.offset);
            break;
        case ParameterType::Sampler2D:
            // The uniform holds the unit number, while the texture itself is set on the device,
            // which applies it at the draw.
            glUniform1i(location, parameter.textureUnit);
            device_.SetTexture(parameter.textureUnit, parameter.texture);
            break;
        }
    }
}

bool Effect::Find(std::string_view name, Slot* out) const {
    std::string_view base;
    int element = -1;
    if (!SplitElement(name, &base, &element)) {
        return false;
    }
    auto found = parameterIndex_.find(base);
    if (found == parameterIndex_.end()) {
        return false;
    }
    // Element -1, meaning the whole parameter, passes this test. With a count of 8 the last valid
    // index is 7.
    if (element >= parameters_[found->second].decl.count) {
        return false;
    }
    *out = {found->second, element};
    return true;
}

// Shared by the numeric setters. Converts between int and float where the data and the declared
// type differ, and writes no further than the parameter or the named element.
HRESULT Effect::WriteComponents(std::string_view name, const void* data, int components,
                                bool ints) {
    Slot slot{};
    if (data == nullptr || components <= 0 || !Find(name, &slot) ||
        parameters_[slot.index].decl.type == ParameterType::Sampler2D) {
        return D3DERR_INVALIDCALL;
    }
    const Parameter& parameter = parameters_[slot.index];
    const int size = ComponentCount(parameter.decl.type);
    const int first = slot.element < 0 ? 0 : slot.element * size;
    // For a Vec4 array of 8, "name[2]" starts at component 8 with room for 4, while the plain name
    // starts at 0 with room for 32. Surplus input is dropped, and components the input does not
    // reach keep their old values.
    const int room = slot.element < 0 ? size * parameter.decl.count : size;
    const int n = std::min(components, room);
    const bool intTarget = IsIntType(parameter.decl.type);
    for (int i = 0; i < n; ++i) {
        const float asFloat = ints ? static_cast<float>(static_cast<const std::int32_t*>(data)[i])
                                   : static_cast<const float*>(data)[i];
        // Int data is taken directly rather than through asFloat, which would lose precision above
        // 2^24. Float data is cut towards zero, so 0.5 written to a Bool becomes 0, not 1.
        const std::int32_t asInt =
            ints ? static_cast<const std::int32_t*>(data)[i] : static_cast<std::int32_t>(asFloat);
        const auto at = parameter.offset + static_cast<std::size_t>(first + i);
        if (intTarget) {
            intValues_[at] =
                parameter.decl.type == ParameterType::Bool ? (asInt != 0 ? 1 : 0) : asInt;
        } else {
            values_[at] = asFloat;
        }
    }
    return S_OK;
}

HRESULT Effect::SetFloat(std::string_view name, float value) {
    return WriteComponents(name, &value, 1, false);
}

HRESULT Effect::SetInt(std::string_view name, int value) {
    const std::int32_t v = value;
    return WriteComponents(name, &v, 1, true);
}

HRESULT Effect::SetBool(std::string_view name, bool value) {
    const std::int32_t v = value ? 1 : 0;
    return WriteComponents(name, &v, 1, true);
}

// A Vec3 parameter takes x, y and z and drops w, through the limit in WriteComponents.
HRESULT Effect::SetVector(std::string_view name, const glm::vec4& value) {
    return WriteComponents(name, glm::value_ptr(value), 4, false);
}

HRESULT Effect::SetMatrix(std::string_view name, const glm::mat4& value) {
    return WriteComponents(name, glm::value_ptr(value), 16, false);
}

HRESULT Effect::SetFloatArray(std::string_view name, const float* values, int count) {
    return WriteComponents(name, values, count, false);
}

HRESULT Effect::SetValue(std::string_view name, const void* data, std::size_t bytes) {
    Slot slot{};
    if (!Find(name, &slot) || bytes < 4) {
        return D3DERR_INVALIDCALL;
    }
    // Raw bytes, as the declared type holds them.
    const bool ints = IsIntType(parameters_[slot.index].decl.type);
    // Counts whole four-byte components, so 10 bytes give 2 and the rest is ignored. A null
    // pointer or a sampler is refused by WriteComponents.
    return WriteComponents(name, data, static_cast<int>(bytes / 4), ints);
}

HRESULT Effect::SetTexture(std::string_view name, Texture* texture) {
    Slot slot{};
    if (!Find(name, &slot) || parameters_[slot.index].decl.type != ParameterType::Sampler2D) {
        return D3DERR_INVALIDCALL;
    }
    // Keeps the pointer alone, so the texture must outlive its use by later uploads. It reaches
    // the device at the next BeginPass or CommitChanges.
    parameters_[slot.index].texture = texture;
    return S_OK;
}

// Reads the effect's stored values, not GL's, so it also sees changes not yet uploaded. If count
// exceeds what the parameter or element holds, the rest of the caller's array is left untouched.
HRESULT Effect::GetFloatArray(std::string_view name, float* values, int count) const {
    Slot slot{};
    if (values == nullptr || !Find(name, &slot)) {
        return D3DERR_INVALIDCALL;
    }
    const Parameter& parameter = parameters_[slot.index];
    if (IsIntType(parameter.decl.type) || parameter.decl.type == ParameterType::Sampler2D) {
        return D3DERR_INVALIDCALL;
    }
    const int size = ComponentCount(parameter.decl.type);
    const int first = slot.element < 0 ? 0 : slot.element * size;
    const int room = slot.element < 0 ? size * parameter.decl.count : size;
    const auto begin = values_.begin() + static_cast<std::ptrdiff_t>(parameter.offset) + first;
    std::copy(begin, begin + std::min(count, room), values);
    return S_OK;
}

void Effect::OnLostDevice() {
    // The programs stay in the cache; a technique finds its program there again when used. One
    // that did not compile keeps its errors: the source is the same after the reset.
    const auto forget = [](Technique& technique) {
        for (auto& pass : technique.passes) {
            pass.program.reset();
            pass.locations.clear();
        }
        technique.compiled = false;
    };
    for (auto& [name, technique] : techniques_) {
        forget(technique);
        for (auto& [key, fused] : technique.variants) {
            forget(*fused);
        }
    }
    // An effect that was begun is dropped without restoring the saved states; the device's reset
    // brings back the defaults. current_ and the parameter values survive, so the caller can go
    // straight to Begin afterwards.
    begun_ = false;
    activePass_ = -1;
}

HRESULT Effect::OnResetDevice() {
    // Nothing to rebuild here: programs and locations are fetched again when a technique is next
    // selected or begun.
    return S_OK;
}

} // namespace gfx
