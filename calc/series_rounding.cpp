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
long double nearestEntry(long double mantissa, const SeriesTable& series) {
    const std::span<const long double> table = series.decade;
    const std::size_t size = table.size();
    const long double hundredths = mantissa * 100.0L;
    const std::uint64_t n = hundredths < 0.0L              ? 0
                            : hundredths > kGuessCount - 1 ? kGuessCount - 1
                                                           : detail::nearestInteger(hundredths);
    std::size_t above = series.guesses[n]; // first entry above the mantissa, once settled
    while (above > 0 && table[above - 1] > mantissa) {
        --above;
    }
    while (above < size && table[above] <= mantissa) {
        ++above;
    }
    if (above == 0) {
        return table[0];
    }
    if (above == size) {
        return table[size - 1];
    }
    const long double lower = table[above - 1];
    const long double upper = table[above];
    return std::fabs(mantissa - upper) < std::fabs(mantissa - lower) ? upper : lower;
}

} // namespace

long double RoundToSeries(long double x, const SeriesTable& series) {
    if (!(x >= 1.0L) || std::isinf(x)) {
        return x;
    }
    const std::int64_t decade = decadeOf(x);
    const long double scale = decadeScales[static_cast<int>(decade)];
    const long double mantissa = x / scale;
    return nearestEntry(mantissa, series) * scale;
}

SeriesNeighbours seriesNeighbours(long double x, const SeriesTable& series) {
    if (!(x >= 1.0L) || std::isinf(x)) {
        return {x, x};
    }
    const std::int64_t decade = decadeOf(x);
    const long double scale = decadeScales[static_cast<int>(decade)];
    const long double mantissa = x / scale;
    const std::span<const long double> table = series.decade;
    // The decade's table runs from 1.0 to the closing 10.0, which every mantissa lies within.
    std::size_t above = 0;
    while (above + 1 < table.size() && table[above] < mantissa) {
        ++above;
    }
    if (table[above] == mantissa || above == 0) {
        return {table[above] * scale, table[above] * scale};
    }
    return {table[above - 1] * scale, table[above] * scale};
}

std::vector<long double> buyableValues(const SeriesTable& series) {
    constexpr int kLastDecade = 7; // 10 MΩ, the decade's first entry
    const std::span<const long double> table = series.decade;
    std::vector<long double> values;
    for (int decade = 0; decade < kLastDecade; ++decade) {
        // The closing 10.0 is the next decade's first entry.
        for (std::size_t i = 0; i + 1 < table.size(); ++i) {
            values.push_back(table[i] * decadeScales[decade]);
        }
    }
    values.push_back(table[0] * decadeScales[kLastDecade]);
    return values;
}

} // namespace stepatt
