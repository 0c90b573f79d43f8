// GLSL comments blanked out, for the scans that read shader text (uniform declarations, block
// entries, the vertex stage's main) and must not find code in a comment.
#pragma once

#include <string>
#include <string_view>

namespace gfx {

// The text with every // and /* */ comment turned into blanks, line breaks kept, so a scan of it
// finds only code, at the same offsets as in the text.
std::string BlankComments(std::string_view text);

} // namespace gfx
