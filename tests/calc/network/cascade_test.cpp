// SPDX-License-Identifier: GPL-3.0-or-later
// Two rotary stages in cascade: a case worked by hand, the limit of separate stages, the
// stages' interaction with ideal values against a model of its own, the seams, the parts
// comparison, the tolerance figures over the combined positions and the inputs refused.
#include "calc/network/cascade.h"
#include "calc/network/ladder.h"
#include "calc/network/network_analysis.h"
#include "calc/network/relay.h"
#include "calc/network/series_chain.h"
#include "calc/network/shunt.h"
#include "calc/series_table.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace stepatt::network {
namespace {

// Inputs of a cascade whose laws live as long as it does.
struct Request {
    std::vector<long double> coarseTaps;
    std::vector<long double> fineTaps;
    CascadeInputs inputs;

    Request(const Kind& coarse, std::vector<long double> coarseLaw, long double coarseOhm,
            const Kind& fine, std::vector<long double> fineLaw, long double fineOhm,
            std::optional<long double> load, const SeriesTable& series = kE24Series)
        : coarseTaps(std::move(coarseLaw)), fineTaps(std::move(fineLaw)) {
        setStage(inputs.coarse, coarse, coarseTaps, coarseOhm, series);
        setStage(inputs.fine, fine, fineTaps, fineOhm, series);
        inputs.surroundings.loadOhm = load;
    }

