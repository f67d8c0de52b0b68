// SPDX-License-Identifier: GPL-3.0-or-later
// The whole matching of a measured batch, on one core: 24 positions of 2 dB at 10 kOhm into
// 47 kOhm, E96, as a series chain and as a ladder, for 2 and 4 channels from 3 and 10 measured
// 1 % parts for every part needed. Goal: within 100 ms for 2 channels from 3 parts, within 1 s
// for the largest case.
#include "calc/counter_random.h"
#include "calc/matching/matching.h"
#include "calc/network/kind.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr long double kTolerance = 0.01L;
constexpr std::uint64_t kBatchSeed = 2024;

std::unique_ptr<stepatt::network::Network> design(const char* kind) {
    static const std::string dbText = "2";
    stepatt::network::NetworkInputs inputs;
    inputs.chain.totalOhm = 10000;
    inputs.chain.law = stepatt::UniformLaw{23, dbText};
    inputs.chain.series = &stepatt::kE96Series;
    inputs.chain.loadOhm = 47000.0L;
    inputs.chain.decimalMark = ".";
    inputs.impedanceOhm = 10000;
    return stepatt::network::findKind(kind)->design(inputs);
}

// `perPart` measured parts of every part of the network, uniform within the tolerance.
std::vector<stepatt::matching::MeasuredPart> batch(const stepatt::network::Network& network,
                                                   int perPart) {
    std::vector<stepatt::matching::MeasuredPart> parts;
    std::uint64_t draw = 0;
    for (const stepatt::network::Part& part : network.parts()) {
        for (int k = 0; k < perPart; ++k) {
            const long double u = stepatt::unitInterval(stepatt::splitMix64At(kBatchSeed, draw++));
            const int line = static_cast<int>(parts.size()) + 1;
            parts.push_back(
                {part.standardOhm, part.standardOhm * (1 + kTolerance * (2 * u - 1)), "", line});
        }
    }
    return parts;
}

// range(0): channels; range(1): measured parts for every part needed.
void matchBatch(benchmark::State& state, const char* kind) {
    const std::unique_ptr<stepatt::network::Network> network = design(kind);
    const auto channels = static_cast<int>(state.range(0));
    const std::vector<stepatt::matching::MeasuredPart> parts =
        batch(*network, channels * static_cast<int>(state.range(1)));
    const stepatt::network::Surroundings surroundings{47000.0L, 0};
    const stepatt::matching::MatchSettings settings{channels, kTolerance, "."};
    stepatt::matching::Matching last;
    for (auto _ : state) {
        stepatt::matching::MatchingOrError matched =
            stepatt::matching::matchParts(*network, surroundings, parts, settings);
        last = std::get<stepatt::matching::Matching>(std::move(matched));
        benchmark::DoNotOptimize(last.assignment.measured.data());
    }
    state.counters["matched_db"] = static_cast<double>(last.score.worstMismatchDb);
    state.counters["sorted_db"] = static_cast<double>(last.sortedScore.worstMismatchDb);
}

void bmMatchSeriesChain(benchmark::State& state) {
    matchBatch(state, "series");
}

void bmMatchLadder(benchmark::State& state) {
    matchBatch(state, "ladder");
}

} // namespace

BENCHMARK(bmMatchSeriesChain)
    ->ArgsProduct({{2, 4}, {3, 10}})
    ->ArgNames({"channels", "per_part"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bmMatchLadder)
    ->ArgsProduct({{2, 4}, {3, 10}})
    ->ArgNames({"channels", "per_part"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
