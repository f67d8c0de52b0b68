// SPDX-License-Identifier: GPL-3.0-or-later
// A design's inputs as the writers name them: the law as the window reads it, the tolerance
// only with one, and the kind's own parameters walked from its table.
#include "calc/design/design_inputs_export.h"
#include "calc/network/relay.h"
#include "calc/network/shared_parameters.h"
#include "design_fixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

namespace stepatt::design {
namespace {

// Equal steps are the window's Steps (the resistors less one) and the step's shortest text;
// the tolerance comes with its trials and seed; of the parameters every kind holds only the
// shunt's own, the source left out where it is the ideal 0 it is by default.
TEST(DesignInputsExport, NamesTheInputsOfAShuntAsTheWritersDo) {
    Design design = test::kindDesign("shunt");
    design.law = EqualSteps{24, 1.5L};
    design.tolerancePercent = 1;
    design.trials = 500;
    design.seed = 9;
    design.capacitancePf = 220;
    const ExportInputs exported = designInputsExport(design);
    EXPECT_EQ(exported.kind, "shunt");
    EXPECT_EQ(exported.series, "E96");
    EXPECT_EQ(exported.totalOhm, 100000);
    EXPECT_EQ(exported.loadOhm, 47000);
    const auto* uniform = std::get_if<ExportedUniformLaw>(&exported.law);
    ASSERT_TRUE(uniform);
    EXPECT_EQ(uniform->steps, 23);
    EXPECT_EQ(uniform->dbText, "1.5");
    ASSERT_TRUE(exported.tolerance);
    EXPECT_EQ(exported.tolerance->percent, 1);
    EXPECT_EQ(exported.tolerance->trials, 500);
    EXPECT_EQ(exported.tolerance->seed, 9u);
    EXPECT_TRUE(exported.tolerance->taps.empty());
    EXPECT_EQ(exported.capacitancePf, 220);

    EXPECT_EQ(exported.given(network::kImpedanceParameter), 10000);
    EXPECT_TRUE(exported.parameters.holds(network::kMuteParameter.key));
    EXPECT_FALSE(exported.parameters.holds(network::kSourceParameter.key));
    EXPECT_FALSE(exported.parameters.holds(network::kRelaySectionsParameter.key));
    EXPECT_FALSE(exported.parameters.holds(network::kRoundingParameter.key));
}

// A list of taps is written as it is; a source that is not 0 is given; without a tolerance
// there is none; the relay's own parameters are walked from its table, its contact left out
// where it is the 0 it is by default.
TEST(DesignInputsExport, NamesTheTapsTheSourceAndTheRelaysOwnParameters) {
    Design design = test::kindDesign("relay");
    design.law = TapList{{0, 1.5L, 40}};
    design.parameters.set(network::kSourceParameter, 600);
    design.parameters.set(network::kRelaySectionsParameter, 4);
    const ExportInputs exported = designInputsExport(design);
    EXPECT_EQ(exported.kind, "relay");
    EXPECT_EQ(std::get<std::vector<long double>>(exported.law),
              (std::vector<long double>{0, 1.5L, 40}));
    EXPECT_FALSE(exported.tolerance);
    EXPECT_FALSE(exported.capacitancePf);
    EXPECT_EQ(exported.given(network::kSourceParameter), 600);
    EXPECT_EQ(exported.parameters.wholeNumber(network::kRelaySectionsParameter), 4);
    EXPECT_TRUE(exported.parameters.holds(network::kRelaySectionsParameter.key));
    EXPECT_TRUE(exported.parameters.holds(network::kRelayStepParameter.key));
    EXPECT_TRUE(exported.parameters.holds(network::kRoundingParameter.key));
    EXPECT_FALSE(exported.parameters.holds(network::kRelayContactParameter.key));
    EXPECT_FALSE(exported.parameters.holds(network::kMuteParameter.key));
}

} // namespace
} // namespace stepatt::design