    static void setStage(CascadeStage& stage, const Kind& kind,
                         const std::vector<long double>& taps, long double ohm,
                         const SeriesTable& series) {
        stage.kind = &kind;
        stage.inputs.common.law = TapLaw{taps};
        stage.inputs.common.series = &series;
        stage.inputs.common.decimalMark = ".";
        stage.inputs.common.totalOhm = ohm;
        stage.inputs.parameters.set(kImpedanceParameter, ohm);
    }
};

// n positions of `step` dB below the top, 0 dB first.
std::vector<long double> equalSteps(int positions, long double step) {
    std::vector<long double> taps;
    for (int k = 0; k < positions; ++k) {
        taps.push_back(k * step);
    }
    return taps;
}

long double db(long double ratio) {
    return 20.0L * std::log10(ratio);
}

TEST(Cascade, TwoByTwoSeriesChainsWorkedByHand) {
    // Coarse 1 kΩ, fine 10 kΩ, each one step of 6 dB, E24, nothing across the output. The fine
    // chain: R1 = 10 k x 0.501 = 5012 -> 5k1, R2 = 10 k - 5k1 = 4900 -> 5k1, 10k2 in all at
    // every position. The coarse chain tapped for that load: R1 = 513.5 -> 510, R2 = 490 -> 470.
    const Request request(seriesChainKind(), {0, 6}, 1000, seriesChainKind(), {0, 6}, 10000,
                          std::nullopt);
    const std::unique_ptr<Cascade> cascade = designCascade(request.inputs);
    const std::vector<long double> values = cascade->standardOhm();
    const std::vector<long double> expected{510, 470, 5100, 5100};
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_NEAR(values[i], expected[i], 1e-9);
    }
    EXPECT_EQ(cascade->stageOf(1), Stage::Coarse);
    EXPECT_EQ(cascade->stageOf(2), Stage::Fine);
    const std::vector<Level> levels = cascade->levels(values, {});
    ASSERT_EQ(levels.size(), 4u);
    // Deepest first: (1, 1) at 12 dB, then (1, 2) and (2, 1) at 6 dB in the grid's order.
    const std::vector<std::pair<std::size_t, std::size_t>> order{{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (std::size_t p = 0; p < order.size(); ++p) {
        EXPECT_EQ(cascade->coarsePosition(p), order[p].first);
        EXPECT_EQ(cascade->finePosition(p), order[p].second);
    }
    const long double fineTotal = 10200;
    const long double theveninOhm = 510.0L * 470 / 980; // the coarse tap's 510 || 470
    // (1, 1): the coarse tap's open voltage 510 / 980 behind 510 || 470 into the fine tap.
    EXPECT_NEAR(levels[0].actualDb, db(510.0L / 980 * 5100 / (fineTotal + theveninOhm)), 1e-12);
    // (1, 2): the coarse tap loaded by the fine chain's 10k2.
    const long double lower = 510.0L * fineTotal / (510 + fineTotal);
    EXPECT_NEAR(levels[1].actualDb, db(lower / (lower + 470)), 1e-12);
    EXPECT_NEAR(levels[1].inputOhm, 470 + lower, 1e-9);
    EXPECT_NEAR(levels[1].outputOhm, fineTotal * theveninOhm / (fineTotal + theveninOhm), 1e-9);
    // (2, 1): the coarse top is the input itself, the fine tap halves it.
    EXPECT_NEAR(levels[2].actualDb, db(0.5L), 1e-12);
    EXPECT_NEAR(levels[2].inputOhm, 980 * fineTotal / (980 + fineTotal), 1e-9);
    EXPECT_NEAR(levels[2].outputOhm, 5100.0L / 2, 1e-9);
    EXPECT_EQ(levels[3].actualDb, 0);
    EXPECT_EQ(cascade->lawDb(0), 12);
    EXPECT_EQ(cascade->lawDb(3), 0);
    EXPECT_EQ(cascade->checkedSetting(1), "coarse 1, fine 2");
}

// A coarse stage of a small impedance into a fine stage of a load far above its input: the
// combined level is the sum of the stages' own levels, and nearer it the smaller the coarse.
TEST(Cascade, SeparateStagesAddInTheLimit) {
    const long double load = 1e9;
    for (const Kind* coarseKind : {&seriesChainKind(), &shuntKind(), &ladderKind()}) {
        for (const Kind* fineKind : {&seriesChainKind(), &shuntKind(), &ladderKind()}) {
            SCOPED_TRACE(std::string(coarseKind->name()) + " into " +
                         std::string(fineKind->name()));
            long double previous = 0;
            for (const long double coarseOhm : {10.0L, 1.0L}) {
                const Request request(*coarseKind, equalSteps(4, 6), coarseOhm, *fineKind,
                                      equalSteps(3, 2), 100000, load);
                const std::unique_ptr<Cascade> cascade = designCascade(request.inputs);
                const std::vector<Level> levels = cascade->levels(cascade->standardOhm(), {load});
                const Network& coarse = cascade->coarse();
                const Network& fine = cascade->fine();
                long double largest = 0;
                for (std::size_t p = 0; p < levels.size(); ++p) {
                    const long double alone =
                        coarse.evaluate(cascade->coarsePosition(p), coarse.standardOhm(), {})
                            .actualDb +
                        fine.evaluate(cascade->finePosition(p), fine.standardOhm(), {load})
                            .actualDb;
                    largest = std::max(largest, std::fabs(levels[p].actualDb - alone));
                }
                EXPECT_LT(largest, 2e-3L * coarseOhm / 10);
                if (previous > 0) {
                    EXPECT_LT(largest, previous / 5);
                }
                previous = largest;
            }
        }
    }
}

// 6 coarse positions of 6 dB and 6 fine of 1 dB into 47 kΩ, every stage of 10 kΩ, with values
// this near ideal (E192): the worst deviation and the stages' worst interaction against a model
// of ideal stages of its own (each stage's equations solved in double, the series chain's taps
// by bisection). The two differ where a series chain, designed without regard to its source,
// is driven by a coarse stage of a large output impedance.
struct InteractionCase {
    const Kind* coarse;
    long double coarseOhm;
    const Kind* fine;
    long double deviationDb;
    long double interactionDb;
};

TEST(Cascade, InteractionOfIdealStages) {
    const std::vector<InteractionCase> cases{
        {&seriesChainKind(), 10000, &seriesChainKind(), 0.225, 0.225},
        {&seriesChainKind(), 10000, &shuntKind(), -0.719, -0.719},
        {&shuntKind(), 10000, &seriesChainKind(), 0.576, -0.559},
        {&shuntKind(), 10000, &shuntKind(), 1.668, 1.668},
        {&ladderKind(), 10000, &shuntKind(), -0.750, -0.750},
        {&seriesChainKind(), 10000, &ladderKind(), 0, 0},
        {&shuntKind(), 10000, &ladderKind(), 0, 0},
        {&ladderKind(), 4700, &ladderKind(), 0, 0},
    };
    for (const InteractionCase& c : cases) {
        SCOPED_TRACE(std::string(c.coarse->name()) + " into " + std::string(c.fine->name()));
        const Request request(*c.coarse, equalSteps(6, 6), c.coarseOhm, *c.fine, equalSteps(6, 1),
                              10000, 47000.0L, kE192Series);
        const std::unique_ptr<Cascade> cascade = designCascade(request.inputs);
        const NetworkAnalysis analysis = analyseNetwork(*cascade, request.inputs.surroundings, {});
        const CascadeSummary summary = summariseCascade(*cascade, analysis);
        // E192's rounding moves a level by up to about 0.07 dB, the interaction less.
        EXPECT_NEAR(summary.maxDeviationDb, c.deviationDb, 0.08);
        EXPECT_NEAR(summary.worstInteractionDb, c.interactionDb, 0.02);
        EXPECT_EQ(summary.interactionMatters(), std::fabs(c.interactionDb) > 0.25);
        EXPECT_EQ(summary.positions, 36u);
        EXPECT_NEAR(summary.lowestTargetDb, summary.highestTargetDb - 35, 1e-12);
    }
}

// A ladder's input impedance is Z at every position with its ideal values, whatever drives it:
// the combined levels are the coarse stage's into Z and the ladder's own, separable.
TEST(Cascade, IntoAnIdealLadderTheLevelsAreSeparable) {
    for (const Kind* coarseKind : {&seriesChainKind(), &shuntKind(), &ladderKind()}) {
        SCOPED_TRACE(coarseKind->name());
        const Request request(*coarseKind, equalSteps(5, 6), 4700, ladderKind(), equalSteps(6, 1),
                              10000, 47000.0L);
        const std::unique_ptr<Cascade> cascade = designCascade(request.inputs);
        std::vector<long double> values = cascade->standardOhm();
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (cascade->stageOf(i) == Stage::Fine) {
                values[i] = cascade->parts()[i].desiredOhm;
            }
        }
        const std::vector<Level> levels = cascade->levels(values, request.inputs.surroundings);
        const auto level = [&](std::size_t i, std::size_t j) {
            return levels[cascade->combinedPosition(i, j)].actualDb;
        };
        for (std::size_t i = 0; i < 5; ++i) {
            for (std::size_t j = 0; j < 6; ++j) {
                EXPECT_NEAR(level(i, j) - level(i, 5) - level(4, j) + level(4, 5), 0, 1e-12);
            }
        }
    }
}

TEST(Cascade, MonotonicUnlessTheInteractionOutgrowsTheStep) {
    const Request ladders(ladderKind(), equalSteps(6, 6), 10000, ladderKind(), equalSteps(6, 1),
                          10000, 47000.0L);
    const std::unique_ptr<Cascade> even = designCascade(ladders.inputs);
    EXPECT_FALSE(summariseCascade(*even, analyseNetwork(*even, ladders.inputs.surroundings, {}))
                     .firstNotMonotonic);
    // Shunt into shunt, the coarse step overlapping the fine range: 1.5 dB against a step of 1 dB.
    const Request shunts(shuntKind(), equalSteps(6, 4), 10000, shuntKind(), equalSteps(6, 1), 10000,
                         47000.0L);
    const std::unique_ptr<Cascade> cascade = designCascade(shunts.inputs);
    const NetworkAnalysis analysis = analyseNetwork(*cascade, shunts.inputs.surroundings, {});
    const std::optional<std::size_t> first = summariseCascade(*cascade, analysis).firstNotMonotonic;
    ASSERT_TRUE(first);
    const std::size_t next = *first + 1;
    EXPECT_GT(cascade->lawDb(*first), cascade->lawDb(next));
    EXPECT_GT(analysis.positions[*first].level.actualDb, analysis.positions[next].level.actualDb);
    for (std::size_t p = 0; p + 1 < *first; ++p) {
        EXPECT_LT(analysis.positions[p].level.actualDb, analysis.positions[p + 1].level.actualDb);
    }
}

struct SeamCase {
    long double coarseStepDb;
    Seams seams;
    long double worstDb;
};

TEST(Cascade, SeamsOfTheCombinedTargets) {
    for (const SeamCase& c : {SeamCase{6, Seams::Even, 0}, SeamCase{5, Seams::Overlap, -1},
                              SeamCase{8, Seams::Gaps, 2}}) {
        SCOPED_TRACE(static_cast<double>(c.coarseStepDb));
        const Request request(ladderKind(), equalSteps(4, c.coarseStepDb), 10000, ladderKind(),
                              equalSteps(6, 1), 10000, std::nullopt);
        const std::unique_ptr<Cascade> cascade = designCascade(request.inputs);
        const CascadeSummary summary = summariseCascade(*cascade, analyseNetwork(*cascade, {}, {}));
        EXPECT_EQ(summary.seams, c.seams);
        EXPECT_NEAR(summary.worstSeamDb, c.worstDb, 1e-12);
    }
}

TEST(Cascade, PartsAgainstASingleSwitch) {
    const Request request(seriesChainKind(), equalSteps(7, 6), 10000, seriesChainKind(),
                          equalSteps(6, 1), 10000, 47000.0L);
    const std::unique_ptr<Cascade> cascade = designCascade(request.inputs);
    const PartsComparison comparison = compareParts(request.inputs, *cascade);
    EXPECT_EQ(comparison.kindTitle, "Series chain");
    EXPECT_EQ(comparison.singlePositions, 42u);
    EXPECT_EQ(comparison.singleResistors, 42u);
    EXPECT_EQ(comparison.coarsePositions, 7u);
    EXPECT_EQ(comparison.finePositions, 6u);
    EXPECT_EQ(comparison.cascadeResistors, 13u);
    // A ladder has both arms but at the top.
    const Request ladders(ladderKind(), equalSteps(7, 6), 10000, ladderKind(), equalSteps(6, 1),
                          10000, 47000.0L);
    const std::unique_ptr<Cascade> ladder = designCascade(ladders.inputs);
    const PartsComparison ladderComparison = compareParts(ladders.inputs, *ladder);
    EXPECT_EQ(ladderComparison.singleResistors, 83u);
    EXPECT_EQ(ladderComparison.cascadeResistors, 13u + 11u);
}

TEST(Cascade, DesignedForEachOtherUntilNoValueChanges) {
    const Request request(ladderKind(), equalSteps(5, 10), 4700, shuntKind(), equalSteps(10, 1),
                          10000, 47000.0L);
    CascadeInputs inputs = request.inputs;
    inputs.surroundings.sourceOhm = 600;
    const std::unique_ptr<Cascade> cascade = designCascade(inputs);
    ASSERT_TRUE(cascade->settled());
    EXPECT_GE(cascade->rounds(), 2);
    EXPECT_LE(cascade->rounds(), kMaxCascadeRounds);
    // Each stage is what its kind designs for the other as it is.
    const Network& coarse = cascade->coarse();
    const long double thevenin =
        coarse.evaluate(coarse.positionCount() - 1, coarse.standardOhm(), {std::nullopt, 600})
            .outputOhm;
    NetworkInputs fineInputs = inputs.fine.inputs;
    fineInputs.common.loadOhm = 47000;
    fineInputs.parameters.set(kSourceParameter, thevenin);
    EXPECT_EQ(shuntKind().design(fineInputs)->standardOhm(), cascade->fine().standardOhm());
    const Network& fine = cascade->fine();
    NetworkInputs coarseInputs = inputs.coarse.inputs;
    coarseInputs.common.loadOhm =
        fine.evaluate(fine.positionCount() - 1, fine.standardOhm(), {47000, thevenin}).inputOhm;
    coarseInputs.parameters.set(kSourceParameter, 600);
    EXPECT_EQ(ladderKind().design(coarseInputs)->standardOhm(), coarse.standardOhm());
}

// The Monte Carlo's gains in double are the evaluation's levels, and the worst case brackets
// every trial's level at every combined position.
TEST(Cascade, GainsAndToleranceOverTheCombinedPositions) {
    const Request request(shuntKind(), equalSteps(4, 8), 4700, seriesChainKind(), equalSteps(5, 2),
                          20000, 100000.0L);
    CascadeInputs inputs = request.inputs;
    inputs.surroundings.sourceOhm = 300;
    const std::unique_ptr<Cascade> cascade = designCascade(inputs);
    const Surroundings& surroundings = inputs.surroundings;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> band(0.9, 1.1);
    const std::vector<DbRange> worst = cascade->worstCase(surroundings, 0.1L);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<double> values;
        std::vector<long double> extended;
        for (const long double ohm : cascade->standardOhm()) {
            values.push_back(static_cast<double>(ohm) * band(random));
            extended.push_back(values.back());
        }
        std::vector<double> gains(cascade->positionCount());
        cascade->gains(values, surroundings, gains);
        const std::vector<Level> levels = cascade->levels(extended, surroundings);
        for (std::size_t p = 0; p < gains.size(); ++p) {
            EXPECT_NEAR(20 * std::log10(gains[p]), levels[p].actualDb, 1e-9);
            EXPECT_NEAR(levels[p].actualDb, cascade->evaluate(p, extended, surroundings).actualDb,
                        1e-12);
            EXPECT_GE(levels[p].actualDb, worst[p].lowDb - 1e-12);
            EXPECT_LE(levels[p].actualDb, worst[p].highDb + 1e-12);
        }
    }
    const ToleranceAnalysis analysis = cascade->monteCarlo(surroundings, {0.01L, 2000, 5}, 2, {});
    ASSERT_EQ(analysis.taps.size(), cascade->positionCount());
    for (const TapTolerance& tap : analysis.taps) {
        EXPECT_GT(tap.spreadP95Db, 0);
        EXPECT_GT(tap.matchP95Db, 0);
        EXPECT_LT(tap.spreadP95Db, 0.2);
    }
}

