// The effect format's reader: top-level blocks, techniques and passes, uniform declarations.
#include "platform/gfx/EffectParser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <regex>
#include <string>
#include <unordered_map>

#include "platform/gfx/GlslComments.h"

namespace gfx {

namespace {

// Turns effect text into an EffectSource in one forward pass, without compiling any GLSL.
// ParseEffect moves a Reader, the cursor over the text, through ParseBlock until only blanks and
// comments remain, and ParseBlock picks the handling by the block's keyword. Block order matters:
// ParseState carries the prelude text gathered so far, and a stage takes a pointer to it as it
// stood when the stage was read. Checks that need the whole file, such as whether a named sampler
// is declared, wait until the end. The first failure ends the parse, and the caller's EffectSource
// is written only on success.
class Reader {
public:
    // Keeps a view of the text and a reference to the name, so both must outlive the reader.
    Reader(std::string_view text, const std::string& sourceName)
        : text_(text), sourceName_(sourceName) {}

    // Skips blanks and comments; false at the end of the text.
    bool SkipSpace() {
        while (pos_ < text_.size()) {
            if (std::isspace(static_cast<unsigned char>(text_[pos_])) != 0) {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                // Stops at the newline itself, which the blank branch then consumes.
                const auto end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end;
            } else if (text_.substr(pos_, 2) == "/*") {
                const auto end = text_.find("*/", pos_ + 2);
                pos_ = end == std::string_view::npos ? text_.size() : end + 2;
            } else {
                return true;
            }
        }
        return false;
    }

    // Returns an empty view, having skipped only blanks and comments, when the next character is
    // not a letter, digit or underscore. Callers use that both for optional names and to notice
    // the end of the text, so a loop around Word must treat an empty result as a stop.
    std::string_view Word() {
        SkipSpace();
        const std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) != 0 || text_[pos_] == '_')) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

