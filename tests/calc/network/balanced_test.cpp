// SPDX-License-Identifier: GPL-3.0-or-later
// Balanced attenuators: the legs form against the kind's own design for half the load and
// source, positions worked by hand with one leg's part off, the Monte Carlo's CMRR against a
// plain model of the same draws, and the inputs a balanced design refuses.
#include "calc/counter_random.h"
#include "calc/network/balanced.h"
#include "calc/network/ladder.h"
#include "calc/network/relay.h"
#include "calc/network/series_chain.h"
#include "calc/network/shunt.h"
#include "calc/series_rounding.h"
#include "network_fixtures.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace stepatt::network {
namespace {

constexpr long double kInfinite = std::numeric_limits<long double>::infinity();

// The index of the part named `name` in `leg`.
std::size_t partIndex(const Network& network, const std::string& name, Leg leg) {
    const std::vector<Part>& parts = network.parts();
    const auto found = std::ranges::find_if(
        parts, [&](const Part& part) { return part.name == name && part.leg == leg; });
    EXPECT_NE(found, parts.end()) << name;
    return static_cast<std::size_t>(found - parts.begin());
}

// Vh and Vc of two legs, each a source `e` behind `z` to its output, Zcm from each output to
// ground and `across` between them: the two node equations solved by Cramer's rule.
struct Outputs {
    long double hot;
    long double cold;
};
Outputs solveOutputs(long double eHot, long double zHot, long double eCold, long double zCold,
                     long double zcm, long double across) {
    const long double gm = std::isinf(zcm) ? 0 : 1 / zcm;
    const long double ga = std::isinf(across) ? 0 : 1 / across;
    const long double a = 1 / zHot + gm + ga;
    const long double d = 1 / zCold + gm + ga;
    const long double det = a * d - ga * ga;
    const long double iHot = eHot / zHot;
    const long double iCold = eCold / zCold;
    return {(iHot * d + ga * iCold) / det, (a * iCold + ga * iHot) / det};
}

class BalancedLegs : public ::testing::TestWithParam<test::SmallDesign> {};

// With Zcm = RL / 2 nothing joins the legs: each is the kind's design for RL / 2 and Rsrc / 2,
// and equal legs pass that design's level to the last bit, with no common mode turned into
// signal.
TEST_P(BalancedLegs, EqualLegsGiveTheDesignForHalfTheLoadAndSource) {
    const test::SmallDesign& small = GetParam();
    const NetworkInputs inputs = small.inputs();
    NetworkInputs half = inputs;
    if (half.common.loadOhm) {
        *half.common.loadOhm /= 2;
    }
    half.parameters.set(kSourceParameter, sourceOhmOf(half) / 2);
    const std::unique_ptr<Network> leg = small.kind->design(half);
    const std::unique_ptr<BalancedNetwork> balanced =
        designBalanced(*small.kind, inputs, {BalancedForm::Legs, std::nullopt});
    const Surroundings differential = small.surroundings();
    const Surroundings legSurroundings{half.common.loadOhm, sourceOhmOf(half)};

    const std::size_t n = leg->parts().size();
    ASSERT_EQ(balanced->parts().size(), 2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(balanced->parts()[i].standardOhm, leg->parts()[i].standardOhm);
        EXPECT_EQ(balanced->parts()[i].leg, Leg::Hot);
        EXPECT_EQ(balanced->parts()[n + i].standardOhm, leg->parts()[i].standardOhm);
        EXPECT_EQ(balanced->parts()[n + i].leg, Leg::Cold);
    }
    EXPECT_EQ(balanced->referenceDb(differential), leg->referenceDb(legSurroundings));
    const std::vector<Level> own = leg->levels(leg->standardOhm(), legSurroundings);
    const std::vector<BalancedLevel> figures =
        balanced->balancedLevels(balanced->standardOhm(), differential);
    ASSERT_EQ(figures.size(), own.size());
    for (std::size_t p = 0; p < own.size(); ++p) {
        EXPECT_EQ(figures[p].level.actualDb, own[p].actualDb) << p;
        EXPECT_EQ(figures[p].level.inputOhm, 2 * own[p].inputOhm) << p;
        EXPECT_EQ(figures[p].level.outputOhm, 2 * own[p].outputOhm) << p;
        EXPECT_EQ(figures[p].cmrrDb, kInfinite) << p;
        // Common mode goes through each leg as the signal does.
        EXPECT_EQ(figures[p].commonModeDb, own[p].actualDb) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BalancedLegs, ::testing::ValuesIn(test::smallDesigns()),
                         [](const auto& info) { return info.param.name; });

// A shunt attenuator in legs, the cold leg's series resistor 1 % high. With Zcm = RL / 2 each
// leg is the divider of its series resistor R with P = Rsh || Zcm, so
// CMRR = 20 log10(((P / (Rh + P) + P / (Rc + P)) / 2) / |P / (Rh + P) - P / (Rc + P)|)
//      = 20 log10((Rh + Rc + 2 P) / (2 |Rc - Rh|)).
TEST(BalancedLegsByHand, OneLegsPartOnePercentOff) {
    const std::vector<long double> taps{0, 6};
    test::Inputs inputs(taps, 10000, 100000.0L);
    const std::unique_ptr<BalancedNetwork> balanced =
        designBalanced(shuntKind(), inputs.inputs, {BalancedForm::Legs, std::nullopt});
    std::vector<long double> values = balanced->standardOhm();
    const std::size_t coldSeries = partIndex(*balanced, "Rser", Leg::Cold);
    const long double rh = values[partIndex(*balanced, "Rser", Leg::Hot)];
    EXPECT_NEAR(rh, 10000, 1e-9L);
    values[coldSeries] = rh * 1.01L;
    const long double rc = values[coldSeries];
    const long double rsh = values[partIndex(*balanced, "Rsh1", Leg::Cold)];
    const long double p = test::parallel(rsh, 50000);
    const Surroundings surroundings{100000.0L, 0};
    const BalancedLevel figures = balanced->evaluateBalanced(0, values, surroundings);
    EXPECT_NEAR(figures.cmrrDb, test::db((rh + rc + 2 * p) / (2 * (rc - rh))), 1e-12L);
    const long double gh = p / (rh + p);
    const long double gc = p / (rc + p);
    EXPECT_NEAR(figures.level.actualDb, test::db((gh + gc) / 2), 1e-12L);
    EXPECT_NEAR(figures.commonModeDb, test::db((gh + gc) / 2), 1e-12L);

    // Zcm = RL: RLa = 2 RL between the outputs joins the legs, each a Thevenin source of its
    // open-circuit gain behind its output impedance.
    const std::unique_ptr<BalancedNetwork> joined =
        designBalanced(shuntKind(), inputs.inputs, {BalancedForm::Legs, 100000.0L});
    const BalancedLevel coupled = joined->evaluateBalanced(0, values, surroundings);
    const long double eh = rsh / (rh + rsh);
    const long double ec = rsh / (rc + rsh);
    const Outputs d = solveOutputs(eh / 2, test::parallel(rh, rsh), -ec / 2,
                                   test::parallel(rc, rsh), 100000, 200000);
    const Outputs c =
        solveOutputs(eh, test::parallel(rh, rsh), ec, test::parallel(rc, rsh), 100000, 200000);
    EXPECT_NEAR(coupled.level.actualDb, test::db(d.hot - d.cold), 1e-12L);
    EXPECT_NEAR(coupled.cmrrDb, test::db((d.hot - d.cold) / (c.hot - c.cold)), 1e-9L);
    EXPECT_NEAR(coupled.commonModeDb, test::db((c.hot + c.cold) / 2), 1e-12L);
}

// An H pad from a ladder: Rs split into halves of 2500 and 2525 Ω (the cold one 1 % high), Rp
// across. With Zcm = RL / 2 and no source, common mode divides in each leg by Zcm over
// Rs / 2 + Zcm alone, so CMRR = 20 log10((a + b) / (2 |b - a|)), a = 2500 + Zcm, b = 2525 + Zcm:
// 20 log10(105025 / 50) = 66.4465... dB for RL = 100 kΩ. Rp shunts the differential signal only.
TEST(BalancedHByHand, AnHPadWithOneHalfOnePercentOff) {
    const std::vector<long double> taps{0, 6};
    test::Inputs inputs(taps, 10000, 100000.0L);
    const std::unique_ptr<BalancedNetwork> h =
        designBalanced(ladderKind(), inputs.inputs, {BalancedForm::H, std::nullopt});
    std::vector<long double> values = h->standardOhm();
    values[partIndex(*h, "Rs1", Leg::Hot)] = 2500;
    values[partIndex(*h, "Rs1", Leg::Cold)] = 2525;
    const std::size_t shunt = partIndex(*h, "Rp1", Leg::Across);
    values[shunt] = 10000;
    const Surroundings surroundings{100000.0L, 0};
    const BalancedLevel figures = h->evaluateBalanced(0, values, surroundings);
    EXPECT_NEAR(figures.cmrrDb, 66.44645371748021L, 1e-9L);
    EXPECT_NEAR(figures.cmrrDb, test::db(105025.0L / 50), 1e-12L);
    const Outputs d = solveOutputs(0.5L, 2500, -0.5L, 2525, 50000, 10000);
    const Outputs c = solveOutputs(1, 2500, 1, 2525, 50000, 10000);
    EXPECT_NEAR(figures.level.actualDb, test::db(d.hot - d.cold), 1e-12L);
    EXPECT_NEAR(figures.commonModeDb, test::db((c.hot + c.cold) / 2), 1e-12L);
    // Common mode passes almost whole: Zcm over Zcm and a half, about -0.44 dB here.
    EXPECT_GT(figures.commonModeDb, -0.5L);
    EXPECT_EQ(figures.level.inputOhm, 5025 + test::parallel(10000, 100000));

    // A load between the outputs too (Zcm = RL: RLa = 2 RL), and a source.
    const std::unique_ptr<BalancedNetwork> joined =
        designBalanced(ladderKind(), inputs.inputs, {BalancedForm::H, 100000.0L});
    const Surroundings sourced{100000.0L, 600};
    const BalancedLevel coupled = joined->evaluateBalanced(0, values, sourced);
    const long double across = test::parallel(10000, 200000);
    const Outputs dd = solveOutputs(0.5L, 2800, -0.5L, 2825, 100000, across);
    const Outputs cc = solveOutputs(1, 2800, 1, 2825, 100000, across);
    EXPECT_NEAR(coupled.level.actualDb, test::db(dd.hot - dd.cold), 1e-12L);
    EXPECT_NEAR(coupled.cmrrDb, test::db((dd.hot - dd.cold) / (cc.hot - cc.cold)), 1e-9L);
    EXPECT_NEAR(coupled.commonModeDb, test::db((cc.hot + cc.cold) / 2), 1e-12L);
}

// The H form's design: the kind's for the differential circuit, each series half rounded to
// the series on its own, and equal halves give the differential design's levels.
TEST(BalancedHDesign, HalvesAreSeriesValuesAndEqualHalvesGiveTheDifferentialLevels) {
    for (const Kind* kind : {&ladderKind(), &shuntKind()}) {
        for (const Rounding rounding : kind->roundings()) {
            const std::vector<long double> taps{0, 2, 5, 11, 19};
            test::Inputs inputs(taps, 10000, 68000.0L, 300);
            inputs.inputs.parameters.setChoice(kRoundingParameter, roundingName(rounding));
            inputs.inputs.parameters.set(kMuteParameter, true);
            const std::unique_ptr<BalancedNetwork> h =
                designBalanced(*kind, inputs.inputs, {BalancedForm::H, std::nullopt});
            for (const Part& part : h->parts()) {
                EXPECT_EQ(part.standardOhm, RoundToSeries(part.standardOhm, kE24Series))
                    << part.name;
                EXPECT_EQ(part.leg, part.arm == Arm::Series ? part.leg : Leg::Across);
            }
            const Surroundings surroundings{68000.0L, 300};
            const Network& differential = h->unbalanced();
            const std::vector<Level> own =
                differential.levels(differential.standardOhm(), surroundings);
            const std::vector<BalancedLevel> figures =
                h->balancedLevels(h->standardOhm(), surroundings);
            ASSERT_EQ(figures.size(), own.size());
            EXPECT_EQ(figures[0].level.actualDb, -kInfinite); // the mute
            for (std::size_t p = 1; p < own.size(); ++p) {
                EXPECT_NEAR(figures[p].level.actualDb, own[p].actualDb, 1e-12L) << p;
                EXPECT_NEAR(figures[p].level.inputOhm, own[p].inputOhm, 1e-9L) << p;
                EXPECT_NEAR(figures[p].level.outputOhm, own[p].outputOhm, 1e-9L) << p;
                EXPECT_EQ(figures[p].cmrrDb, kInfinite) << p;
            }
        }
    }
}

// The pair rounding takes the same neighbour for both halves of a position.
TEST(BalancedHDesign, PairRoundingKeepsBothHalvesOfAPositionEqual) {
    const std::vector<long double> taps{0, 1.5, 3.7, 7, 13, 22, 31};
    test::Inputs inputs(taps, 20000, 150000.0L);
    inputs.inputs.parameters.setChoice(kRoundingParameter, roundingName(Rounding::Pair));
    const std::unique_ptr<BalancedNetwork> h =
        designBalanced(ladderKind(), inputs.inputs, {BalancedForm::H, std::nullopt});
    for (std::size_t i = 0; i < h->parts().size(); ++i) {
        const Part& part = h->parts()[i];
        if (part.leg == Leg::Hot) {
            EXPECT_EQ(h->parts()[i + 1].leg, Leg::Cold);
            EXPECT_EQ(h->parts()[i + 1].standardOhm, part.standardOhm) << part.name;
        }
    }
}

// The plain model of the CMRR: every trial's parts drawn as the analysis says, both channels'
// |Acd / Ad| in extended, sorted, the nearest rank 95 % taken.
std::vector<long double> plainCmrr(const BalancedNetwork& network, const Surroundings& surroundings,
                                   const ToleranceSettings& settings) {
    const std::vector<long double> standard = network.physicalOhm();
    const std::size_t parts = standard.size();
    std::vector<std::vector<long double>> leaks(network.positionCount());
    for (std::int64_t trial = 0; trial < settings.trials; ++trial) {
        for (const bool left : {true, false}) {
            std::vector<long double> drawn(parts);
            for (std::size_t i = 0; i < parts; ++i) {
                const std::uint64_t bits =
                    splitMix64At(settings.seed, static_cast<std::uint64_t>(trial) * parts + i);
                const auto half = static_cast<std::uint32_t>(left ? bits >> 32 : bits);
                const long double t = settings.tolerance;
                drawn[i] = standard[i] * (1 - t + 2 * t * unitInterval32(half));
            }
            const std::vector<BalancedLevel> figures =
                network.balancedLevels(test::joinedValues(network, drawn), surroundings);
            for (std::size_t p = 0; p < figures.size(); ++p) {
                leaks[p].push_back(std::pow(10.0L, -figures[p].cmrrDb / 20));
            }
        }
    }
    std::vector<long double> cmrr;
    for (std::vector<long double>& leak : leaks) {
        std::ranges::sort(leak);
        cmrr.push_back(-test::db(leak[(95 * leak.size() + 99) / 100 - 1]));
    }
    return cmrr;
}

struct MonteCarloCase {
    std::string name;
    const Kind* kind;
    BalancedForm form;
    std::optional<long double> commonModeOhm;
};

class BalancedMonteCarlo : public ::testing::TestWithParam<MonteCarloCase> {};

TEST_P(BalancedMonteCarlo, CmrrAgreesWithThePlainModelOnAnyNumberOfThreads) {
    const MonteCarloCase& param = GetParam();
    const std::vector<long double> taps{0, 4, 12};
    test::Inputs inputs(taps, 4700, 47000.0L, 200);
    inputs.inputs.common.totalOhm = 10000;
    inputs.inputs.common.series = &kE96Series;
    inputs.inputs.parameters.set(kRelaySectionsParameter, 2);
    inputs.inputs.parameters.set(kRelayStepParameter, 4);
    inputs.inputs.parameters.set(kRelayContactParameter, 0.05L);
    const std::unique_ptr<BalancedNetwork> network =
        designBalanced(*param.kind, inputs.inputs, {param.form, param.commonModeOhm});
    const Surroundings surroundings{47000.0L, 200};
    const ToleranceSettings settings{0.01L, 2000, 7};
    const ToleranceAnalysis one = network->monteCarlo(surroundings, settings, 1, {});
    const ToleranceAnalysis four = network->monteCarlo(surroundings, settings, 4, {});
    const std::vector<long double> plain = plainCmrr(*network, surroundings, settings);
    ASSERT_EQ(one.taps.size(), plain.size());
    for (std::size_t p = 0; p < plain.size(); ++p) {
        ASSERT_TRUE(one.taps[p].cmrrP95Db) << p;
        EXPECT_EQ(*one.taps[p].cmrrP95Db, *four.taps[p].cmrrP95Db) << p;
        EXPECT_EQ(one.taps[p].matchP95Db, four.taps[p].matchP95Db) << p;
        if (std::isinf(plain[p])) {
            EXPECT_EQ(*one.taps[p].cmrrP95Db, kInfinite) << p;
        } else {
            // The same trials, evaluated in double rather than extended.
            EXPECT_NEAR(*one.taps[p].cmrrP95Db, plain[p], 1e-6L) << p;
            // 1 % parts: a few tens of dB.
            EXPECT_GT(*one.taps[p].cmrrP95Db, 20) << p;
            EXPECT_LT(*one.taps[p].cmrrP95Db, 90) << p;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, BalancedMonteCarlo,
    ::testing::Values(
        MonteCarloCase{"series_legs", &seriesChainKind(), BalancedForm::Legs, std::nullopt},
        MonteCarloCase{"shunt_legs_joined", &shuntKind(), BalancedForm::Legs, 47000.0L},
        MonteCarloCase{"ladder_legs", &ladderKind(), BalancedForm::Legs, std::nullopt},
        MonteCarloCase{"ladder_legs_floating", &ladderKind(), BalancedForm::Legs, kInfinite},
        MonteCarloCase{"relay_legs", &relayKind(), BalancedForm::Legs, 100000.0L},
        MonteCarloCase{"ladder_h", &ladderKind(), BalancedForm::H, std::nullopt},
        MonteCarloCase{"shunt_h_joined", &shuntKind(), BalancedForm::H, 30000.0L}),
    [](const auto& info) { return info.param.name; });

// An unbalanced network's analysis has no CMRR.
TEST(BalancedMonteCarloUnbalanced, HasNoCmrr) {
    const std::vector<long double> taps{0, 6};
    test::Inputs inputs(taps, 10000, 100000.0L);
    const std::unique_ptr<Network> ladder = ladderKind().design(inputs.inputs);
    const ToleranceAnalysis analysis = ladder->monteCarlo({100000.0L, 0}, {0.01L, 500, 1}, 1, {});
    for (const TapTolerance& tap : analysis.taps) {
        EXPECT_FALSE(tap.cmrrP95Db);
    }
}

struct RefusedCase {
    std::string name;
    const Kind* kind;
    BalancedForm form;
    std::optional<long double> loadOhm;
    std::optional<long double> commonModeOhm;
    std::string message;
};

class BalancedRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(BalancedRefuses, WithAMessageNamingWhatIsWrong) {
    const RefusedCase& param = GetParam();
    const std::vector<long double> taps{0, 6};
    test::Inputs inputs(taps, 10000, param.loadOhm);
    inputs.inputs.common.totalOhm = 10000;
    inputs.inputs.parameters.set(kRelaySectionsParameter, 2);
    inputs.inputs.parameters.set(kRelayStepParameter, 3);
    try {
        designBalanced(*param.kind, inputs.inputs, {param.form, param.commonModeOhm});
        ADD_FAILURE() << "no error";
    } catch (const InputError& error) {
        EXPECT_NE(std::string(error.what()).find(param.message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BalancedRefuses,
    ::testing::Values(RefusedCase{"h_series", &seriesChainKind(), BalancedForm::H, 47000.0L,
                                  std::nullopt, "the series has no H form"},
                      RefusedCase{"h_relay", &relayKind(), BalancedForm::H, 47000.0L, std::nullopt,
                                  "the relay has no H form"},
                      RefusedCase{
                          "below_half_load", &ladderKind(), BalancedForm::Legs, 100000.0L, 40000.0L,
                          "common-mode impedance of 40000 Ω per leg is below half the load of "
                          "1e+05 Ω"},
                      RefusedCase{"finite_without_load", &shuntKind(), BalancedForm::H,
                                  std::nullopt, 1e6L, "below half the load of none"},
                      RefusedCase{"zero", &ladderKind(), BalancedForm::H, 100000.0L, 0.0L,
                                  "common-mode impedance must be a positive number"},
                      RefusedCase{"negative", &ladderKind(), BalancedForm::Legs, 100000.0L,
                                  -50000.0L, "common-mode impedance must be a positive number"},
                      RefusedCase{"nan", &ladderKind(), BalancedForm::Legs, 100000.0L,
                                  std::numeric_limits<long double>::quiet_NaN(),
                                  "common-mode impedance must be a positive number"},
                      RefusedCase{"leg_cannot_drive_half_load", &ladderKind(), BalancedForm::Legs,
                                  15000.0L, std::nullopt, "each leg drives half the load"}),
    [](const auto& info) { return info.param.name; });

TEST(BalancedForms, NamesReadBack) {
    for (const BalancedForm form : {BalancedForm::Legs, BalancedForm::H}) {
        EXPECT_EQ(balancedFormNamed(balancedFormName(form)), form);
    }
    EXPECT_FALSE(balancedFormNamed("H"));
    EXPECT_FALSE(balancedFormNamed(""));
}

} // namespace
} // namespace stepatt::network
