// SPDX-License-Identifier: GPL-3.0-or-later
// The shunt attenuator: small designs worked by hand from its equations.
#include "calc/network/network_analysis.h"
#include "calc/network/shunt.h"
#include "network_fixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace stepatt::network {
namespace {

using test::db;
using test::Inputs;
using test::kDbAccuracy;
using test::kOhmAccuracy;

TEST(ShuntKind, TwoPositionsWithoutALoad) {
    const Inputs in({0, 20}, 1000, std::nullopt);
    const ShuntNetwork shunt(in.inputs);
    // Rser = 1 k; the top is open (gain 1); at 20 dB g = 0.1, X = 0.1 x 1000 / 0.9 = 111.1,
    // rounded in E24 to 110.
    ASSERT_EQ(shunt.parts().size(), 2u);
    EXPECT_EQ(shunt.parts()[0].name, "Rser");
    EXPECT_NEAR(shunt.parts()[0].standardOhm, 1000, kOhmAccuracy);
    EXPECT_NEAR(shunt.parts()[1].desiredOhm, 1000.0L / 9, kOhmAccuracy);
    EXPECT_NEAR(shunt.parts()[1].standardOhm, 110, kOhmAccuracy);
    EXPECT_EQ(shunt.parts()[1].position, 1);
    const std::vector<Level> levels = shunt.levels(shunt.standardOhm(), {});
    EXPECT_NEAR(levels[0].actualDb, db(110.0L / 1110), kDbAccuracy);
    EXPECT_NEAR(levels[0].inputOhm, 1110, kOhmAccuracy);
    EXPECT_NEAR(levels[0].outputOhm, 110.0L * 1000 / 1110, kOhmAccuracy);
    // Into a load the output impedance is still the shunt and the series resistor's.
    const Level loaded = shunt.evaluate(0, shunt.standardOhm(), {10000.0L, 0});
    EXPECT_NEAR(loaded.outputOhm, 110.0L * 1000 / 1110, kOhmAccuracy);
    EXPECT_EQ(levels[1].actualDb, 0);
    EXPECT_TRUE(std::isinf(levels[1].inputOhm));
    EXPECT_NEAR(levels[1].outputOhm, 1000, kOhmAccuracy);
    EXPECT_FALSE(shunt.armOhm(1, Arm::Shunt).has_value()); // open at the top
}

TEST(ShuntKind, TheTopsLevelIsTheInsertionLossAndTheShuntsAreDesignedForIt) {
    // Rser 10 k into 10 k from a 1 k source: the top gives 10 / 21; 6 dB below it the shunt in
    // parallel with the load must be X = g (11 k) / (1 - g), g = 10/21 x 10^(-6/20).
    const Inputs in({0, 6}, 10000, 10000.0L, 1000);
    const ShuntNetwork shunt(in.inputs);
    const NetworkAnalysis analysis = analyseNetwork(shunt, {10000.0L, 1000}, {});
    EXPECT_NEAR(analysis.summary.referenceDb, db(10.0L / 21), kDbAccuracy);
    const long double g = 10.0L / 21 * std::pow(10.0L, -6.0L / 20);
    const long double x = g * 11000 / (1 - g);
    EXPECT_NEAR(shunt.parts()[1].desiredOhm, x * 10000 / (10000 - x), 1e-8L);
    EXPECT_NEAR(analysis.positions[1].targetDb, analysis.summary.referenceDb, kDbAccuracy);
    EXPECT_NEAR(analysis.positions[0].targetDb, analysis.summary.referenceDb - 6, kDbAccuracy);
}

// The output impedance is what the load sees looking back into the output, the load itself left
// out (the noise and the roll-off take the load in once, beside it): the shunt arm against the
// series arm and the source.
TEST(ShuntKind, TheOutputImpedanceLeavesTheLoadOut) {
    const Inputs shuntIn({0, 20}, 1000, 10000.0L, 600);
    const ShuntNetwork shunt(shuntIn.inputs);
    const long double rsh = shunt.parts()[1].standardOhm;
    const std::vector<Level> shuntLevels = shunt.levels(shunt.standardOhm(), {10000.0L, 600});
    EXPECT_NEAR(shuntLevels[0].outputOhm, rsh * 1600 / (rsh + 1600), kOhmAccuracy);
    EXPECT_NEAR(shuntLevels[1].outputOhm, 1600, kOhmAccuracy); // the top: no shunt
}

TEST(ShuntKind, TheMuteGivesNoOutputAndKeepsTheImpedances) {
    const Inputs shuntIn({0, 20}, 1000, 10000.0L, 0, true);
    const ShuntNetwork shunt(shuntIn.inputs);
    ASSERT_EQ(shunt.positionCount(), 3u);
    const Level muted = shunt.evaluate(0, shunt.standardOhm(), {10000.0L, 0});
    EXPECT_TRUE(std::isinf(muted.actualDb) && muted.actualDb < 0);
    EXPECT_NEAR(muted.inputOhm, 1000, kOhmAccuracy);
    EXPECT_EQ(muted.outputOhm, 0);
    EXPECT_TRUE(std::isinf(shunt.lawDb(0)));
}

} // namespace
} // namespace stepatt::network
