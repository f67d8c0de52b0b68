// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/decimal_powers.h"

#include "calc/text/lazy_table.h"

#include <cerrno>
#include <cfenv>
#include <cstdio>
#include <cstdlib>

namespace stepatt {

namespace {

// 5^64, so that 10^n / 2^64 = 5^64 x 10^(n - 64) is an exact decimal for the conversion.
constexpr const char* kFiveTo64 = "542101086242752217003726400434970855712890625";

// strtold rounds correctly; the caller's flags and errno are kept.
long double nearestToDecimal(const char* mantissa, int exponent) {
    std::fenv_t saved;
    std::fegetenv(&saved);
    const int savedErrno = errno;
    char text[96];
    std::snprintf(text, sizeof text, "%se%d", mantissa, exponent);
    const long double value = std::strtold(text, nullptr);
    errno = savedErrno;
    // Puts the saved environment back whole, which drops any flag the conversion raised.
    std::fesetenv(&saved);
    return value;
}

long double positivePower(int n) {
    return nearestToDecimal("1", n);
}
long double negativePower(int n) {
    return nearestToDecimal("1", -n);
}
// Entry 0 stands for 10^4933: its text is 5^64 with exponent 4932 + 1 + 0 - 64 = 4869, a value
// within range although 10^4933 is not.
long double scaledPower(int i) {
    return nearestToDecimal(kFiveTo64, kMaxDecimalPower + 1 + i - 64);
}

// The sizes cover 10^0 to 10^4932, 10^0 down to 10^-4951, and the 19 scaled powers from 4933 to
// 4951.
LazyTable<kMaxDecimalPower + 1> positivePowers(positivePower);
LazyTable<-kMinDecimalPower + 1> negativePowers(negativePower);
LazyTable<kMaxScaledDecimalPower - kMaxDecimalPower> scaledPowers(scaledPower);

} // namespace

// The negative table is indexed by magnitude: 10^-30 is its entry 30.
long double farPowerOfTen(int n) noexcept {
    return n >= 0 ? positivePowers[n] : negativePowers[-n];
}

// Needs n in 4933..4951, which map to entries 0..18.
long double scaledPowerOfTen(int n) noexcept {
    return scaledPowers[n - kMaxDecimalPower - 1];
}

} // namespace stepatt
