// SPDX-License-Identifier: GPL-3.0-or-later
// Two-part values in every kind: which parts become pairs.
#include "calc/series_rounding.h"
#include "network_fixtures.h"

#include <cmath>
#include <gtest/gtest.h>

namespace stepatt::network {
namespace {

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
        EXPECT_GT(nearestError * 100, rule.abovePercent) << part.name;
        EXPECT_LT(std::fabs(part.errorPercent) / 100, nearestError) << part.name;
        EXPECT_EQ(part.standardOhm,
                  combinedOhm(part.combination, part.pieceOhm[0], part.pieceOhm[1]));
    }
    EXPECT_GT(pairs, 0) << "no part of the design became a pair";
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoPartKinds, ::testing::ValuesIn(test::twoPartDesigns()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace stepatt::network
