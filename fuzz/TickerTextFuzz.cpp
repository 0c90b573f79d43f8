// The UTF-8 decoder and the ticker's length limit on any bytes: the decoder always moves on, gives
// only Unicode scalar values, and reads back exactly the bytes a well-formed character encodes to;
// the ticker keeps a prefix of the text that ends between two characters and fits its limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Require.h"
#include "panel/Ticker.h"
#include "platform/gfx/Utf8.h"

namespace {

std::size_t SequenceLength(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    return (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 1;
}

std::string Encode(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t from = at;
        const char32_t c = gfx::NextCodePoint(text, &at);
        Require(at > from && at - from <= 4 && at <= text.size(), "the decoder moves on by 1 to 4");
        Require(c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF), "a Unicode scalar value");
        if (c != gfx::kReplacementCharacter)
            Require(text.substr(from, at - from) == Encode(c),
                    "a character reads back as its bytes");
        else
            // A stray byte, or a whole sequence of the length its lead byte announces that
            // encodes no scalar value (overlong, a surrogate, past U+10FFFF).
            Require(at - from == 1 || at - from == SequenceLength(text[from]),
                    "a replacement takes a byte or a whole sequence");
        units += c >= 0x10000 ? 2 : 1;
    }
    const std::string kept = TickerText(text);
    Require(text.substr(0, kept.size()) == kept, "the ticker keeps a prefix");
    std::size_t keptUnits = 0;
    for (std::size_t at = 0; at < kept.size();)
        keptUnits += gfx::NextCodePoint(kept, &at) >= 0x10000 ? 2 : 1;
    Require(keptUnits <= kTickerTextUnits, "the ticker text fits its limit");
    // Only a text over the limit is cut, and then by less than one character.
    Require(units <= kTickerTextUnits ? kept.size() == text.size()
                                      : keptUnits + 2 > kTickerTextUnits,
            "the ticker cuts only a text over its limit, by less than a character");
    return 0;
}
