// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace stepatt::checks {

// Shape checkers for number texts: each says whether `text` is exactly one text that the
// number formatting may produce, with `mark` as the decimal mark. They check the form only
// (signs, digit counts, zeros, exponents), never the value.

// FixedText(value, decimals): "INF", "-INF", "NAN"; an optional "-" (only before a non-zero
// digit), an integer part without leading zeros of at most 18 digits, and for decimals > 0 the
// mark and exactly `decimals` digits; or, from 10^18 up, the scientific form with at most 18
// significant digits.
bool isFixedText(std::string_view text, int decimals, std::string_view mark);

// GeneralText(value): "0", "INF", "-INF", "NAN", or the shortest form of at most 15
// significant digits: plain from 10^-4 up to below 10^15, scientific outside that.
bool isGeneralText(std::string_view text, std::string_view mark);

// Characters (not bytes) of a UTF-8 text: field widths count characters.
std::size_t characterCount(std::string_view utf8);

// A FixedText padded with spaces on the left to `width` characters; a longer text stands whole.
bool isFixedField(std::string_view field, int width, int decimals, std::string_view mark);

// Reads a number text of the shapes above back as a value ("INF", "NAN" included), with
// `mark` as the decimal mark; leading spaces are skipped. Nothing usable gives NaN.
long double readNumber(std::string_view text, std::string_view mark);

} // namespace stepatt::checks
