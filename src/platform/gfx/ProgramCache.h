// Process-wide store of linked programs keyed by their whole source text (hashed), so releasing an
// effect and loading the same content again, as every channel rebuild and device reset does,
// compiles nothing. Failures are kept too, with their log. Window thread only; the device clears
// it when its context goes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/gfx/ShaderProgram.h"
#include "platform/result.h"

namespace gfx {

class ProgramCache {
public:
    struct Entry {
        LinkedProgram linked;
        HRESULT result = E_FAIL;
        std::string log; // the compiler's or linker's text when result failed
    };

    static ProgramCache& Instance();

    // The program of these two stages, built on the first request.
    std::shared_ptr<const Entry> Get(std::string_view vertexSource,
                                     std::string_view fragmentSource);
    // The result of compiling this vertex stage alone (log in Entry::log), kept likewise.
    std::shared_ptr<const Entry> CheckVertex(std::string_view vertexSource);
    void Clear();
    // How many programs have been built since the process started (tests check reuse with it).
    int BuildCount() const { return buildCount_; }

private:
    std::unordered_map<std::string, std::shared_ptr<Entry>> entries_;
    int buildCount_ = 0;
};

} // namespace gfx
