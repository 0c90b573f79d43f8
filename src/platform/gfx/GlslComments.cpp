// Comment blanking: one pass, a comment's characters become spaces and its line breaks stay.
#include "platform/gfx/GlslComments.h"

namespace gfx {

std::string BlankComments(std::string_view text) {
    std::string code(text);
    std::size_t i = 0;
    while (i + 1 < code.size()) {
        if (code[i] != '/' || (code[i + 1] != '/' && code[i + 1] != '*')) {
            ++i;
            continue;
        }
        const bool lineComment = code[i + 1] == '/';
        auto end = code.find(lineComment ? "\n" : "*/", i + 2);
        end = end == std::string::npos ? code.size() : end + (lineComment ? 0 : 2);
        for (; i < end; ++i) {
            if (code[i] != '\n') {
                code[i] = ' ';
            }
        }
    }
    return code;
}

} // namespace gfx