// What the Monte Carlo sees a coarse stage through: each kind's output impedances in double,
// with a source and without a load, are those of its levels.
TEST(Cascade, EachKindsOutputImpedancesInDoubleAreItsLevels) {
    for (const Kind* kind : {&seriesChainKind(), &shuntKind(), &ladderKind()}) {
        SCOPED_TRACE(kind->name());
        const std::vector<long double> taps = equalSteps(5, 4);
        NetworkInputs inputs;
        inputs.common.law = TapLaw{taps};
        inputs.common.series = &kE24Series;
        inputs.common.decimalMark = ".";
        inputs.common.totalOhm = 10000;
        inputs.common.loadOhm = 47000;
        inputs.parameters.set(kImpedanceParameter, 10000);
        const std::unique_ptr<Network> network = kind->design(inputs);
        std::vector<double> values;
        for (const long double ohm : network->standardOhm()) {
            values.push_back(static_cast<double>(ohm) *
                             (1 + 0.01 * static_cast<double>(values.size() % 3)));
        }
        const std::vector<long double> extended(values.begin(), values.end());
        for (const long double source : {0.0L, 600.0L}) {
            const Surroundings open{std::nullopt, source};
            std::vector<double> outputs(network->positionCount());
            network->outputOhms(values, open, outputs);
            const std::vector<Level> levels = network->levels(extended, open);
            for (std::size_t p = 0; p < outputs.size(); ++p) {
                EXPECT_NEAR(outputs[p], levels[p].outputOhm, 1e-12 * levels[p].outputOhm + 1e-12);
            }
        }
    }
}

