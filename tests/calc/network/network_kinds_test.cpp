// SPDX-License-Identifier: GPL-3.0-or-later
// Each kind's design and evaluation on small cases worked by hand from their equations.
#include "calc/input_error.h"
#include "calc/network/ladder.h"
#include "calc/network/network_analysis.h"
#include "calc/network/series_chain.h"
#include "calc/network/shunt.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace stepatt::network {
namespace {

constexpr long double kOhmAccuracy = 1e-9L;
constexpr long double kDbAccuracy = 1e-12L;

long double db(long double ratio) {
    return 20.0L * std::log10(ratio);
}

long double parallel(long double a, long double b) {
    return a * b / (a + b);
}

// A rotary law of two positions: the top and one at `depthDb`, or a list of taps.
struct Inputs {
    std::vector<long double> taps;
    NetworkInputs inputs;

    Inputs(std::vector<long double> tapDb, long double impedance, std::optional<long double> load,
           long double source = 0, bool mute = false)
        : taps(std::move(tapDb)) {
        inputs.common.law = TapLaw{taps};
        inputs.common.series = &kE24Series;
        inputs.common.loadOhm = load;
        inputs.parameters.set(kImpedanceParameter, impedance);
        inputs.parameters.set(kSourceParameter, source);
        inputs.parameters.set(kMuteParameter, mute);
    }
};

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
TEST(RotaryKinds, TheOutputImpedanceLeavesTheLoadOut) {
    const Inputs shuntIn({0, 20}, 1000, 10000.0L, 600);
    const ShuntNetwork shunt(shuntIn.inputs);
    const long double rsh = shunt.parts()[1].standardOhm;
    const std::vector<Level> shuntLevels = shunt.levels(shunt.standardOhm(), {10000.0L, 600});
    EXPECT_NEAR(shuntLevels[0].outputOhm, rsh * 1600 / (rsh + 1600), kOhmAccuracy);
    EXPECT_NEAR(shuntLevels[1].outputOhm, 1600, kOhmAccuracy); // the top: no shunt

    const Inputs ladderIn({0, 6}, 10000, 47000.0L, 600);
    const LadderNetwork ladder(ladderIn.inputs);
    const long double rs = ladder.parts()[0].standardOhm;
    const long double rp = ladder.parts()[1].standardOhm;
    const long double topRp = ladder.parts()[2].standardOhm;
    const std::vector<Level> ladderLevels = ladder.levels(ladder.standardOhm(), {47000.0L, 600});
    EXPECT_NEAR(ladderLevels[0].outputOhm, rp * (rs + 600) / (rp + rs + 600), kOhmAccuracy);
    EXPECT_NEAR(ladderLevels[1].outputOhm, topRp * 600 / (topRp + 600), kOhmAccuracy);
}

TEST(MuteKinds, TheMuteGivesNoOutputAndKeepsTheImpedances) {
    const Inputs shuntIn({0, 20}, 1000, 10000.0L, 0, true);
    const ShuntNetwork shunt(shuntIn.inputs);
    ASSERT_EQ(shunt.positionCount(), 3u);
    const Level muted = shunt.evaluate(0, shunt.standardOhm(), {10000.0L, 0});
    EXPECT_TRUE(std::isinf(muted.actualDb) && muted.actualDb < 0);
    EXPECT_NEAR(muted.inputOhm, 1000, kOhmAccuracy);
    EXPECT_EQ(muted.outputOhm, 0);
    EXPECT_TRUE(std::isinf(shunt.lawDb(0)));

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

TEST(NetworkAnalysis, NoiseAndRollOffOfTheOutputImpedanceIntoTheLoad) {
    // 10 k || 10 k = 5 k: sqrt(4 k T R B) = sqrt(4 x 1.380649e-23 x 293.15 x 5000 x 20000)
    // = 1.27238 uV; with 1 nF, 1 / (2 pi 5 k 1 n) = 31.831 kHz.
    EXPECT_NEAR(noiseMicrovolts(10000, 10000.0L), 1.2723793L, 1e-6L);
    EXPECT_NEAR(rolloffHertz(10000, 10000.0L, 1000), 31830.9886L, 1e-3L);
    EXPECT_NEAR(noiseMicrovolts(5000, std::nullopt), 1.2723793L, 1e-6L);
}

} // namespace
} // namespace stepatt::network
