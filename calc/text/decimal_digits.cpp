// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/decimal_digits.h"

#include "calc/text/decimal_expansion.h"

#include <algorithm>
#include <cmath>

namespace stepatt {

// Classifies the value from its bits, expands its magnitude to 18 digits, rounds once at the
// tighter of the two limits, then strips trailing zeros and writes the rest as characters.
DecimalDigits toDecimalDigits(long double value, int precision, int decimals) noexcept {
    DecimalDigits out;
    switch (detail::kindOf(value)) {
    case detail::ExtendedKind::NaN:
        out.kind = DecimalDigits::Kind::NaN;
        return out;
    case detail::ExtendedKind::Infinity:
        out.kind = DecimalDigits::Kind::Infinity;
        out.negative = (detail::signAndExponent(value) & detail::kSignMask) != 0;
        return out;
    case detail::ExtendedKind::Zero:
        return out; // zero or subnormal
    case detail::ExtendedKind::Normal:
        break;
    }
    const long double magnitude = std::fabs(value);
    const DecimalExpansion expansion = expandDecimal(magnitude, decimalExponent(magnitude));
    // For 123.456 with 2 decimals the exponent is 3, so min(3 + 2, 18) = 5 digits stay: 12346.
    const RoundedDigits rounded =
        roundExpansion(expansion, std::min(expansion.exponent + decimals, precision));
    std::uint64_t head = rounded.head;
    int count = rounded.count;
    // The exponent counts from the first digit, so dropping zeros at the end leaves it unchanged.
    while (count > 0 && head % 10 == 0) {
        head /= 10;
        --count;
    }
    // Returns before the sign is set, so a negative value that rounds to zero is plain zero.
    if (count == 0) {
        return out;
    }
    for (int i = count - 1; i >= 0; --i) {
        out.digits[i] = static_cast<char>('0' + head % 10);
        head /= 10;
    }
    out.count = static_cast<std::uint8_t>(count);
    out.exponent = static_cast<std::int16_t>(rounded.exponent);
    out.negative = (detail::signAndExponent(value) & detail::kSignMask) != 0;
    return out;
}

} // namespace stepatt