struct RefusedCase {
    std::string name;
    const Kind* coarse;
    std::vector<long double> coarseTaps;
    long double coarseOhm;
    const Kind* fine;
    std::vector<long double> fineTaps;
    Stage stage;
    std::string_view field;
    std::vector<std::string> words; // the message names these
};

TEST(Cascade, RefusesWhatItCannotBuild) {
    const std::vector<RefusedCase> cases{
        {"coarse without steps",
         &shuntKind(),
         {0},
         10000,
         &ladderKind(),
         equalSteps(6, 1),
         Stage::Coarse,
         fieldKey(Field::Law),
         {"the coarse stage", "at least one"}},
        {"relay as the coarse stage",
         &relayKind(),
         {0, 6},
         10000,
         &ladderKind(),
         equalSteps(6, 1),
         Stage::Coarse,
         fieldKey(Field::Law),
         {"the coarse stage", "relay"}},
        {"relay as the fine stage",
         &ladderKind(),
         {0, 6},
         10000,
         &relayKind(),
         {0, 1},
         Stage::Fine,
         fieldKey(Field::Law),
         {"the fine stage", "relay"}},
        {"too many positions",
         &ladderKind(),
         equalSteps(40, 1),
         1000,
         &ladderKind(),
         equalSteps(30, 0.05L),
         Stage::Coarse,
         fieldKey(Field::Law),
         {"40", "30", "1200", "1000"}},
        {"coarse ladder at its load",
         &ladderKind(),
         equalSteps(4, 6),
         47000,
         &seriesChainKind(),
         equalSteps(6, 1),
         Stage::Coarse,
         kImpedanceParameter.key,
         {"47000 Ω", "8259.2", "fine stage's input impedance"}},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Request request(*c.coarse, c.coarseTaps, c.coarseOhm, *c.fine, c.fineTaps, 10000,
                              47000.0L);
        try {
            (void)designCascade(request.inputs);
            ADD_FAILURE() << "designed";
        } catch (const StageError& error) {
            EXPECT_EQ(error.stage(), c.stage);
            EXPECT_EQ(error.field(), c.field);
            for (const std::string& word : c.words) {
                EXPECT_NE(std::string(error.what()).find(word), std::string::npos) << error.what();
            }
        }
    }
    Request muted(shuntKind(), equalSteps(3, 6), 10000, shuntKind(), equalSteps(3, 1), 10000,
                  std::nullopt);
    muted.inputs.fine.inputs.parameters.set(kMuteParameter, true);
    try {
        (void)designCascade(muted.inputs);
        ADD_FAILURE() << "designed";
    } catch (const StageError& error) {
        EXPECT_EQ(error.stage(), Stage::Fine);
        EXPECT_EQ(error.field(), kMuteParameter.key);
    }
}

} // namespace
} // namespace stepatt::network
