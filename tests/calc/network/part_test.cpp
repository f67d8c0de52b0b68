// SPDX-License-Identifier: GPL-3.0-or-later
// A part: the parts a builder solders for it, the value it takes, and which parts become pairs.
#include "calc/series_rounding.h"
#include "network_fixtures.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace stepatt::network {
namespace {

// These tests check the values a part is soldered from, how it takes on a new value, and when a
// rule turns it into a pair. The parameterised test starts from finished designs and recomputes
// the nearest single value of each pair, so it judges the design's choices from outside. The tests
// below it build parts by hand and pass them to physicalOhm, adoptValue and roundToTwoParts, where
// the expected ohms can be worked out on paper.
class TwoPartKinds : public ::testing::TestWithParam<test::SmallDesign> {};

TEST_P(TwoPartKinds, EachPairIsNearerThanTheSingleValueAndOnlyWhereThatErrsTooFar) {
    const test::SmallDesign& small = GetParam();
    const std::unique_ptr<Network> network = small.design();
    const TwoPartRule rule = *small.twoPart;
    int pairs = 0;
    for (const Part& part : network->parts()) {
        const long double nearest = RoundToSeries(part.desiredOhm, kE24Series);
        const long double nearestError = std::fabs((nearest - part.desiredOhm) / part.desiredOhm);
        if (part.combination == Combination::Single) {
            continue;
        }
        ++pairs;
        // nearestError is a fraction and the rule is in percent: 4990 rounded to 5100 gives 110 /
        // 4990 = 0.022, compared as 2.2.
        EXPECT_GT(nearestError * 100, rule.abovePercent) << part.name;
        EXPECT_LT(std::fabs(part.errorPercent) / 100, nearestError) << part.name;
        EXPECT_EQ(part.standardOhm,
                  combinedOhm(part.combination, part.pieceOhm[0], part.pieceOhm[1]));
    }
    // Singles are skipped above, so without this count a design with no pairs would pass with
    // nothing checked.
    EXPECT_GT(pairs, 0) << "no part of the design became a pair";
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoPartKinds, ::testing::ValuesIn(test::twoPartDesigns()),
                         [](const auto& info) { return info.param.name; });

TEST(Part, ABuilderSoldersItsOneValueOrThePairsTwo) {
    Part single{.name = "R1", .standardOhm = 5100};
    EXPECT_EQ(physicalOhm(single), (std::vector<long double>{5100}));
    Part pair{.name = "R2", .standardOhm = 4980, .combination = Combination::Series};
    pair.pieceOhm = {4300, 680};
    EXPECT_EQ(physicalOhm(pair), (std::vector<long double>{4300, 680}));
}

TEST(Part, TakesAValueWithItsErrorAndForgetsTheLastPair) {
    Part part{.name = "R1", .desiredOhm = 4990, .standardOhm = 5100};
    // 7500 and 15000 in parallel give 112500000 / 22500 = 5000, which is 10 ohms or about 0.2 %
    // above the ideal 4990.
    adoptValue(part, TwoPartValue{Combination::Parallel, {7500, 15000}, 5000});
    EXPECT_EQ(part.standardOhm, 5000);
    EXPECT_NEAR(part.errorPercent, 10.0L / 4990 * 100, 1e-15L);
    EXPECT_EQ(part.combination, Combination::Parallel);
    EXPECT_EQ(part.pieceOhm, (std::array<long double, 2>{7500, 15000}));
    // A single value keeps no pieces, whatever the value carries beside its part.
    adoptValue(part, TwoPartValue{Combination::Single, {5100, 0}, 5100});
    EXPECT_EQ(part.combination, Combination::Single);
    EXPECT_EQ(part.pieceOhm, (std::array<long double, 2>{}));
    EXPECT_NEAR(part.errorPercent, 110.0L / 4990 * 100, 1e-15L);
    // A part of no ideal value (a wire's place) errs by nothing.
    Part wire{.name = "Rs9"};
    // With an ideal of 0 the relative error would be 0 / 0, a NaN that equals nothing, so the
    // exact comparison below would fail.
    adoptValue(wire, TwoPartValue{Combination::Single, {0, 0}, 0});
    EXPECT_EQ(wire.errorPercent, 0);
}

// 4990 in E24: the nearest single 5100 errs by 2.2 %, 1000 by nothing.
TEST(Part, OnlyAPartThatErrsByMoreThanTheRuleBecomesAPair) {
    std::vector<Part> parts{{.name = "R1", .desiredOhm = 1000, .standardOhm = 1000},
                            {.name = "R2", .desiredOhm = 4990, .standardOhm = 5100}};
    // The copy leaves parts untouched, both as the expected result here and as the input of the
    // second rounding.
    std::vector<Part> lenient = parts;
    roundToTwoParts(lenient, kE24Series, TwoPartRule{5, 0.01L});
    EXPECT_EQ(lenient, parts);
    roundToTwoParts(parts, kE24Series, TwoPartRule{});
    EXPECT_EQ(parts[0].combination, Combination::Single);
    ASSERT_NE(parts[1].combination, Combination::Single);
    EXPECT_EQ(parts[1].standardOhm,
              combinedOhm(parts[1].combination, parts[1].pieceOhm[0], parts[1].pieceOhm[1]));
    // 110 is the distance of the single 5100 from 4990, so the pair has to come strictly nearer.
    EXPECT_LT(std::fabs(parts[1].standardOhm - 4990), 110);
}

} // namespace
} // namespace stepatt::network
