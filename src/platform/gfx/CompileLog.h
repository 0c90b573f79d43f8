// A compiler's or linker's log of a stage built from an effect file, told in lines of that file:
// the stages carry #line directives, so the line a message names is already a line of the file;
// this puts the file's name before it, as compilers name their sources.
#pragma once

#include <string>
#include <string_view>

namespace gfx {

// `log` as BuildProgram gives it: the failed stage ("vertex stage", "fragment stage", "link"),
// ": ", then the driver's text. One line per message: "FILE:LINE: WHAT: STAGE: message", LINE being
// the message's own line (Mesa's "0:12(5): ", NVIDIA's "0(12) : ", and "ERROR: 0:12: " are read)
// or, for a message that names none, fallbackLine. An empty `what` is left out.
std::string LocateCompileLog(std::string_view log, const std::string& sourceName,
                             const std::string& what, int fallbackLine);

} // namespace gfx
