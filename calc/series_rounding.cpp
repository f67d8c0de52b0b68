// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/series_rounding.h"

#include "calc/extended_math.h"
#include "calc/text/decimal_expansion.h"
#include "calc/text/decimal_powers.h"
#include "calc/text/lazy_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace stepatt {

namespace {

constexpr std::array<long double, 25> kE24 = {
    1.0L, 1.1L, 1.2L, 1.3L, 1.5L, 1.6L, 1.8L, 2.0L, 2.2L, 2.4L, 2.7L, 3.0L,  3.3L,
    3.6L, 3.9L, 4.3L, 4.7L, 5.1L, 5.6L, 6.2L, 6.8L, 7.5L, 8.2L, 9.1L, 10.0L,
};

constexpr std::array<long double, 97> kE96 = {
    1.00L, 1.02L, 1.05L, 1.07L, 1.10L, 1.13L, 1.15L, 1.18L, 1.21L, 1.24L, 1.27L, 1.30L, 1.33L,
    1.37L, 1.40L, 1.43L, 1.47L, 1.50L, 1.54L, 1.58L, 1.62L, 1.65L, 1.69L, 1.74L, 1.78L, 1.82L,
    1.87L, 1.91L, 1.96L, 2.00L, 2.05L, 2.10L, 2.15L, 2.21L, 2.26L, 2.32L, 2.37L, 2.43L, 2.49L,
    2.55L, 2.61L, 2.67L, 2.74L, 2.80L, 2.87L, 2.94L, 3.01L, 3.09L, 3.16L, 3.24L, 3.32L, 3.40L,
    3.48L, 3.57L, 3.65L, 3.74L, 3.83L, 3.92L, 4.02L, 4.12L, 4.22L, 4.32L, 4.42L, 4.53L, 4.64L,
    4.75L, 4.87L, 4.99L, 5.11L, 5.23L, 5.36L, 5.49L, 5.62L, 5.76L, 5.90L, 6.04L, 6.19L, 6.34L,
    6.49L, 6.65L, 6.81L, 6.98L, 7.15L, 7.32L, 7.50L, 7.68L, 7.87L, 8.06L, 8.25L, 8.45L, 8.66L,
    8.87L, 9.09L, 9.31L, 9.53L, 9.76L, 10.0L,
};

// For n = round(100 m), 0 <= n <= 1001: how many entries lie at or below n / 100. A first
// guess of the position of m in the table, which a local search then settles.
constexpr std::size_t kGuessCount = 1002;

template <std::size_t N>
constexpr std::array<std::uint8_t, kGuessCount>
positionGuesses(const std::array<long double, N>& table) {
    std::array<std::uint8_t, kGuessCount> guesses{};
    for (std::size_t n = 0; n < kGuessCount; ++n) {
        std::uint8_t count = 0;
        for (const long double entry : table) {
            count += entry <= static_cast<long double>(n) / 100.0L ? 1 : 0;
        }
        guesses[n] = count;
    }
    return guesses;
}

constexpr auto kE24Guesses = positionGuesses(kE24);
constexpr auto kE96Guesses = positionGuesses(kE96);

// Largest decade of a finite extended value.
constexpr int kMaxDecade = 4932;

// A relative margin far wider than the error of log10(2) x log2(x) (a few units in the last
// place of a value below 4933, so below 2e-15 in absolute terms), and far narrower than any
// gap that matters.
constexpr long double kDecadeMargin = 0x1p-40L;

// exp(e x ln 10) for each decade e, computed by that very formula the first time it is needed.
LazyTable<kMaxDecade + 1> decadeScales([](int decade) { return decadeScale(decade); });

// trunc(log10(2) x log2(x)) for x >= 1. Away from the decade's ends the truncation is the
// decade of x; only near a power of ten is the logarithm itself evaluated.
std::int64_t decadeOf(long double x) {
    const int decade = decimalExponent(x) - 1; // 10^decade <= x < 10^(decade + 1)
    const bool clearOfLowerEnd = x >= powerOfTen(decade) * (1.0L + kDecadeMargin);
    const bool clearOfUpperEnd =
        decade < kMaxDecade && x <= powerOfTen(decade + 1) * (1.0L - kDecadeMargin);
    if (clearOfLowerEnd && clearOfUpperEnd) {
        return decade;
    }
    return static_cast<std::int64_t>(std::trunc(log10Extended(x)));
}

// The entry a scan in table order would choose: the first with the smallest |m - v|, starting
// from distance 100 and replacing only on a strictly smaller one. The computed distances fall
// up to the last entry below m and rise from the first entry above it (rounding is monotone,
// and two entries are never within rounding of each other), so only those two compete.
template <std::size_t N>
long double nearestEntry(long double mantissa, const std::array<long double, N>& table,
                         const std::array<std::uint8_t, kGuessCount>& guesses) {
    const long double hundredths = mantissa * 100.0L;
    const std::uint64_t n = hundredths < 0.0L              ? 0
                            : hundredths > kGuessCount - 1 ? kGuessCount - 1
                                                           : detail::nearestInteger(hundredths);
    std::size_t above = guesses[n]; // first entry above the mantissa, once settled
    while (above > 0 && table[above - 1] > mantissa) {
        --above;
    }
    while (above < N && table[above] <= mantissa) {
        ++above;
    }
    if (above == 0) {
        return table[0];
    }
    if (above == N) {
        return table[N - 1];
    }
    const long double lower = table[above - 1];
    const long double upper = table[above];
    return std::fabs(mantissa - upper) < std::fabs(mantissa - lower) ? upper : lower;
}

} // namespace

const std::array<long double, 25> E24Table = kE24;
const std::array<long double, 97> E96Table = kE96;

long double RoundToSeries(long double x, Series series) {
    if (!(x >= 1.0L) || std::isinf(x)) {
        return x;
    }
    const std::int64_t decade = decadeOf(x);
    const long double scale = decadeScales[static_cast<int>(decade)];
    const long double mantissa = x / scale;
    const long double chosen = series == Series::E96 ? nearestEntry(mantissa, kE96, kE96Guesses)
                                                     : nearestEntry(mantissa, kE24, kE24Guesses);
    return chosen * scale;
}

} // namespace stepatt
