// SPDX-License-Identifier: GPL-3.0-or-later
// The series chain as a network: its figures with a source, and its two-part values.
#include "calc/network/series_chain.h"
#include "calc/series_rounding.h"
#include "network_fixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace stepatt::network {
namespace {

using test::db;
using test::kDbAccuracy;
using test::kOhmAccuracy;

TEST(SeriesChainKind, ASourceDividesWithTheInputAndRaisesTheOutputImpedance) {
    RecalcInputs inputs;
    inputs.totalOhm = 10000;
    const std::vector<long double> taps{0, 20};
    inputs.law = TapLaw{taps};
    const SeriesChain chain(inputs);
    const std::vector<long double> values{1000, 9000};
    const std::vector<Level> levels = chain.levels(values, {std::nullopt, 600});
    EXPECT_NEAR(levels[0].actualDb, -20 + db(10000.0L / 10600), kDbAccuracy);
    EXPECT_NEAR(levels[0].outputOhm, 1000.0L * 9600 / 10600, kOhmAccuracy);
    EXPECT_NEAR(levels[0].inputOhm, 10000, kOhmAccuracy);
    // Without a source the figures are those of the chain alone, and its top is 0 dB.
    EXPECT_NEAR(chain.levels(values, {})[0].outputOhm, 900, kOhmAccuracy);
    EXPECT_EQ(chain.referenceDb({}), 0);
    const long double total = chain.standardOhm()[0] + chain.standardOhm()[1];
    EXPECT_NEAR(chain.referenceDb({std::nullopt, 600}), db(total / (total + 600)), 1e-12L);
}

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
