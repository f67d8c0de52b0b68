// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace stepatt {

// 10^0 ... 10^27: every power of ten that extended holds exactly.
inline constexpr std::array<long double, 28> kExactPowersOfTen = [] {
    std::array<long double, 28> powers{};
    long double power = 1.0L;
    for (long double& entry : powers) {
        entry = power;
        power *= 10.0L;
    }
    return powers;
}();

// Largest n for which 10^n is a finite extended value.
inline constexpr int kMaxDecimalPower = 4932;
// Largest n for which 10^-n is not zero in extended.
inline constexpr int kMinDecimalPower = -4951;
// Largest n of scaledPowerOfTen.
inline constexpr int kMaxScaledDecimalPower = 4951;
// Factor of scaledPowerOfTen: 2^64.
inline constexpr long double kPowerScale = 0x1p64L;

// The extended value nearest to 10^n, for n outside 0..27 (computed once, then kept).
long double farPowerOfTen(int n) noexcept;

// The extended value nearest to 10^n, for kMinDecimalPower <= n <= kMaxDecimalPower.
// Exact for 0 <= n <= 27.
inline long double powerOfTen(int n) noexcept {
    if (static_cast<unsigned>(n) < kExactPowersOfTen.size()) {
        return kExactPowersOfTen[static_cast<unsigned>(n)];
    }
    return farPowerOfTen(n);
}

// The extended value nearest to 10^n / 2^64, for kMaxDecimalPower < n <= kMaxScaledDecimalPower:
// x * 10^n rounds like (x * 2^64) * scaledPowerOfTen(n) for every x small enough.
long double scaledPowerOfTen(int n) noexcept;

} // namespace stepatt
