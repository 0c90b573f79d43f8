// Decoding UTF-8 text one code point at a time, without allocating.
#pragma once

#include <cstddef>
#include <string_view>

namespace gfx {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point at text[*at], advancing *at past it. Malformed bytes give U+FFFD and advance by
// one.
char32_t NextCodePoint(std::string_view text, std::size_t* at);

} // namespace gfx
