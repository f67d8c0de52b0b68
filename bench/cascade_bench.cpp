// SPDX-License-Identifier: GPL-3.0-or-later
// Two switches in cascade, as the designer works them out after a change: the design of both
// stages for each other with every combined position's figures, and the Monte Carlo of 10 000
// trial pairs over every combined position, 1 % parts, on one core and on every core. 7 x 6
// series chains (42 positions) and 12 x 11 ladders (132), each beside a single switch of the
// same kind and as many positions, whose figures the cascade's are read against.
#include "calc/design/cascade_design.h"
#include "calc/network/ladder.h"
#include "calc/network/series_chain.h"
#include "calc/series_table.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using stepatt::network::CascadeInputs;
using stepatt::network::Kind;

constexpr long double kLoadOhm = 47000;

std::vector<long double> equalSteps(int positions, long double step) {
    std::vector<long double> taps;
    for (int k = 0; k < positions; ++k) {
        taps.push_back(k * step);
    }
    return taps;
}

// range(0): 0 for the series chains, 1 for the ladders.
struct Shape {
    const Kind* kind;
    int coarsePositions;
    long double coarseStep;
    int finePositions;
    long double fineStep;
    long double coarseOhm;
    long double fineOhm;
};

Shape shapeOf(std::int64_t which) {
    if (which == 0) {
        return {&stepatt::network::seriesChainKind(), 7, 6, 6, 1, 10000, 10000};
    }
    return {&stepatt::network::ladderKind(), 12, 5.5L, 11, 0.5L, 4700, 10000};
}

struct CascadeFixture {
    std::vector<long double> coarseTaps;
    std::vector<long double> fineTaps;
    stepatt::design::CascadeRequest request;

    explicit CascadeFixture(const Shape& shape)
        : coarseTaps(equalSteps(shape.coarsePositions, shape.coarseStep)),
          fineTaps(equalSteps(shape.finePositions, shape.fineStep)) {
        CascadeInputs& inputs = request.inputs;
        for (auto [stage, taps, ohm] : {std::tuple{&inputs.coarse, &coarseTaps, shape.coarseOhm},
                                        std::tuple{&inputs.fine, &fineTaps, shape.fineOhm}}) {
            stage->kind = shape.kind;
            stage->inputs.common.law = stepatt::TapLaw{*taps};
            stage->inputs.common.series = &stepatt::kE96Series;
            stage->inputs.common.decimalMark = ".";
            stage->inputs.common.totalOhm = ohm;
            stage->inputs.parameters.set(stepatt::network::kImpedanceParameter, ohm);
        }
        inputs.surroundings.loadOhm = kLoadOhm;
        request.tolerance = stepatt::ToleranceSettings{0.01L, 10000, 1};
    }
};

void bmCascadeDesign(benchmark::State& state) {
    const CascadeFixture fixture(shapeOf(state.range(0)));
    for (auto _ : state) {
        const stepatt::design::WorkedCascade worked = stepatt::design::workCascade(fixture.request);
        benchmark::DoNotOptimize(worked.summary.maxDeviationDb);
    }
}

// range(1): threads (0: every core).
void bmCascadeMonteCarlo(benchmark::State& state) {
    const CascadeFixture fixture(shapeOf(state.range(0)));
    const stepatt::design::WorkedCascade worked = stepatt::design::workCascade(fixture.request);
    for (auto _ : state) {
        const stepatt::ToleranceAnalysis analysis =
            stepatt::design::runMonteCarlo(worked.design, static_cast<int>(state.range(1)));
        benchmark::DoNotOptimize(analysis.taps.data());
    }
    state.counters["positions"] = static_cast<double>(worked.cascade->positionCount());
}

// A single switch of the cascade's kind and combined positions, in the fine step.
void bmSingleMonteCarlo(benchmark::State& state) {
    const Shape shape = shapeOf(state.range(0));
    const std::vector<long double> taps =
        equalSteps(shape.coarsePositions * shape.finePositions, shape.fineStep);
    stepatt::network::NetworkInputs inputs;
    inputs.common.law = stepatt::TapLaw{taps};
    inputs.common.series = &stepatt::kE96Series;
    inputs.common.decimalMark = ".";
    inputs.common.totalOhm = shape.fineOhm;
    inputs.common.loadOhm = kLoadOhm;
    inputs.parameters.set(stepatt::network::kImpedanceParameter, shape.fineOhm);
    const auto network = shape.kind->design(inputs);
    const stepatt::ToleranceSettings settings{0.01L, 10000, 1};
    for (auto _ : state) {
        const stepatt::ToleranceAnalysis analysis =
            network->monteCarlo({kLoadOhm, 0}, settings, static_cast<int>(state.range(1)), {});
        benchmark::DoNotOptimize(analysis.taps.data());
    }
    state.counters["positions"] = static_cast<double>(network->positionCount());
}

} // namespace

BENCHMARK(bmCascadeDesign)->ArgNames({"ladder"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(bmCascadeMonteCarlo)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"ladder", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(bmSingleMonteCarlo)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"ladder", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
