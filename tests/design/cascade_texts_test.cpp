// SPDX-License-Identifier: GPL-3.0-or-later
// The cascade's report lines: the combined positions' summary of a 2 x 2 cascade worked by
// hand, and the parts against a single switch.
#include "calc/design/cascade_texts.h"
#include "calc/network/series_chain.h"
#include "calc/series_table.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stepatt::design {
namespace {

// The parts a single switch would need against the cascade's, the single one's resistors only
// where its kind can design it.
TEST(CascadeTexts, TheLineOfThePartsAgainstASingleSwitch) {
    network::PartsComparison comparison{"Ladder", 42, 84, 7, 6, 26};
    EXPECT_EQ(partsComparisonLine(comparison),
              "A single ladder would need 42 positions and 84 resistors per channel; this "
              "cascade needs 2 switches of 7 and 6 positions and 26 resistors.");
    comparison.singleResistors.reset();
    EXPECT_EQ(partsComparisonLine(comparison),
              "A single ladder would need 42 positions; this cascade needs 2 switches of 7 and "
              "6 positions and 26 resistors.");
}

// Two series chains of one 6 dB step, 1 k and 10 k in E24, nothing across the output: coarse
// 510 + 470, fine 5k1 + 5k1. At coarse 1, fine 2 the coarse tap's 510 loaded by the 10k2
// gives 485.7 / 955.7 of the input, -5.879 dB, 0.121 dB above its target, more than the
// 0.100 dB of coarse 1, fine 1 and the 0.021 dB below of coarse 2, fine 1; the levels fall
// with the targets.
TEST(CascadeTexts, TheCombinedSummaryOfATwoByTwoCascadeWorkedByHand) {
    const std::vector<long double> taps{0, 6};
    CascadeRequest request;
    for (auto* stage : {&request.inputs.coarse, &request.inputs.fine}) {
        const long double ohm = stage == &request.inputs.coarse ? 1000 : 10000;
        stage->kind = &network::seriesChainKind();
        stage->inputs.common.law = TapLaw{taps};
        stage->inputs.common.series = &kE24Series;
        stage->inputs.common.decimalMark = ".";
        stage->inputs.common.totalOhm = ohm;
        stage->inputs.parameters.set(network::kImpedanceParameter, ohm);
    }
    const WorkedCascade worked = workCascade(request);
    ASSERT_TRUE(worked.design.complete()) << worked.design.failure();
    EXPECT_EQ(combinedSummaryLine(worked, "."),
              "Combined: 4 positions from 0 to -12 dB; largest deviation 0.121 dB at coarse 1, "
              "fine 2; monotonic");
    EXPECT_EQ(combinedSummaryLine(worked, ","),
              "Combined: 4 positions from 0 to -12 dB; largest deviation 0,121 dB at coarse 1, "
              "fine 2; monotonic");
}

} // namespace
} // namespace stepatt::design