    // On a mismatch the character stays unread, though blanks and comments before it are gone.
    bool Expect(char c) {
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool Peek(char c) {
        SkipSpace();
        return pos_ < text_.size() && text_[pos_] == c;
    }

    // Consumes word followed by '{' when they come next; otherwise reads nothing.
    bool OpensBlock(std::string_view word) {
        // The position is saved before Word skips blanks, so a pass body that does not open with a
        // vertex block is later read whole, with its leading blanks and comments and the right
        // first line.
        const std::size_t start = pos_;
        if (Word() == word && Expect('{')) {
            return true;
        }
        pos_ = start;
        return false;
    }

    // After '{': the text up to the matching '}', which is consumed; *line is the body's first
    // line.
    bool Body(std::string_view* body, int* line) {
        // Must be called with the position just past the brace: that brace is already counted in
        // depth, and the body begins on its line even when the code starts on the next.
        const std::size_t start = pos_;
        *line = LineAt(start);
        int depth = 1;
        while (pos_ < text_.size()) {
            // Braces inside comments must not count. The second character can be read here because
            // the two-character comparison has just matched.
            if (text_.substr(pos_, 2) == "//" || text_.substr(pos_, 2) == "/*") {
                const bool lineComment = text_[pos_ + 1] == '/';
                const auto end = text_.find(lineComment ? "\n" : "*/", pos_ + 2);
                pos_ = end == std::string_view::npos ? text_.size() : end + (lineComment ? 0 : 2);
                continue;
            }
            const char c = text_[pos_++];
            // For "if (a) { b; } }" depth goes 1, 2, 1, 0, and the body is everything before the
            // last brace.
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            if (depth == 0) {
                *body = text_.substr(start, pos_ - 1 - start);
                return true;
            }
        }
        // The position is now at the end of the text, so a Fail that follows names the last line
        // and not the one where the block opened.
        return false;
    }

    // Names the line where reading stopped, which can lie after the culprit; callers that know the
    // exact line use FailAtLine.
    HRESULT Fail(const std::string& reason, std::string* errors) const {
        return FailAtLine(LineAt(pos_), reason, errors);
    }

    HRESULT FailAtLine(int line, const std::string& reason, std::string* errors) const {
        *errors = sourceName_ + ":" + std::to_string(line) + ": " + reason;
        return D3DXERR_INVALIDDATA;
    }

    // The line of the next word or block.
    int Line() {
        // Skipping first matters: without it, a keyword after blank lines would get the line of
        // the token before it.
        SkipSpace();
        return LineAt(pos_);
    }

    // Counts on from the last position asked for, so reading the file counts its lines once.
    int LineAt(std::size_t at) const {
        // The count only runs forward, so a question about an earlier position starts again from
        // the top of the text.
        if (at < countedTo_) {
            countedTo_ = 0;
            countedLines_ = 1;
        }
        for (; countedTo_ < at && countedTo_ < text_.size(); ++countedTo_) {
            countedLines_ += text_[countedTo_] == '\n' ? 1 : 0;
        }
        return countedLines_;
    }

private:
    std::string_view text_;
    const std::string& sourceName_;
    std::size_t pos_ = 0;
    // Invariant: countedLines_ is 1 plus the newlines in the first countedTo_ characters. The pair
    // is mutable so that the const failure methods can advance it.
    mutable std::size_t countedTo_ = 0;
    mutable int countedLines_ = 1;
};

// Far beyond what any device holds as uniforms, and small enough that the values of the largest
// array (a mat4's 16 floats each) are counted in an int.
constexpr int kMaxParameterElements = 1 << 16;

// Counts newlines, not lines, so the result can be added to a block's first line to get the line
// of a position inside it.
int LinesIn(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

bool TypeFromName(const std::string& name, ParameterType* out) {
    // These are the GLSL types a parameter may have. A new entry needs its ParameterType value
    // and, if it holds more than one component, a case in ComponentCount.
    static const std::pair<const char*, ParameterType> kTypes[] = {
        {"float", ParameterType::Float}, {"int", ParameterType::Int},
        {"bool", ParameterType::Bool},   {"vec2", ParameterType::Vec2},
        {"vec3", ParameterType::Vec3},   {"vec4", ParameterType::Vec4},
        {"mat4", ParameterType::Mat4},   {"sampler2D", ParameterType::Sampler2D},
    };
    for (const auto& [typeName, type] : kTypes) {
        if (name == typeName) {
            *out = type;
            return true;
        }
    }
    return false;
}

// The uniforms a prelude block declares outside its comments, in their order. On failure *line is
// that of the bad declaration.
HRESULT ParseParameters(std::string_view body, int firstLine, std::vector<ParameterDecl>* out,
                        std::string* reason, int* line) {
    // Matches one name with an optional literal length: "uniform highp vec2 UvBase[8];" gives
    // vec2, UvBase and 8. A comma list, an initializer or a length given by a macro does not match
    // and declares no parameter here.
    static const std::regex decl(
        R"(\buniform\s+(?:(?:lowp|mediump|highp)\s+)?(\w+)\s+(\w+)\s*(?:\[\s*(\d+)\s*\])?\s*;)");
    const std::string code = BlankComments(body);
    for (auto it = std::sregex_iterator(code.begin(), code.end(), decl);
         it != std::sregex_iterator(); ++it) {
        // Type and count are placeholders until the checks below; the count of 1 stays for a
        // declaration without brackets.
        ParameterDecl parameter{(*it)[2].str(), ParameterType::Float, 1};
        *line = firstLine + LinesIn(std::string_view(code).substr(0, it->position(0)));
        if (!TypeFromName((*it)[1].str(), &parameter.type)) {
            *reason = "parameter " + parameter.name + " has an unsupported type " + (*it)[1].str();
            return D3DXERR_INVALIDDATA;
        }
        if ((*it)[3].matched) {
            const std::string digits = (*it)[3].str();
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), parameter.count);
            // The pattern admits digits only, so an error here means the number does not fit an
            // int. 65536 passes, 70000 fails on the limit and 99999999999 on the conversion.
            if (error != std::errc() || parameter.count > kMaxParameterElements) {
                *reason = "parameter " + parameter.name + " has more than " +
                          std::to_string(kMaxParameterElements) + " elements";
                return D3DXERR_INVALIDDATA;
            }
        }
        // Reached by an explicit length of zero, such as "[0]".
        if (parameter.count < 1) {
            *reason = "parameter " + parameter.name + " has no elements";
            return D3DXERR_INVALIDDATA;
        }
        out->push_back(std::move(parameter));
    }
    return S_OK;
}

