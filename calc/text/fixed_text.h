// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace stepatt {

// A decimal mark is one character: up to 4 bytes of UTF-8.
inline constexpr std::size_t kMaxMarkBytes = 4;

// Room for any fixed text: sign, 18 integer digits, a mark of up to 4 bytes and 18 decimals
// below 10^18, and the rarer forms as well.
inline constexpr std::size_t kFixedTextCapacity = 48;

// Throws std::invalid_argument for a mark longer than kMaxMarkBytes, which no buffer here has
// room for.
void requireMarkFits(std::string_view mark);

// Writes the fixed text of `value` with `decimals` (0..18) decimals and `mark` as decimal
// separator, after spaces up to `width` characters, at `out`; returns the end. `out` must have
// room for width + kFixedTextCapacity + 16 bytes (spaces are written in blocks of 16).
char* writeFixedField(char* out, const long double& value, int width, int decimals,
                      std::string_view mark);

// The same without padding, into `text` of kFixedTextCapacity + 16 bytes; returns the length.
std::size_t writeFixedText(char* text, const long double& value, int decimals,
                           std::string_view mark);

} // namespace stepatt
