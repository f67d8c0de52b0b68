// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/series_table.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace stepatt {

// How the parts of one value are wired: one part, or two in series or in parallel.
enum class Combination { Single, Series, Parallel };

// "single", "series", "parallel": as the parts list and the design file spell them.
std::string_view combinationName(Combination combination);

// A value made of one part of the series or of two.
struct TwoPartValue {
    Combination combination = Combination::Single;
    // The parts, the one with the larger share of the result first (the larger of a series
    // pair, the smaller of a parallel one); a single value has its part first and 0 second.
    std::array<long double, 2> partOhm{};
    long double ohm = 0; // the result

    friend bool operator==(const TwoPartValue&, const TwoPartValue&) = default;
};

// a + b or a || b.
long double combinedOhm(Combination combination, long double a, long double b);

// The share of the result that the first (`first`) or second part carries: how much of a
// change of that part shows in the result, a/(a + b) of a series pair's a and b/(a + b) of a
// parallel one's.
long double partShare(const TwoPartValue& value, std::size_t part);

// When a value becomes two parts: its nearest single value errs by more than `abovePercent`,
// and each part must carry at least `minimumShare` of the result (the design's tolerance: a
// smaller share is lost in the other part's own spread).
struct TwoPartRule {
    long double abovePercent = 0.1L;
    long double minimumShare = 0.01L;

    friend bool operator==(const TwoPartRule&, const TwoPartRule&) = default;
};

// Results whose relative errors differ by no more than this are equally near.
inline constexpr long double kTwoPartTie = 1e-9L;

// Of every series or parallel pair of `buyable` values whose parts each carry at least
// `minimumShare`, the nearest to `idealOhm`: the least |error|, equally near ones (kTwoPartTie)
// broken towards the pair that shares the value most evenly (the larger min(a, b)/(a + b)),
// then series before parallel and the smaller parts. Nothing when no pair is possible.
std::optional<TwoPartValue> nearestPair(long double idealOhm, std::span<const long double> buyable,
                                        long double minimumShare);

// The value `idealOhm` is built from under `rule`: its nearest single value of the series, or
// the nearest pair where that errs by more than the rule allows and the pair is nearer by more
// than a tie.
TwoPartValue roundToParts(long double idealOhm, const SeriesTable& series, const TwoPartRule& rule);

// The same for a value another rounding chose (`chosenOhm`, a value of the series): that value,
// or the nearest pair where it errs by more than the rule allows and the pair is nearer.
TwoPartValue pairIfNearer(long double idealOhm, long double chosenOhm, const SeriesTable& series,
                          const TwoPartRule& rule);

} // namespace stepatt