// "Key = VALUE;" entries of a sampler block (its comments blanked), D3DX's sampler_state names.
HRESULT ParseSamplerStates(const std::string& sampler, std::string_view body,
                           std::vector<SamplerStateDecl>* out, std::string* reason) {
    static const std::pair<const char*, SamplerState> kStates[] = {
        {"AddressU", SamplerState::AddressU},   {"AddressV", SamplerState::AddressV},
        {"MagFilter", SamplerState::MagFilter}, {"MinFilter", SamplerState::MinFilter},
        {"MipFilter", SamplerState::MipFilter},
    };
    static const std::pair<const char*, unsigned> kFilters[] = {
        {"NONE", TEXF_NONE}, {"POINT", TEXF_POINT}, {"LINEAR", TEXF_LINEAR}};
    static const std::pair<const char*, unsigned> kAddresses[] = {{"WRAP", TADDRESS_WRAP},
                                                                  {"MIRROR", TADDRESS_MIRROR},
                                                                  {"CLAMP", TADDRESS_CLAMP},
                                                                  {"BORDER", TADDRESS_BORDER}};
    static const std::regex entry(R"(^\s*(\w+)\s*=\s*(\w+)\s*$)");
    std::size_t start = 0;
    for (std::size_t end; (end = body.find(';', start)) != std::string_view::npos;
         start = end + 1) {
        // The match results point into this string, so it has to be a named copy that lives
        // through the iteration.
        const std::string text(body.substr(start, end - start));
        std::smatch m;
        // The whole text between two semicolons must be one entry, so a stray extra semicolon,
        // which leaves an empty entry, is refused as well.
        if (!std::regex_match(text, m, entry)) {
            *reason = "sampler " + sampler + ": expected State = VALUE;";
            return D3DXERR_INVALIDDATA;
        }
        const auto state = std::find_if(std::begin(kStates), std::end(kStates),
                                        [&](const auto& k) { return m[1] == k.first; });
        if (state == std::end(kStates)) {
            *reason = "sampler " + sampler + ": unknown state " + m[1].str();
            return D3DXERR_INVALIDDATA;
        }
        const bool address =
            state->second == SamplerState::AddressU || state->second == SamplerState::AddressV;
        // The state decides which value names are legal: "AddressU = CLAMP" is found among the
        // addresses, while "MinFilter = CLAMP" is searched among the filters and refused.
        const auto* first = address ? std::begin(kAddresses) : std::begin(kFilters);
        const auto* last = address ? std::end(kAddresses) : std::end(kFilters);
        const auto value =
            std::find_if(first, last, [&](const auto& v) { return m[2] == v.first; });
        if (value == last) {
            *reason = "sampler " + sampler + ": " + m[1].str() + " cannot be " + m[2].str();
            return D3DXERR_INVALIDDATA;
        }
        out->push_back({sampler, state->second, value->second});
    }
    // Whatever follows the last semicolon may only be white space, otherwise "MinFilter = LINEAR"
    // without its semicolon would be dropped silently.
    if (body.substr(start).find_first_not_of(" \t\r\n") != std::string_view::npos) {
        *reason = "sampler " + sampler + ": an entry without its ;";
        return D3DXERR_INVALIDDATA;
    }
    return S_OK;
}

// The type is compared too, so a float of the same name does not count as a sampler.
bool DeclaresSampler(const std::vector<ParameterDecl>& parameters, const std::string& name) {
    return std::any_of(parameters.begin(), parameters.end(), [&](const ParameterDecl& p) {
        return p.name == name && p.type == ParameterType::Sampler2D;
    });
}

// What the stages of the blocks read so far begin with: one text shared by all of them, replaced
// (not changed) by each later prelude block. Shared prelude blocks reach the vertex stages only up
// to the file's vertex block, so later ones may use fragment-only functions.
struct Preludes {
    // While vertex points to the same string as fragment, no prelude has been added to only one of
    // them.
    std::shared_ptr<const std::string> fragment; // null until the first prelude block
    std::shared_ptr<const std::string> vertex;
    bool vertexSeen = false;
};

