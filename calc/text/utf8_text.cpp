// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/utf8_text.h"

#include <cstdint>
#include <cwchar>
#include <locale>

namespace stepatt {

namespace {

using Utf8Conversion = std::codecvt<char32_t, char8_t, std::mbstate_t>;

// The standard library's conversion between UTF-8 and UTF-32, the same in every locale.
const Utf8Conversion& utf8Conversion() {
    static const Utf8Conversion& conversion =
        std::use_facet<Utf8Conversion>(std::locale::classic());
    return conversion;
}

bool isSurrogate(char32_t code) {
    return code >= 0xD800 && code <= 0xDFFF;
}

// The bytes a character that `lead` starts takes, and the range its second byte must lie in
// (the others lie in 0x80 to 0xBF); 0 bytes for a byte that starts none.
struct LeadByte {
    std::size_t bytes = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
};

LeadByte leadByte(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {2};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return {3, lead == 0xE0 ? std::uint8_t{0xA0} : std::uint8_t{0x80},
                lead == 0xED ? std::uint8_t{0x9F} : std::uint8_t{0xBF}};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return {4, lead == 0xF0 ? std::uint8_t{0x90} : std::uint8_t{0x80},
                lead == 0xF4 ? std::uint8_t{0x8F} : std::uint8_t{0xBF}};
    }
    return {};
}

// The bytes of the maximal part of an ill-formed sequence at the start of `text`.
std::size_t illFormedBytes(std::string_view text) {
    const LeadByte lead = leadByte(static_cast<unsigned char>(text[0]));
    std::size_t bytes = 1;
    while (bytes < lead.bytes && bytes < text.size()) {
        const auto next = static_cast<unsigned char>(text[bytes]);
        const bool fits = bytes == 1 ? next >= lead.secondLow && next <= lead.secondHigh
                                     : next >= 0x80 && next <= 0xBF;
        if (!fits) {
            break;
        }
        ++bytes;
    }
    return bytes;
}

} // namespace

std::optional<Utf8Character> firstUtf8Character(std::string_view text) noexcept {
    if (text.empty()) {
        return std::nullopt;
    }
    const auto* begin = reinterpret_cast<const char8_t*>(text.data());
    std::mbstate_t state{};
    const char8_t* next = begin;
    char32_t code = 0;
    char32_t* written = &code;
    utf8Conversion().in(state, begin, begin + text.size(), next, &code, &code + 1, written);
    // The conversion lets the encoded surrogates through, which UTF-8 does not have.
    if (written != &code + 1 || isSurrogate(code)) {
        return std::nullopt;
    }
    return Utf8Character{code, static_cast<std::size_t>(next - begin)};
}

std::string withReplacementCharacters(std::string_view text) {
    std::string wellFormed;
    wellFormed.reserve(text.size());
    while (!text.empty()) {
        const std::optional<Utf8Character> character = firstUtf8Character(text);
        const std::size_t bytes = character ? character->bytes : illFormedBytes(text);
        if (character) {
            wellFormed += text.substr(0, bytes);
        } else {
            wellFormed += "\xEF\xBF\xBD";
        }
        text.remove_prefix(bytes);
    }
    return wellFormed;
}

} // namespace stepatt
