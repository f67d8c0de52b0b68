// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace stepatt {

// Every text function takes the decimal mark it writes (one character, as UTF-8 bytes).

// Value with `decimals` (0..18, others clamped) decimals; "INF", "-INF", "NAN"; scientific
// from 10^18 up.
std::string FixedText(long double value, int decimals, std::string_view mark);

// Shortest general form with at most 15 significant digits.
std::string GeneralText(long double value, std::string_view mark);

// Fills the f/F directives ("%10f", "%6.2f", ...) and "%%" of `pattern` with `values` in order.
std::string FormatPattern(std::string_view pattern, std::span<const long double> values,
                          std::string_view mark);

// FormatPattern appending to `out`, so that a caller can reuse one buffer for many lines.
void appendFormatPattern(std::string& out, std::string_view pattern,
                         std::span<const long double> values, std::string_view mark);

} // namespace stepatt
