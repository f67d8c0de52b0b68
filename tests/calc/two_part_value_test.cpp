// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/series_rounding.h"
#include "calc/two_part_value.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace stepatt {
namespace {

// Checks roundToParts, which replaces an ideal resistance by one buyable value or by two in series
// or parallel, against an exhaustive search written out here and against worked cases. The
// exhaustive path forms the permitted pairs, picks the best by plain comparison, and takes it only
// when the single rounded value misses the rule's threshold and the pair is nearer. It borrows the
// rounding, the value list and the tie width from the library, so a wrong list would not show
// there; the last test checks that list on its own. Errors are fractions of the ideal, which must
// not be zero.
long double errorOf(long double value, long double ideal) {
    return std::fabs((value - ideal) / ideal);
}

// Every pair of buyable values, each part with at least `minimumShare`, judged one by one: the
// least |error|, then among those within a tie the most even, then series, then smaller parts.
std::optional<TwoPartValue> bruteForcePair(long double ideal,
                                           const std::vector<long double>& buyable,
                                           long double minimumShare) {
    std::vector<TwoPartValue> allowed;
    for (const long double a : buyable) {
        for (const long double b : buyable) {
            if (a < b) {
                continue; // each unordered pair once, the larger first
            }
            // The smaller value over the sum is the lesser power share in both combinations. For
            // 1000 and 6800 it is 1000 / 7800 = 0.128: in series the 1000 carries it, in parallel
            // the 6800 does.
            if (std::min(a, b) / (a + b) < minimumShare) {
                continue;
            }
            // The part with the larger share goes first: the larger value in series, the smaller
            // in parallel.
            allowed.push_back({Combination::Series, {a, b}, a + b});
            allowed.push_back({Combination::Parallel, {b, a}, a * b / (a + b)});
        }
    }
    if (allowed.empty()) {
        return std::nullopt;
    }
    // The least error is found in a pass of its own, so that ties are measured from it. Measured
    // from the best pair so far, a chain of small ties could drift away from the nearest, and the
    // result would depend on the order of the pairs.
    long double nearest = 1e30L;
    for (const TwoPartValue& pair : allowed) {
        nearest = std::min(nearest, errorOf(pair.ohm, ideal));
    }
    std::optional<TwoPartValue> best;
    for (const TwoPartValue& pair : allowed) {
        if (errorOf(pair.ohm, ideal) > nearest + kTwoPartTie) {
            continue;
        }
        const long double even =
            std::min(pair.partOhm[0], pair.partOhm[1]) / (pair.partOhm[0] + pair.partOhm[1]);
        if (!best) {
            best = pair;
            continue;
        }
        const long double bestEven =
            std::min(best->partOhm[0], best->partOhm[1]) / (best->partOhm[0] + best->partOhm[1]);
        const bool better = even != bestEven ? even > bestEven
                            : pair.combination != best->combination
                                ? pair.combination == Combination::Series
                                : pair.partOhm < best->partOhm;
        if (better) {
            best = pair;
        }
    }
    return best;
}

TwoPartValue bruteForce(long double ideal, const SeriesTable& series, const TwoPartRule& rule) {
    const long double single = RoundToSeries(ideal, series);
    const TwoPartValue one{Combination::Single, {single, 0}, single};
    // errorOf gives a fraction and the rule a percentage, hence the factor 100. For 4700 against
    // 4704.23 the error is 0.09 %, within a 0.1 % threshold, so no pair is tried.
    if (errorOf(single, ideal) * 100 <= rule.abovePercent) {
        return one;
    }
    const std::optional<TwoPartValue> pair =
        bruteForcePair(ideal, buyableValues(series), rule.minimumShare);
    // A pair that is nearer by no more than the tie width does not justify a second part.
    if (pair && errorOf(pair->ohm, ideal) < errorOf(single, ideal) - kTwoPartTie) {
        return *pair;
    }
    return one;
}

std::string describe(const TwoPartValue& value) {
    return std::string(combinationName(value.combination)) + " " +
           std::to_string(static_cast<double>(value.partOhm[0])) + " " +
           std::to_string(static_cast<double>(value.partOhm[1]));
}

TEST(TwoPartValue, TheSearchFindsWhatEveryPairJudgedOneByOneGives) {
    std::mt19937_64 random(29);
    // Ideals over the whole buyable range, log-uniform; fewer for the finest series, whose
    // brute force is the slowest.
    std::uniform_real_distribution<double> decades(0.0, 7.3);
    for (const SeriesTable* series : kStandardSeries) {
        const int ideals = series->decade.size() > 100 ? 6 : 40;
        for (const long double share : {0.01L, 0.05L}) {
            const TwoPartRule rule{0.1L, share};
            for (int i = 0; i < ideals; ++i) {
                // Exponents up to 7.3 reach about 20 MΩ, the sum of two 10 MΩ parts, so ideals
                // above the largest single value are tried too.
                const long double ideal =
                    std::pow(10.0L, static_cast<long double>(decades(random)));
                const TwoPartValue expected = bruteForce(ideal, *series, rule);
                const TwoPartValue found = roundToParts(ideal, *series, rule);
                EXPECT_EQ(found, expected)
                    << series->name << " ideal " << static_cast<double>(ideal) << ": "
                    << describe(found) << " vs " << describe(expected);
            }
        }
    }
}

TEST(TwoPartValue, ThePublishedExample) {
    // 869.55 Ω from E12: 1 kΩ || 6.8 kΩ = 871.795 Ω (+0.26 %); 820 Ω + 47 Ω (-0.29 %) is next.
    const TwoPartValue value = roundToParts(869.55L, kE12Series, {});
    EXPECT_EQ(value.combination, Combination::Parallel);
    // The parts must match exactly, so the expected values come from the series' own rounding and
    // not from literals.
    EXPECT_EQ(value.partOhm[0], RoundToSeries(1000, kE12Series));
    EXPECT_EQ(value.partOhm[1], RoundToSeries(6800, kE12Series));
    EXPECT_NEAR(static_cast<double>(value.ohm), 871.795, 0.001);
    EXPECT_NEAR(static_cast<double>((value.ohm / 869.55L - 1) * 100), 0.26, 0.005);
    // The runner-up, of every pair but that one.
    std::vector<long double> buyable = buyableValues(kE12Series);
    // Without 6.8 kΩ in the list the winner cannot be formed. The erase goes by equality, so it
    // takes the value just as the search returned it.
    std::erase(buyable, value.partOhm[1]);
    const std::optional<TwoPartValue> next = nearestPair(869.55L, buyable, 0.01L);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->combination, Combination::Series);
    EXPECT_EQ(next->partOhm[0], RoundToSeries(820, kE12Series));
    EXPECT_EQ(next->partOhm[1], RoundToSeries(47, kE12Series));
    EXPECT_NEAR(static_cast<double>((next->ohm / 869.55L - 1) * 100), -0.29, 0.005);
}

