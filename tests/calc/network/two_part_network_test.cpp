// SPDX-License-Identifier: GPL-3.0-or-later
// Two-part values in every kind: which parts become pairs, and that each network is built from
// what its pairs give.
#include "calc/network/physical_network.h"
#include "calc/network/series_chain.h"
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

// Seen part by part, the network is every physical part with the same levels, worst case and
// uses: what a matching of measured parts assigns to.
TEST_P(TwoPartKinds, PartByPartTheNetworkIsTheSame) {
    const std::shared_ptr<const Network> network = GetParam().design();
    const std::shared_ptr<const Network> physical = physicalNetwork(network);
    ASSERT_NE(physical, network);
    EXPECT_EQ(physical->standardOhm(), network->physicalOhm());
    const Surroundings surroundings = GetParam().surroundings();
    const std::vector<Level> own = network->levels(network->standardOhm(), surroundings);
    const std::vector<Level> seen = physical->levels(physical->standardOhm(), surroundings);
    ASSERT_EQ(seen.size(), own.size());
    for (std::size_t p = 0; p < own.size(); ++p) {
        EXPECT_EQ(seen[p].actualDb, own[p].actualDb) << p;
    }
    const std::vector<DbRange> ownWorst = network->worstCase(surroundings, 0.02L);
    const std::vector<DbRange> seenWorst = physical->worstCase(surroundings, 0.02L);
    for (std::size_t p = 0; p < own.size(); ++p) {
        EXPECT_NEAR(seenWorst[p].lowDb, ownWorst[p].lowDb, 1e-12L) << p;
        EXPECT_NEAR(seenWorst[p].highDb, ownWorst[p].highDb, 1e-12L) << p;
    }
    std::size_t next = 0;
    for (const Part& part : network->parts()) {
        if (part.combination == Combination::Single) {
            EXPECT_EQ(physical->parts()[next++].name, part.name);
        } else {
            EXPECT_EQ(physical->parts()[next++].name, part.name + "a");
            EXPECT_EQ(physical->parts()[next++].name, part.name + "b");
        }
    }
    const std::shared_ptr<const Network> single = test::smallDesigns().front().design();
    EXPECT_EQ(physicalNetwork(single), single);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoPartKinds, ::testing::ValuesIn(test::twoPartDesigns()),
                         [](const auto& info) { return info.param.name; });

// The chain is placed anew from the ground end: each resistor makes up for the values below it
// as built, so every tap lies within its own resistor's error of the ideal tap.
TEST(TwoPartChain, EachTapErrsOnlyByItsOwnResistor) {
    RecalcInputs inputs;
    inputs.totalOhm = 100000;
    inputs.law = UniformLaw{23, "2"};
    inputs.series = &kE12Series;
    inputs.loadOhm = 47000.0L;
    const SeriesChain single(inputs);
    const SeriesChain chain(inputs, nullptr, TwoPartRule{});
    ASSERT_TRUE(chain.complete());
    ASSERT_EQ(chain.rows().size(), single.rows().size());
    long double below = 0;
    long double singleBelow = 0;
    for (std::size_t i = 0; i < chain.rows().size(); ++i) {
        const ChainRow& row = chain.rows()[i];
        const ChainRow& singleRow = single.rows()[i];
        // The same ideal tap, whatever lies below it.
        EXPECT_NEAR(static_cast<double>(row.desiredOhm + below),
                    static_cast<double>(singleRow.desiredOhm + singleBelow),
                    1e-9 * static_cast<double>(singleBelow + singleRow.desiredOhm));
        EXPECT_EQ(row.standardOhm, chain.parts()[i].standardOhm);
        EXPECT_LE(std::fabs(row.errorPercent), std::fabs(singleRow.errorPercent) + 1e-12L);
        below += row.standardOhm;
        singleBelow += singleRow.standardOhm;
        EXPECT_NEAR(static_cast<double>(row.tapDb),
                    static_cast<double>(tapActualDb(below, inputs.totalOhm, inputs.loadOhm)), 1e-9);
    }
    EXPECT_EQ(chain.factTotalOhm(), below);
    EXPECT_LT(chain.maxErrorPercent(), single.maxErrorPercent());
}

} // namespace
} // namespace stepatt::network