// What the parse keeps besides the source: the prelude so far and where each technique began.
struct ParseState {
    Preludes preludes;
    // Line of the first technique under each name, for the message about a duplicate.
    std::unordered_map<std::string, int> techniqueLines;
};

// The body is copied because the view points into the caller's text, while the prelude is only
// shared.
StageSource Stage(const std::shared_ptr<const std::string>& prelude, std::string_view body,
                  int line) {
    return {prelude, std::string(body), line};
}

// The first prelude block opens with #version, which must come first: its #line goes after it.
std::string FirstPrelude(std::string_view body, int line) {
    const std::string code = BlankComments(body);
    const auto version = code.find("#version");
    // Offsets found in the blanked copy are used on the original body below, which needs both to
    // have the same length. Searching the copy keeps a #version inside a comment from being taken
    // for the real one.
    const auto end = version == std::string::npos ? std::string::npos : code.find('\n', version);
    if (end == std::string::npos) {
        return "#line " + std::to_string(line) + "\n" + std::string(body);
    }
    const int next = line + LinesIn(std::string_view(code).substr(0, end + 1));
    return std::string(body.substr(0, end + 1)) + "#line " + std::to_string(next) + "\n" +
           std::string(body.substr(end + 1));
}

void AddPrelude(Preludes* preludes, std::string_view body, int line, bool vertexOnly) {
    if (preludes->fragment == nullptr) {
        preludes->fragment = std::make_shared<const std::string>(FirstPrelude(body, line));
        preludes->vertex = preludes->fragment;
        return;
    }
    // The leading newline is needed because the earlier text may end in the middle of a line, and
    // a directive must start its own.
    const std::string text = "\n#line " + std::to_string(line) + "\n" + std::string(body);
    const auto Extended = [&](const std::shared_ptr<const std::string>& prelude) {
        // Builds a new string because stages already read still hold the old one and must not see
        // later blocks.
        return std::make_shared<const std::string>(*prelude + text);
    };
    if (vertexOnly) {
        preludes->vertex = Extended(preludes->vertex);
        return;
    }
    // Has to be taken before fragment is replaced, after which the pointers always differ. After
    // prelude A, prelude vertex V and prelude B, fragment is A+B and vertex is A+V+B; without V
    // both would share one A+B.
    const bool same = preludes->vertex == preludes->fragment;
    preludes->fragment = Extended(preludes->fragment);
    if (!preludes->vertexSeen) {
        preludes->vertex = same ? preludes->fragment : Extended(preludes->vertex);
    }
}

// A pass body, after its '{': an optional vertex { } block of its own, then the fragment stage.
HRESULT ParsePass(Reader& reader, const Preludes& preludes, const std::string& technique,
                  EffectSource::Pass* out, std::string* errors) {
    std::string_view body;
    int line = 0;
    if (reader.OpensBlock("vertex")) {
        if (!reader.Body(&body, &line)) {
            return reader.Fail("unclosed vertex block in a pass of technique " + technique, errors);
        }
        // The file's own vertex block is not needed for this: the pass takes whatever vertex
        // prelude has been gathered before its technique.
        out->vertex = Stage(preludes.vertex, body, line);
    }
    // The pass's brace was consumed by ParseTechnique, so this reads up to the brace that closes
    // the pass; after a vertex block, the fragment text starts right behind that block.
    if (!reader.Body(&body, &line)) {
        return reader.Fail("pass of technique " + technique + " is not a { } block", errors);
    }
    out->fragment = Stage(preludes.fragment, body, line);
    return S_OK;
}

HRESULT ParseTechnique(Reader& reader, const Preludes& preludes, EffectSource::Technique* out,
                       std::string* errors) {
    while (!reader.Peek('}')) {
        EffectSource::Pass pass;
        pass.line = reader.Line();
        // Also ends the loop at the end of the text, where Word is empty and Peek never finds the
        // closing brace.
        if (reader.Word() != "pass") {
            return reader.Fail("expected pass or } in technique " + out->name, errors);
        }
        reader.Word(); // an optional pass name
        if (!reader.Expect('{')) {
            return reader.Fail("pass of technique " + out->name + " is not a { } block", errors);
        }
        const HRESULT hr = ParsePass(reader, preludes, out->name, &pass, errors);
        if (FAILED(hr)) {
            return hr;
        }
        out->passes.push_back(std::move(pass));
    }
    reader.Expect('}');
    if (out->passes.empty()) {
        return reader.Fail("technique " + out->name + " has no pass", errors);
    }
    return S_OK;
}

