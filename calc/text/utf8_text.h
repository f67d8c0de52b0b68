// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace stepatt {

// A character of UTF-8 text: its code point and the bytes it takes.
struct Utf8Character {
    char32_t code = 0;
    std::size_t bytes = 0;
};

// The character at the start of `text`, when a well-formed UTF-8 sequence starts it (no
// overlong form, no surrogate, nothing past U+10FFFF); nothing otherwise, and for no text.
std::optional<Utf8Character> firstUtf8Character(std::string_view text) noexcept;

// `text` as well-formed UTF-8: each maximal part of an ill-formed sequence (the bytes that
// start a character as far as they go, or else one byte) replaced by one U+FFFD, as Unicode
// recommends and the JSON library replaces them; the rest as it is. The one rule for a user's
// text that is not UTF-8, wherever it is kept or written.
std::string withReplacementCharacters(std::string_view text);

} // namespace stepatt
