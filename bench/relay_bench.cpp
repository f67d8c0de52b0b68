// SPDX-License-Identifier: GPL-3.0-or-later
// The relay attenuator of 8 sections of 0.5 dB (256 codes) at 10 kOhm into 47 kOhm, E96: the
// search of its values, and the Monte Carlo of 10 000 and 100 000 trial pairs on one core and
// on every core.
#include "calc/network/monte_carlo.h"
#include "calc/network/relay.h"

#include <benchmark/benchmark.h>

namespace {

constexpr long double kTolerance = 0.01L;

stepatt::network::NetworkInputs relayInputs(stepatt::network::Rounding rounding) {
    stepatt::network::NetworkInputs inputs;
    inputs.common.series = &stepatt::kE96Series;
    inputs.common.loadOhm = 47000.0L;
    inputs.parameters.set(stepatt::network::kImpedanceParameter, 10000);
    inputs.parameters.set(stepatt::network::kRelaySectionsParameter, 8);
    inputs.parameters.set(stepatt::network::kRelayStepParameter, 0.5L);
    inputs.parameters.setChoice(stepatt::network::kRoundingParameter,
                                stepatt::network::roundingName(rounding));
    return inputs;
}

void bmRelaySearch(benchmark::State& state) {
    const stepatt::network::NetworkInputs inputs = relayInputs(stepatt::network::Rounding::Search);
    for (auto _ : state) {
        const stepatt::network::RelayNetwork relay(inputs);
        benchmark::DoNotOptimize(relay.parts().data());
    }
}

// range(0): trials; range(1): threads (0: every core).
void bmRelayMonteCarlo(benchmark::State& state) {
    const stepatt::network::RelayNetwork relay(relayInputs(stepatt::network::Rounding::Search));
    const stepatt::ToleranceSettings settings{kTolerance, state.range(0), 1};
    const stepatt::network::Surroundings surroundings{47000.0L, 0};
    for (auto _ : state) {
        const stepatt::ToleranceAnalysis analysis = stepatt::network::networkMonteCarlo(
            relay, surroundings, settings, static_cast<int>(state.range(1)), {});
        benchmark::DoNotOptimize(analysis.taps.data());
    }
    state.counters["codes"] = static_cast<double>(relay.positionCount());
}

} // namespace

BENCHMARK(bmRelaySearch)->Unit(benchmark::kMillisecond);
BENCHMARK(bmRelayMonteCarlo)
    ->ArgsProduct({{10'000, 100'000}, {1, 0}})
    ->ArgNames({"trials", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