HRESULT AddTechnique(Reader& reader, ParseState* state, EffectSource::Technique technique,
                     EffectSource* source, std::string* errors) {
    // Refers into technique, so it must not be used once technique has been moved into the source.
    const std::string& name = technique.name;
    const int line = technique.line;
    // When the name is taken, emplace leaves the map alone and returns the existing entry, whose
    // line goes into the message.
    const auto [first, added] = state->techniqueLines.emplace(name, line);
    if (!added) {
        return reader.FailAtLine(line,
                                 "technique " + name + " is defined twice, at lines " +
                                     std::to_string(first->second) + " and " + std::to_string(line),
                                 errors);
    }
    const HRESULT hr = ParseTechnique(reader, state->preludes, &technique, errors);
    if (SUCCEEDED(hr)) {
        source->techniques.push_back(std::move(technique));
    }
    return hr;
}

// One top-level block: prelude, prelude vertex, vertex, fuse, sampler NAME or technique NAME.
HRESULT ParseBlock(Reader& reader, ParseState* state, EffectSource* source, std::string* errors) {
    const int blockLine = reader.Line();
    // A stray character gives an empty word, which fails below, so ParseEffect's loop cannot stall
    // on input that is never consumed.
    const std::string word(reader.Word());
    const bool named = word == "technique" || word == "sampler";
    if (!named && word != "prelude" && word != "vertex" && word != "fuse") {
        return reader.Fail("expected prelude, vertex, fuse, sampler or technique", errors);
    }
    // A technique or sampler must have a name; for the other keywords a word before the brace is
    // read only to be judged next, where "prelude vertex" is the one accepted pair.
    const std::string name(named || !reader.Peek('{') ? reader.Word() : std::string_view());
    if (named && name.empty()) {
        return reader.Fail(word + " without a name", errors);
    }
    if (!named && !name.empty() && (word != "prelude" || name != "vertex")) {
        return reader.Fail("expected { after " + word, errors);
    }
    const bool vertexOnly = !name.empty() && !named;
    std::vector<std::string> unfused;
    if (word == "technique" && !reader.Peek('{')) {
        if (reader.Word() != "unfused") {
            return reader.Fail("expected { or unfused after technique " + name, errors);
        }
        // Each turn must consume a word, so the empty one at the end of the text or at punctuation
        // is an error. Whether the names are declared samplers is checked in ParseEffect.
        while (!reader.Peek('{')) {
            const std::string sampler(reader.Word());
            if (sampler.empty()) {
                return reader.Fail("expected a sampler or { in technique " + name, errors);
            }
            unfused.push_back(sampler);
        }
    }
    if (!reader.Expect('{')) {
        return reader.Fail("expected { after " + word, errors);
    }
    Preludes& preludes = state->preludes;
    // Stages and the fuse block take the prelude pointer as it is now, so one must exist; "prelude
    // vertex" has nothing to extend without it. A sampler block holds no GLSL and may come first.
    if (preludes.fragment == nullptr &&
        (word == "technique" || word == "vertex" || word == "fuse" || vertexOnly)) {
        return reader.Fail(word + (name.empty() ? "" : " " + name) + " before the prelude", errors);
    }
    // Leaves before Body is called because a technique is read pass by pass, not as one text.
    if (word == "technique") {
        return AddTechnique(reader, state, {name, {}, blockLine, std::move(unfused)}, source,
                            errors);
    }
    std::string_view body;
    int line = 0;
    if (!reader.Body(&body, &line)) {
        return reader.Fail("unclosed " + word + (vertexOnly ? " vertex" : "") + " block", errors);
    }
    std::string reason;
    if (word == "sampler") {
        // Entries carry no positions, so a failure names the line of the block's closing brace.
        return FAILED(
                   ParseSamplerStates(name, BlankComments(body), &source->samplerStates, &reason))
                   ? reader.Fail(reason, errors)
                   : S_OK;
    }
    if (word == "vertex") {
        source->vertex = Stage(preludes.vertex, body, line);
        // From here on, plain prelude blocks extend the fragment prelude only; "prelude vertex"
        // still reaches the vertex stages of later passes.
        preludes.vertexSeen = true;
        return S_OK;
    }
    // The test is on the prelude pointer, which the check above guarantees for a fuse block, so a
    // first block with an empty body counts too.
    if (word == "fuse" && !source->fuse.empty()) {
        return reader.FailAtLine(blockLine,
                                 "a second fuse block (the first is at line " +
                                     std::to_string(source->fuse.line) + ")",
                                 errors);
    }
    int badLine = line;
    // Only prelude and fuse blocks get this far, so uniforms declared in the fuse block become
    // parameters as well.
    if (FAILED(ParseParameters(body, line, &source->parameters, &reason, &badLine))) {
        return reader.FailAtLine(badLine, reason, errors);
    }
    if (word == "fuse") {
        // AddPrelude only appends, so every later fragment prelude begins with the text held here.
        // The fuse body itself is not added to the prelude, which keeps it out of the ordinary
        // stages.
        source->fuse = {preludes.fragment, std::string(body), line};
        return S_OK;
    }
    AddPrelude(&preludes, body, line, vertexOnly);
    return S_OK;
}

} // namespace

