// SPDX-License-Identifier: GPL-3.0-or-later
// The ladder attenuator: small designs worked by hand from its equations, and its pair rounding.
#include "calc/input_error.h"
#include "calc/network/ladder.h"
#include "calc/network/network_analysis.h"
#include "network_fixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stepatt::network {
namespace {

using test::db;
using test::Inputs;
using test::kDbAccuracy;
using test::kOhmAccuracy;
using test::parallel;

TEST(LadderKind, TwoPositionsWithoutALoad) {
    const Inputs in({0, 20}, 10000, std::nullopt);
    const LadderNetwork ladder(in.inputs);
    // Position 1: Rs = Z (1 - 0.1) = 9 k (E24: 9.1 k), Rp = 0.1 Z = 1 k; the top: a wire for
    // Rs and Rp = Z.
    ASSERT_EQ(ladder.parts().size(), 3u);
    EXPECT_EQ(ladder.parts()[0].name, "Rs1");
    EXPECT_NEAR(ladder.parts()[0].desiredOhm, 9000, kOhmAccuracy);
    EXPECT_NEAR(ladder.parts()[0].standardOhm, 9100, kOhmAccuracy);
    EXPECT_NEAR(ladder.parts()[1].standardOhm, 1000, kOhmAccuracy);
    EXPECT_EQ(ladder.parts()[2].name, "Rp2");
    EXPECT_NEAR(ladder.parts()[2].standardOhm, 10000, kOhmAccuracy);
    const std::vector<Level> levels = ladder.levels(ladder.standardOhm(), {});
    EXPECT_NEAR(levels[0].actualDb, db(1000.0L / 10100), kDbAccuracy);
    EXPECT_NEAR(levels[0].inputOhm, 10100, kOhmAccuracy);
    EXPECT_NEAR(levels[0].outputOhm, 1000.0L * 9100 / 10100, kOhmAccuracy);
    EXPECT_EQ(levels[1].actualDb, 0); // without a source the top is the input itself
    EXPECT_EQ(ladder.armOhm(1, Arm::Series), 0.0L);
}

TEST(LadderKind, TheShuntArmsAreDesignedForTheLoad) {
    const Inputs in({0, 6}, 10000, 47000.0L);
    const LadderNetwork ladder(in.inputs);
    const long double k = std::pow(10.0L, -6.0L / 20);
    EXPECT_NEAR(ladder.parts()[0].desiredOhm, 10000 * (1 - k), 1e-9L);
    EXPECT_NEAR(ladder.parts()[1].desiredOhm, k * 10000 * 47000 / (47000 - k * 10000), 1e-8L);
    EXPECT_NEAR(ladder.parts()[2].desiredOhm, 10000.0L * 47000 / 37000, 1e-8L);
    // With the ideal values the input stays at Z and the level at -6 dB.
    const std::vector<long double> ideal{ladder.parts()[0].desiredOhm, ladder.parts()[1].desiredOhm,
                                         ladder.parts()[2].desiredOhm};
    const Level level = ladder.evaluate(0, ideal, {47000.0L, 0});
    EXPECT_NEAR(level.actualDb, -6, 1e-12L);
    EXPECT_NEAR(level.inputOhm, 10000, 1e-8L);
    EXPECT_NEAR(level.outputOhm, parallel(ideal[1], ideal[0]), 1e-8L);
}

TEST(LadderKind, ALoadOfTheImpedanceOrLessIsRefused) {
    for (const long double load : {10000.0L, 4700.0L}) {
        const Inputs in({0, 6}, 10000, load);
        try {
            const LadderNetwork ladder(in.inputs);
            ADD_FAILURE() << "a load of " << static_cast<double>(load) << " was taken";
        } catch (const InputError& error) {
            EXPECT_NE(std::string(error.what()).find("the load must be above the impedance"),
                      std::string::npos);
        }
    }
}

// The nearest values are one of the four pairs the pair rounding weighs: where they keep the
// input within 2 %, the pair chosen is at least as close to the target; elsewhere the pair keeps
// the input within 2 % unless no pair can.
TEST(LadderKind, PairRoundingKeepsTheInputWithinTwoPercentAndBeatsNearestWhereItCan) {
    Inputs in({0, 1, 2, 3, 4, 5, 6, 8, 10, 14, 20, 30, 40}, 10000, 47000.0L);
    in.inputs.common.series = &kE12Series;
    const LadderNetwork nearest(in.inputs);
    in.inputs.parameters.setChoice(kRoundingParameter, roundingName(Rounding::Pair));
    const LadderNetwork pairs(in.inputs);
    ASSERT_TRUE(pairs.pairCount().has_value());
    EXPECT_EQ(pairs.pairCount()->pairs + pairs.pairCount()->nearest, 12);
    const NetworkAnalysis a = analyseNetwork(nearest, {47000.0L, 0}, {});
    const NetworkAnalysis b = analyseNetwork(pairs, {47000.0L, 0}, {});
    int outside = 0;
    for (std::size_t p = 0; p + 1 < b.positions.size(); ++p) {
        outside += std::fabs(b.positions[p].level.inputOhm - 10000) > 200;
        if (std::fabs(a.positions[p].level.inputOhm - 10000) <= 200) {
            EXPECT_LE(std::fabs(b.positions[p].deviationDb),
                      std::fabs(a.positions[p].deviationDb) + 1e-12L)
                << p;
        }
    }
    EXPECT_EQ(outside, pairs.pairCount()->nearest);
    EXPECT_GT(pairs.pairCount()->pairs, 6);
}

// The output impedance is what the load sees looking back into the output, the load itself left
// out (the noise and the roll-off take the load in once, beside it): the shunt arm against the
// series arm and the source.
TEST(LadderKind, TheOutputImpedanceLeavesTheLoadOut) {
    const Inputs ladderIn({0, 6}, 10000, 47000.0L, 600);
    const LadderNetwork ladder(ladderIn.inputs);
    const long double rs = ladder.parts()[0].standardOhm;
    const long double rp = ladder.parts()[1].standardOhm;
    const long double topRp = ladder.parts()[2].standardOhm;
    const std::vector<Level> ladderLevels = ladder.levels(ladder.standardOhm(), {47000.0L, 600});
    EXPECT_NEAR(ladderLevels[0].outputOhm, rp * (rs + 600) / (rp + rs + 600), kOhmAccuracy);
    EXPECT_NEAR(ladderLevels[1].outputOhm, topRp * 600 / (topRp + 600), kOhmAccuracy);
}

TEST(LadderKind, TheMuteGivesNoOutputAndKeepsTheImpedances) {
    const Inputs ladderIn({0, 20}, 10000, 47000.0L, 0, true);
    const LadderNetwork ladder(ladderIn.inputs);
    ASSERT_EQ(ladder.positionCount(), 3u);
    EXPECT_EQ(ladder.parts()[0].name, "Rs1");
    EXPECT_NEAR(ladder.parts()[0].desiredOhm, 10000, kOhmAccuracy);
    const Level quiet = ladder.evaluate(0, ladder.standardOhm(), {47000.0L, 0});
    EXPECT_TRUE(std::isinf(quiet.actualDb) && quiet.actualDb < 0);
    EXPECT_NEAR(quiet.inputOhm, 10000, kOhmAccuracy);
    EXPECT_EQ(ladder.armOhm(0, Arm::Shunt), 0.0L);
}

} // namespace
} // namespace stepatt::network
