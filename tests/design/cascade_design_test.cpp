// SPDX-License-Identifier: GPL-3.0-or-later
// A cascade worked out for the designer and the report tool: its combined positions' figures
// and summary worked by hand, its tolerance's Monte Carlo taken in, its stages refused.
#include "calc/design/cascade_design.h"
#include "calc/network/relay.h"
#include "calc/network/series_chain.h"
#include "calc/series_table.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <stop_token>
#include <vector>

namespace stepatt::design {
namespace {

long double db(long double ratio) {
    return 20.0L * std::log10(ratio);
}

// Two series chains of one 6 dB step each, E24, nothing across the output: the coarse one of
// 1 kOhm, the fine one of 10 kOhm.
struct TwoByTwo {
    std::vector<long double> taps{0, 6};
    CascadeRequest request;

    explicit TwoByTwo(const network::Kind& coarseKind = network::seriesChainKind()) {
        setStage(request.inputs.coarse, coarseKind, 1000);
        setStage(request.inputs.fine, network::seriesChainKind(), 10000);
    }
    void setStage(network::CascadeStage& stage, const network::Kind& kind, long double ohm) {
        stage.kind = &kind;
        stage.inputs.common.law = TapLaw{taps};
        stage.inputs.common.series = &kE24Series;
        stage.inputs.common.decimalMark = ".";
        stage.inputs.common.totalOhm = ohm;
        stage.inputs.parameters.set(network::kImpedanceParameter, ohm);
    }
};

// The fine chain: 10 k x 0.501 = 5012 -> 5k1 and 10 k - 5k1 = 4900 -> 5k1, 10k2 at every
// position; the coarse chain tapped for that load: 513.5 -> 510 and 490 -> 470. Deepest first,
// coarse then fine: (1, 1) the coarse tap's open voltage 510 / 980 behind 510 || 470 into the
// fine tap; (1, 2) the coarse tap loaded by the 10k2; (2, 1) the fine tap halving the input;
// (2, 2) the top. The targets are 12, 6, 6 and 0 dB below the top's 0 dB.
TEST(CascadeDesign, WorksTheCombinedPositionsAndTheirSummaryByHand) {
    const TwoByTwo twoByTwo;
    const WorkedCascade worked = workCascade(twoByTwo.request);
    ASSERT_TRUE(worked.design.complete()) << worked.design.failure();
    EXPECT_EQ(worked.coarseKind, &network::seriesChainKind());
    EXPECT_EQ(worked.fineKind, &network::seriesChainKind());
    EXPECT_EQ(worked.design.network.get(), worked.cascade.get());
    EXPECT_FALSE(worked.design.surroundings.loadOhm);
    EXPECT_FALSE(worked.design.tolerance);

    const long double fineTotal = 10200;
    const long double theveninOhm = 510.0L * 470 / 980;
    const long double loadedTap = 510.0L * fineTotal / (510 + fineTotal);
    const std::array<long double, 4> expectedDb{db(510.0L / 980 * 5100 / (fineTotal + theveninOhm)),
                                                db(loadedTap / (loadedTap + 470)), db(0.5L), 0};
    const std::array<long double, 4> targetDb{-12, -6, -6, 0};
    const std::vector<network::PositionFigures>& positions = worked.design.analysis.positions;
    ASSERT_EQ(positions.size(), 4u);
    std::size_t largest = 0;
    for (std::size_t p = 0; p < positions.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_NEAR(positions[p].level.actualDb, expectedDb[p], 1e-12);
        EXPECT_NEAR(positions[p].targetDb, targetDb[p], 1e-12);
        EXPECT_NEAR(positions[p].deviationDb, expectedDb[p] - targetDb[p], 1e-12);
        if (std::fabs(expectedDb[p] - targetDb[p]) >
            std::fabs(expectedDb[largest] - targetDb[largest])) {
            largest = p;
        }
    }
    EXPECT_NEAR(positions[1].level.inputOhm, 470 + loadedTap, 1e-9);

    const network::CascadeSummary& summary = worked.summary;
    EXPECT_EQ(summary.positions, 4u);
    EXPECT_NEAR(summary.highestTargetDb, 0, 1e-12);
    EXPECT_NEAR(summary.lowestTargetDb, -12, 1e-12);
    EXPECT_EQ(summary.maxDeviationPosition, largest);
    EXPECT_NEAR(summary.maxDeviationDb, expectedDb[largest] - targetDb[largest], 1e-12);
    EXPECT_FALSE(summary.firstNotMonotonic);

    EXPECT_EQ(worked.parts.coarsePositions, 2u);
    EXPECT_EQ(worked.parts.finePositions, 2u);
    EXPECT_EQ(worked.parts.cascadeResistors, 4u);
    EXPECT_EQ(worked.parts.singlePositions, 3u); // 0, 6 and 12 dB in the fine step
}

// With a tolerance every position has its worst case at once; the Monte Carlo's figures come in
// with addCascadeMonteCarlo, and not at all when it is stopped.
TEST(CascadeDesign, TakesTheMonteCarloInUnlessStopped) {
    TwoByTwo twoByTwo;
    twoByTwo.request.tolerance = ToleranceSettings{0.01L, 200, 3};
    WorkedCascade worked = workCascade(twoByTwo.request);
    ASSERT_TRUE(worked.design.complete()) << worked.design.failure();
    for (const network::PositionFigures& position : worked.design.analysis.positions) {
        ASSERT_TRUE(position.worst);
        EXPECT_LE(position.worst->lowDb, position.level.actualDb);
        EXPECT_GE(position.worst->highDb, position.level.actualDb);
    }
    EXPECT_TRUE(worked.design.awaitsMatching());

    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_FALSE(addCascadeMonteCarlo(worked, 1, stopped.get_token()));
    EXPECT_TRUE(worked.design.analysis.tolerance.empty());
    EXPECT_TRUE(worked.design.awaitsMatching());

    EXPECT_TRUE(addCascadeMonteCarlo(worked, 1));
    EXPECT_EQ(worked.design.analysis.tolerance.size(), 4u);
    EXPECT_FALSE(worked.design.awaitsMatching());
}

// A stage that is no rotary switch is refused, naming the stage.
TEST(CascadeDesign, RefusesAStageThatIsNoRotarySwitch) {
    const TwoByTwo twoByTwo(network::relayKind());
    try {
        workCascade(twoByTwo.request);
        ADD_FAILURE() << "no error";
    } catch (const network::StageError& error) {
        EXPECT_EQ(error.stage(), network::Stage::Coarse);
    }
}

} // namespace
} // namespace stepatt::design
