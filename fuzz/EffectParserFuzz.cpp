// The effect file parser on any text: it either gives the parts of the file or says where and why
// it refused it, naming the file.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "Require.h"
#include "platform/gfx/EffectParser.h"

namespace {} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    gfx::EffectSource source;
    std::string errors;
    const HRESULT hr = gfx::ParseEffect(text, "fuzz.fx", &source, &errors);
    if (FAILED(hr)) {
        Require(errors.rfind("fuzz.fx:", 0) == 0, "a refusal names the file: " + errors);
        return 0;
    }
    std::set<std::string> names;
    for (const auto& technique : source.techniques) {
        Require(names.insert(technique.name).second,
                "technique names are unique: " + technique.name);
        for (const auto& pass : technique.passes) {
            Require(pass.fragment.line >= 1, "a pass knows its line");
            // Composing the stages is what the device compiles: it must hold for any parsed file.
            (void)pass.fragment.Text();
            if (!pass.vertex.empty())
                (void)pass.vertex.Text();
        }
    }
    if (!source.vertex.empty())
        (void)source.vertex.Text();
    for (const auto& parameter : source.parameters)
        Require(parameter.count >= 1 && gfx::ComponentCount(parameter.type) >= 0,
                "a parameter has elements: " + parameter.name);
    return 0;
}
