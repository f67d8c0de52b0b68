// SPDX-License-Identifier: GPL-3.0-or-later
// The Monte Carlo of balanced attenuators in legs (twice the parts drawn, the CMRR ranked beside
// the spread and the match) against that of the same kind's unbalanced design, in one run: the
// 24-position series chain and ladder, 1 % parts, 10 000 trials, one thread. The figures end
// with each balanced / unbalanced ratio; for the series chain also against the unbalanced
// chain through the Monte Carlo of any network, which the legs run. Pin the cores
// (taskset -c 0-3).
#include "bench/ratio_reporter.h"
#include "calc/network/balanced.h"
#include "calc/network/ladder.h"
#include "calc/network/monte_carlo.h"
#include "calc/network/series_chain.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using stepatt::network::BalancedForm;
using stepatt::network::Network;
using stepatt::network::Surroundings;

constexpr long double kLoadOhm = 100000;
const stepatt::ToleranceSettings kSettings{0.01L, 10'000, 1};

struct Case {
    std::string name;
    const stepatt::network::Kind* kind;
};

// 24 positions of 2 dB into 100 kΩ: the chain of 10 kΩ, the ladder of 10 kΩ (per leg).
stepatt::network::NetworkInputs inputs() {
    stepatt::network::NetworkInputs in;
    in.common.totalOhm = 10000;
    in.common.law = stepatt::UniformLaw{23, "2"};
    in.common.series = &stepatt::kE96Series;
    in.common.loadOhm = kLoadOhm;
    in.parameters.set(stepatt::network::kImpedanceParameter, 10000);
    return in;
}

void bmUnbalanced(benchmark::State& state, const Case& c) {
    // The leg's own design: the kind's for half the load, as each leg of the balanced one.
    stepatt::network::NetworkInputs in = inputs();
    in.common.loadOhm = kLoadOhm / 2;
    const std::unique_ptr<Network> network = c.kind->design(in);
    if (!network->complete()) {
        state.SkipWithError(network->failure().c_str());
    }
    const Surroundings surroundings{kLoadOhm / 2, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(network->monteCarlo(surroundings, kSettings, 1, {}));
    }
}

// The same through the Monte Carlo of any network, which the balanced one runs: the series
// chain's own analysis is a faster one of its own.
void bmUnbalancedAnyNetwork(benchmark::State& state, const Case& c) {
    stepatt::network::NetworkInputs in = inputs();
    in.common.loadOhm = kLoadOhm / 2;
    const std::unique_ptr<Network> network = c.kind->design(in);
    const Surroundings surroundings{kLoadOhm / 2, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            stepatt::network::networkMonteCarlo(*network, surroundings, kSettings, 1, {}));
    }
}

void bmBalancedLegs(benchmark::State& state, const Case& c) {
    const std::unique_ptr<Network> network =
        stepatt::network::designBalanced(*c.kind, inputs(), {BalancedForm::Legs, std::nullopt});
    if (!network->complete()) {
        state.SkipWithError(network->failure().c_str());
    }
    const Surroundings surroundings{kLoadOhm, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(network->monteCarlo(surroundings, kSettings, 1, {}));
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    static const std::vector<Case> cases = {{"series", &stepatt::network::seriesChainKind()},
                                            {"ladder", &stepatt::network::ladderKind()}};
    stepatt::bench::RatioReporter reporter;
    for (const Case& c : cases) {
        const std::string unbalanced = "unbalanced/" + c.name;
        const std::string legs = "legs/" + c.name;
        benchmark::RegisterBenchmark(unbalanced.c_str(), bmUnbalanced, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(legs.c_str(), bmBalancedLegs, c)
            ->Unit(benchmark::kMillisecond);
        reporter.addRatio("legs / unbalanced, " + c.name, legs, unbalanced);
        if (c.kind == &stepatt::network::seriesChainKind()) {
            const std::string any = "unbalanced_any_network/" + c.name;
            benchmark::RegisterBenchmark(any.c_str(), bmUnbalancedAnyNetwork, c)
                ->Unit(benchmark::kMillisecond);
            reporter.addRatio("legs / unbalanced through any network's, " + c.name, legs, any);
        }
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
