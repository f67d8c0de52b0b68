// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace stepatt {

// Decimal form 0.d1d2...dn x 10^exponent of an 80-bit value, rounded half away from zero on
// its 18-digit expansion.
struct DecimalDigits {
    enum class Kind { Finite, Infinity, NaN };

    Kind kind = Kind::Finite;
    std::int16_t exponent = 0;
    bool negative = false;  // only set when digits remain
    std::uint8_t count = 0; // 0..18; 0 means zero
    char digits[18] = {};   // '1'..'9' first, no trailing '0'
};

// Converts with at most `precision` significant digits and `decimals` decimals.
DecimalDigits toDecimalDigits(long double value, int precision, int decimals) noexcept;

} // namespace stepatt
