// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/two_part_value.h"

#include "calc/series_rounding.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace stepatt {
namespace {

constexpr long double kBoundsMargin = 1e-12L;

long double relativeError(long double value, long double ideal) {
    return (value - ideal) / ideal;
}

// min(a, b)/(a + b): how evenly a pair shares its value, the same for both combinations.
long double evenness(const TwoPartValue& value) {
    return std::min(partShare(value, 0), partShare(value, 1));
}

// The pair with its larger share first.
TwoPartValue pairOf(Combination combination, long double a, long double b) {
    const bool aFirst = combination == Combination::Series ? a >= b : a <= b;
    return {combination, {aFirst ? a : b, aFirst ? b : a}, combinedOhm(combination, a, b)};
}

// Order among pairs equally near: the more even first, then series, then the smaller parts.
bool preferredAmongEqual(const TwoPartValue& x, const TwoPartValue& y) {
    const long double ex = evenness(x);
    const long double ey = evenness(y);
    if (ex != ey) {
        return ex > ey;
    }
    if (x.combination != y.combination) {
        return x.combination == Combination::Series;
    }
    return x.partOhm < y.partOhm;
}

// For part `a`, the values of `buyable` that could pair with it: the other part's share and
// its own at least `minimumShare` (the same bounds for both combinations), and of those the
// nearest below and above `complement`, the value that would make the pair exact.
void addNeighbours(std::vector<TwoPartValue>& out, Combination combination, long double a,
                   long double complement, std::span<const long double> buyable,
                   long double minimumShare) {
    // A little wider than the shares allow, as the bounds are rounded; the shares decide.
    const long double lowest = a * minimumShare / (1 - minimumShare) * (1 - kBoundsMargin);
    const long double highest = a * (1 - minimumShare) / minimumShare * (1 + kBoundsMargin);
    const auto first = std::lower_bound(buyable.begin(), buyable.end(), lowest);
    const auto last = std::upper_bound(first, buyable.end(), highest);
    if (first == last) {
        return;
    }
    const auto above = std::clamp(std::lower_bound(first, last, complement), first, last - 1);
    for (const auto candidate : {above, above == first ? above : above - 1}) {
        const TwoPartValue pair = pairOf(combination, a, *candidate);
        if (evenness(pair) >= minimumShare) {
            out.push_back(pair);
        }
    }
}

// The buyable values of the seven standard series, made once each.
std::span<const long double> buyableOf(const SeriesTable& series,
                                       std::vector<long double>& ownValues) {
    static std::once_flag made;
    static std::array<std::vector<long double>, kStandardSeries.size()> values;
    std::call_once(made, [] {
        for (std::size_t i = 0; i < kStandardSeries.size(); ++i) {
            values[i] = buyableValues(*kStandardSeries[i]);
        }
    });
    for (std::size_t i = 0; i < kStandardSeries.size(); ++i) {
        if (kStandardSeries[i] == &series) {
            return values[i];
        }
    }
    ownValues = buyableValues(series);
    return ownValues;
}

} // namespace

std::string_view combinationName(Combination combination) {
    switch (combination) {
    case Combination::Series:
        return "series";
    case Combination::Parallel:
        return "parallel";
    case Combination::Single:
        break;
    }
    return "single";
}

long double combinedOhm(Combination combination, long double a, long double b) {
    switch (combination) {
    case Combination::Series:
        return a + b;
    case Combination::Parallel:
        return a * b / (a + b);
    case Combination::Single:
        break;
    }
    return a;
}

long double partShare(const TwoPartValue& value, std::size_t part) {
    const long double a = value.partOhm[0];
    const long double b = value.partOhm[1];
    switch (value.combination) {
    case Combination::Series:
        return value.partOhm[part] / (a + b);
    case Combination::Parallel:
        return value.partOhm[1 - part] / (a + b);
    case Combination::Single:
        break;
    }
    return part == 0 ? 1 : 0;
}

std::optional<TwoPartValue> nearestPair(long double idealOhm, std::span<const long double> buyable,
                                        long double minimumShare) {
    // For each first part the best second part is one of the two values around the exact
    // complement (the result is monotone in it): every pair within a tie of the nearest is
    // among these.
    std::vector<TwoPartValue> candidates;
    for (const long double a : buyable) {
        if (a < idealOhm) {
            addNeighbours(candidates, Combination::Series, a, idealOhm - a, buyable, minimumShare);
        } else if (a > idealOhm) {
            addNeighbours(candidates, Combination::Parallel, a, a * idealOhm / (a - idealOhm),
                          buyable, minimumShare);
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    long double nearest = std::numeric_limits<long double>::infinity();
    for (const TwoPartValue& candidate : candidates) {
        nearest = std::min(nearest, std::fabs(relativeError(candidate.ohm, idealOhm)));
    }
    std::optional<TwoPartValue> best;
    for (const TwoPartValue& candidate : candidates) {
        const bool near =
            std::fabs(relativeError(candidate.ohm, idealOhm)) <= nearest + kTwoPartTie;
        if (near && (!best || preferredAmongEqual(candidate, *best))) {
            best = candidate;
        }
    }
    return best;
}

TwoPartValue roundToParts(long double idealOhm, const SeriesTable& series,
                          const TwoPartRule& rule) {
    return pairIfNearer(idealOhm, RoundToSeries(idealOhm, series), series, rule);
}

TwoPartValue pairIfNearer(long double idealOhm, long double chosenOhm, const SeriesTable& series,
                          const TwoPartRule& rule) {
    const long double single = chosenOhm;
    const TwoPartValue one{Combination::Single, {single, 0}, single};
    if (!(idealOhm >= 1) || !std::isfinite(idealOhm)) {
        return one;
    }
    const long double singleError = std::fabs(relativeError(single, idealOhm));
    if (!(singleError * 100 > rule.abovePercent)) {
        return one;
    }
    std::vector<long double> ownValues;
    const std::optional<TwoPartValue> pair =
        nearestPair(idealOhm, buyableOf(series, ownValues), rule.minimumShare);
    if (pair && std::fabs(relativeError(pair->ohm, idealOhm)) < singleError - kTwoPartTie) {
        return *pair;
    }
    return one;
}

} // namespace stepatt
