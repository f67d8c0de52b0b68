#pragma once

#include <cstddef>
#include <string_view>

namespace stepatt {

// Room for any fixed text below 10^18: sign, 18 integer digits, a mark of up to 4 bytes and
// 18 decimals, and for the rarer forms as well.
inline constexpr std::size_t kFixedTextCapacity = 48;

// Writes the fixed text of `value` with `decimals` (0..18) decimals and `mark` as decimal
// separator into `text` (kFixedTextCapacity bytes); returns its length in bytes.
std::size_t writeFixedText(char* text, long double value, int decimals, std::string_view mark);

} // namespace stepatt
