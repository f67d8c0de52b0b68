// SPDX-License-Identifier: GPL-3.0-or-later
// The one pipeline from a design to its figures: the inputs it makes of a design, the request,
// the network worked out, and the Monte Carlo taken in afterwards.
#include "calc/design/design_pipeline.h"
#include "calc/input_error.h"
#include "design_fixtures.h"
#include "tests/support/checks/recording_receiver.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace stepatt::design {
namespace {

using test::kindDesign;

// The total is the decimal typed times 1000, rounded once: 0.001 kΩ is 1 Ω, where the extended
// nearest to 0.001 times 1000 falls just below it.
TEST(DesignInputs, TheTotalIsTheDecimalKiloOhmsTimesAThousandRoundedOnce) {
    for (const auto& [kohm, ohm] :
         {std::pair{0.001L, 1.0L}, std::pair{4.7L, 4700.0L}, std::pair{10000.0L, 1e7L}}) {
        Design design;
        design.totalKohm = kohm;
        EXPECT_EQ(DesignInputs(design).inputs().common.totalOhm, ohm) << static_cast<double>(kohm);
    }
    ASSERT_NE(0.001L * 1000, 1.0L);
}

TEST(DesignInputs, EqualStepsAreTheWindowsStepsAndShortestText) {
    Design design;
    std::get<EqualSteps>(design.law) = EqualSteps{24, 0.05L};
    const DesignInputs inputs(design);
    const auto& law = std::get<UniformLaw>(inputs.inputs().common.law);
    EXPECT_EQ(law.steps, 23);
    EXPECT_EQ(law.dbText, "0.05");
    EXPECT_EQ(inputs.inputs().common.decimalMark, ".");
}

std::unique_ptr<DesignInputs> inputsOfTaps(std::vector<long double> taps) {
    Design design;
    design.law = TapList{std::move(taps)};
    return std::make_unique<DesignInputs>(design);
}

TEST(DesignInputs, ATapListIsKeptByTheInputs) {
    // The design is gone; the inputs still hold its taps.
    const std::unique_ptr<DesignInputs> inputs = inputsOfTaps({0, 1.5L, 40});
    const auto& law = std::get<TapLaw>(inputs->inputs().common.law);
    EXPECT_EQ(std::vector<long double>(law.tapDb.begin(), law.tapDb.end()),
              (std::vector<long double>{0, 1.5L, 40}));
}

// Each part must carry the tolerance's share of a pair at least: a smaller one is lost in the
// other part's own spread.
TEST(DesignInputs, TwoPartValuesTakeTheToleranceAsTheLeastShare) {
    Design design;
    design.twoPartAbovePercent = 0.5L;
    EXPECT_EQ(DesignInputs(design).inputs().twoPart,
              (TwoPartRule{0.5L, TwoPartRule{}.minimumShare}));
    design.tolerancePercent = 5;
    EXPECT_EQ(DesignInputs(design).inputs().twoPart, (TwoPartRule{0.5L, 5.0L / 100}));
    design.twoPartAbovePercent.reset();
    EXPECT_FALSE(DesignInputs(design).inputs().twoPart);
}

TEST(DesignRequest, TakesTheKindTheToleranceAndTheCapacitance) {
    Design design = kindDesign("Ladder");
    design.capacitancePf = 220;
    const DesignInputs inputs(design);
    const DesignRequest plain = designRequest(design, inputs);
    EXPECT_EQ(plain.kind, network::findKind("ladder"));
    EXPECT_FALSE(plain.tolerance);
    EXPECT_EQ(plain.capacitancePf, 220);

    design.tolerancePercent = 1;
    design.trials = 2000;
    design.seed = 7;
    const std::optional<ToleranceSettings> settings = toleranceSettings(design);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->tolerance, 1.0L / 100);
    EXPECT_EQ(settings->trials, 2000);
    EXPECT_EQ(settings->seed, 7u);
}

TEST(WorkDesign, RefusesADesignTheKindCannotTakeBeforeAnyEffect) {
    Design design = kindDesign("ladder");
    design.loadOhm = 4700; // below the ladder's impedance
    const DesignInputs inputs(design);
    checks::RecordingReceiver tee;
    EXPECT_THROW(workDesign(designRequest(design, inputs), &tee), InputError);
    EXPECT_TRUE(tee.effects.empty());
}

TEST(WorkDesign, TheSeriesChainsEffectsGoToTheTee) {
    Design design;
    std::get<EqualSteps>(design.law) = EqualSteps{4, 6};
    const DesignInputs inputs(design);
    checks::RecordingReceiver tee;
    const WorkedDesign worked = workDesign(designRequest(design, inputs), &tee);
    ASSERT_TRUE(worked.complete());
    EXPECT_EQ(tee.rows.size(), 4u);
    EXPECT_EQ(worked.analysis.positions.size(), 4u);
    EXPECT_EQ(worked.surroundings.loadOhm, design.loadOhm);
}

TEST(WorkDesign, TheMonteCarloComesInAfterwards) {
    Design design = kindDesign("shunt");
    design.tolerancePercent = 1;
    design.trials = 200;
    const DesignInputs inputs(design);
    WorkedDesign worked = workDesign(designRequest(design, inputs));
    ASSERT_TRUE(worked.complete());
    EXPECT_TRUE(worked.awaitsMatching());
    for (const network::PositionFigures& position : worked.analysis.positions) {
        EXPECT_TRUE(position.worst); // the worst case comes with the design
        EXPECT_FALSE(position.matching);
    }

    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(runMonteCarlo(worked, 1, stopped.get_token()).outcome, ToleranceOutcome::Cancelled);

    ToleranceAnalysis monteCarlo = runMonteCarlo(worked, 1);
    ASSERT_EQ(monteCarlo.outcome, ToleranceOutcome::Complete);
    addMatching(worked, std::move(monteCarlo.taps));
    EXPECT_FALSE(worked.awaitsMatching());
    for (const network::PositionFigures& position : worked.analysis.positions) {
        EXPECT_TRUE(position.matching);
    }
}

TEST(WorkDesign, AMonteCarloNeedsATolerance) {
    const Design design = kindDesign("shunt");
    const DesignInputs inputs(design);
    const WorkedDesign worked = workDesign(designRequest(design, inputs));
    EXPECT_FALSE(worked.awaitsMatching());
    EXPECT_THROW(runMonteCarlo(worked, 1), std::logic_error);
}

} // namespace
} // namespace stepatt::design
