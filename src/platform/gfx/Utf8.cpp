// UTF-8 decoding with the replacement character for malformed input.
#include "platform/gfx/Utf8.h"

namespace gfx {

// Decodes one code point per call: the lead byte sets how many bytes follow and the smallest value
// that length may encode, and each following byte adds six bits. *at must be below text.size() on
// entry, as the lead byte is read without a check.
char32_t NextCodePoint(std::string_view text, std::size_t* at) {
    const auto lead = static_cast<unsigned char>(text[*at]);
    int extra = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++*at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07u, minimum = 0x10000;
    } else {
        ++*at;
        return kReplacementCharacter;
    }
    if (*at + static_cast<std::size_t>(extra) >= text.size()) {
        ++*at;
        return kReplacementCharacter;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[*at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            ++*at;
            return kReplacementCharacter;
        }
        value = value << 6 | (next & 0x3Fu);
    }
    *at += static_cast<std::size_t>(extra) + 1;
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // The minimum catches overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte sequence
    // must reach. Surrogates and values above 0x10FFFF are no code points either.
    return value < minimum || value > 0x10FFFF || surrogate ? kReplacementCharacter : value;
}

} // namespace gfx