int ComponentCount(ParameterType type) {
    switch (type) {
    case ParameterType::Vec2:
        return 2;
    case ParameterType::Vec3:
        return 3;
    case ParameterType::Vec4:
        return 4;
    case ParameterType::Mat4:
        return 16;
    // Float, Int, Bool and Sampler2D.
    default:
        return 1;
    }
}

std::string StageSource::Text() const {
    std::string text;
    // Its number is the line of the block's opening brace, where the body's first character
    // stands.
    const std::string lineDirective = "\n#line " + std::to_string(line) + "\n";
    text.reserve((prelude != nullptr ? prelude->size() : 0) + lineDirective.size() + body.size() +
                 1);
    if (prelude != nullptr) {
        text += *prelude;
    }
    text += lineDirective;
    text += body;
    text += '\n';
    return text;
}

HRESULT ParseEffect(std::string_view text, const std::string& sourceName, EffectSource* out,
                    std::string* errors) {
    Reader reader(text, sourceName);
    // Filled locally and moved out at the end, so a failed parse leaves *out as it was.
    EffectSource source;
    ParseState state;
    while (reader.SkipSpace()) {
        const HRESULT hr = ParseBlock(reader, &state, &source, errors);
        if (FAILED(hr)) {
            return hr;
        }
    }
    // A vertex block with nothing between its braces still passes, since its stage holds a prelude
    // pointer.
    if (state.preludes.fragment == nullptr || source.vertex.empty()) {
        *errors = sourceName + ": the effect needs a prelude and a vertex block";
        return D3DXERR_INVALIDDATA;
    }
    // These names are checked after the last block because a later prelude may still declare the
    // sampler.
    for (const EffectSource::Technique& technique : source.techniques) {
        for (const std::string& sampler : technique.unfused) {
            if (!DeclaresSampler(source.parameters, sampler)) {
                *errors = sourceName + ":" + std::to_string(technique.line) + ": technique " +
                          technique.name + " leaves " + sampler +
                          " unfused, which is not a declared sampler2D";
                return D3DXERR_INVALIDDATA;
            }
        }
    }
    // Sampler blocks may even stand before the first prelude, so they are checked here too; the
    // message has no line because SamplerStateDecl keeps none.
    for (const SamplerStateDecl& decl : source.samplerStates) {
        if (!DeclaresSampler(source.parameters, decl.sampler)) {
            *errors = sourceName + ": sampler block for " + decl.sampler +
                      ", which is not a declared sampler2D";
            return D3DXERR_INVALIDDATA;
        }
    }
    *out = std::move(source);
    return S_OK;
}

} // namespace gfx