struct SingleCase {
    const char* what;
    long double ideal;
    TwoPartRule rule;
};

class StaysSingle : public ::testing::TestWithParam<SingleCase> {};

TEST_P(StaysSingle, AsTheSeriesRoundsIt) {
    const SingleCase& c = GetParam();
    const TwoPartValue value = roundToParts(c.ideal, kE12Series, c.rule);
    EXPECT_EQ(value.combination, Combination::Single);
    EXPECT_EQ(value.ohm, RoundToSeries(c.ideal, kE12Series));
    EXPECT_EQ(value.partOhm[0], value.ohm);
}

// The last two cases are far outside the threshold, yet no pair helps. For 0.37 Ω the lowest pair
// is 1 Ω || 1 Ω = 0.5 Ω, 35 % off. For 1020 Ω, equal parts come no nearer than 940 Ω (470 + 470)
// or 1100 Ω (2200 || 2200), about 7.8 % off, against 2 % for 1000 Ω alone.
INSTANTIATE_TEST_SUITE_P(
    TwoPartValue, StaysSingle,
    ::testing::Values(SingleCase{"a value of the series", 4700, {}},
                      SingleCase{"within the threshold", 4700 * 1.0009L, {}},
                      SingleCase{"a threshold above the error", 4700 * 1.004L, {0.5L, 0.01L}},
                      SingleCase{"below 1 ohm", 0.37L, {}},
                      // Only pairs of equal parts may carry 50 % each: none is nearer.
                      SingleCase{"no pair even enough", 1020, {0.1L, 0.5L}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and no
        // duplicates, so the case texts must keep to letters, digits and spaces and differ from
        // each other.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(TwoPartValue, EquallyNearPairsGoToTheMoreEven) {
    // 147 Ω is 100 + 47 and 120 + 27 exactly: the more even pair.
    const TwoPartValue value = roundToParts(147, kE12Series, {});
    // The lesser shares are 47 / 147 = 0.32 and 27 / 147 = 0.18, so 100 + 47 wins.
    EXPECT_EQ(value.combination, Combination::Series);
    EXPECT_EQ(value.partOhm[0], RoundToSeries(100, kE12Series));
    EXPECT_EQ(value.partOhm[1], RoundToSeries(47, kE12Series));
}

TEST(TwoPartValue, EachPartCarriesTheShareTheRuleAsks) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> decades(0.5, 6.5);
    for (const long double share : {0.01L, 0.1L, 0.3L}) {
        for (int i = 0; i < 200; ++i) {
            const long double ideal = std::pow(10.0L, static_cast<long double>(decades(random)));
            const TwoPartValue value = roundToParts(ideal, kE24Series, {0.1L, share});
            // A single value has no second share to check.
            if (value.combination == Combination::Single) {
                continue;
            }
            EXPECT_GE(partShare(value, 1), share);
            EXPECT_GE(partShare(value, 0), partShare(value, 1)); // the larger share first
            EXPECT_LT(errorOf(value.ohm, ideal), errorOf(RoundToSeries(ideal, kE24Series), ideal));
        }
    }
}

TEST(TwoPartValue, BuyableValuesRunFromOneOhmToTenMegohmAsTheRoundingGivesThem) {
    for (const SeriesTable* series : kStandardSeries) {
        const std::vector<long double> values = buyableValues(*series);
        // The decade table ends with the value that opens the next decade, so that entry is left
        // out of each of the seven decades and 10 MΩ is added once. A table of 13 entries gives 7
        // * 12 + 1 = 85 values.
        ASSERT_EQ(values.size(), 7 * (series->decade.size() - 1) + 1) << series->name;
        EXPECT_EQ(values.front(), 1);
        EXPECT_NEAR(static_cast<double>(values.back()), 1e7, 1e-6);
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        for (const long double value : values) {
            // Rounding must leave a listed value exactly as it is; the other tests compare parts
            // with rounded values on that ground.
            EXPECT_EQ(RoundToSeries(value, *series), value);
        }
    }
}

} // namespace
} // namespace stepatt
