// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/utf8_text.h"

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

} // namespace stepatt
