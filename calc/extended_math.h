// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>

namespace stepatt {

// The x87 constants ln 2, log2 10 and log10 2, each the extended value nearest to it.
inline constexpr long double kLn2 = 0x1.62e42fefa39ef358p-1L;
inline constexpr long double kLog2Of10 = 0x1.a934f0979a3715fcp+1L;
inline constexpr long double kLog10Of2 = 0x1.34413509f79fef32p-2L;

// ln 10 formed as ln 2 x log2 10, rounded once to extended.
inline constexpr long double kLn10 = kLn2 * kLog2Of10;

// Base-10 logarithm formed as log10(2) x log2(x).
inline long double log10Extended(long double x) {
    return kLog10Of2 * std::log2(x);
}

// The decade scale exp(e x ln 10).
inline long double decadeScale(std::int64_t decade) {
    return std::exp(static_cast<long double>(decade) * kLn10);
}

} // namespace stepatt
