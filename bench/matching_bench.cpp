// SPDX-License-Identifier: GPL-3.0-or-later
// The whole matching of measured batches, on one core: positions of 2 dB at 10 kOhm into
// 47 kOhm, E96, as a series chain and as a ladder, for 2 and 4 channels from 3 and 10 measured
// 1 % parts for every part needed, each size over 20 batches drawn from seeds 1 to 20 (how long
// a search takes depends on the batch as much as on its size). An iteration matches all 20.
// Goal: each batch of 24 positions in 2 channels from 3 parts within 100 ms, of the largest
// case (48 positions, 4 channels, 10 parts) within 1 s. The counters: slowest_ms, the slowest
// batch (the least of its times over the iterations); matched_db, the worst mismatch matched
// over the batches; and for each starting pairing the least and the mean of its worst mismatch
// over the matched one (1 or more: the search never ends worse than where it could start).
#include "calc/counter_random.h"
#include "calc/matching/matching.h"
#include "calc/network/kind.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr long double kTolerance = 0.01L;
constexpr std::uint64_t kBatches = 20;

std::unique_ptr<stepatt::network::Network> design(const char* kind, int positions) {
    static const std::string dbText = "2";
    stepatt::network::NetworkInputs inputs;
    inputs.common.totalOhm = 10000;
    inputs.common.law = stepatt::UniformLaw{positions - 1, dbText};
    inputs.common.series = &stepatt::kE96Series;
    inputs.common.loadOhm = 47000.0L;
    inputs.common.decimalMark = ".";
    inputs.parameters.set(stepatt::network::kImpedanceParameter, 10000);
    return stepatt::network::findKind(kind)->design(inputs);
}

// `perPart` measured parts of every part of the network, uniform within the tolerance.
std::vector<stepatt::matching::MeasuredPart> batch(const stepatt::network::Network& network,
                                                   int perPart, std::uint64_t seed) {
    std::vector<stepatt::matching::MeasuredPart> parts;
    std::uint64_t draw = 0;
    for (const stepatt::network::Part& part : network.parts()) {
        for (int k = 0; k < perPart; ++k) {
            const long double u = stepatt::unitInterval(stepatt::splitMix64At(seed, draw++));
            const int line = static_cast<int>(parts.size()) + 1;
            parts.push_back(
                {part.standardOhm, part.standardOhm * (1 + kTolerance * (2 * u - 1)), "", line});
        }
    }
    return parts;
}

const char* pairingName(stepatt::matching::StartingPairing pairing) {
    switch (pairing) {
    case stepatt::matching::StartingPairing::Sorted:
        return "sorted";
    case stepatt::matching::StartingPairing::ClosestNeighbours:
        return "closest";
    case stepatt::matching::StartingPairing::Sensitive:
        return "sensitive";
    }
    return "";
}

long double worstOf(const stepatt::matching::MatchingOrError& matched) {
    return std::get<stepatt::matching::Matching>(matched).score.worstMismatchDb;
}

// range(0): positions; range(1): channels; range(2): measured parts for every part needed.
void matchBatches(benchmark::State& state, const char* kind) {
    namespace matching = stepatt::matching;
    const std::unique_ptr<stepatt::network::Network> network =
        design(kind, static_cast<int>(state.range(0)));
    const auto channels = static_cast<int>(state.range(1));
    const stepatt::network::Surroundings surroundings{47000.0L, 0};
    const matching::MatchSettings settings{channels, kTolerance, "."};
    std::vector<std::vector<matching::MeasuredPart>> batches;
    for (std::uint64_t seed = 1; seed <= kBatches; ++seed) {
        batches.push_back(batch(*network, channels * static_cast<int>(state.range(2)), seed));
    }
    std::vector<double> fastest(kBatches, 1e300);
    std::vector<long double> matchedDb(kBatches);
    for (auto _ : state) {
        for (std::size_t b = 0; b < batches.size(); ++b) {
            const auto begin = std::chrono::steady_clock::now();
            const matching::MatchingOrError matched =
                matching::matchParts(*network, surroundings, batches[b], settings);
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - begin;
            fastest[b] = std::min(fastest[b], took.count());
            matchedDb[b] = worstOf(matched);
            benchmark::DoNotOptimize(matchedDb[b]);
        }
    }
    state.counters["slowest_ms"] = *std::ranges::max_element(fastest);
    state.counters["matched_db"] = static_cast<double>(*std::ranges::max_element(matchedDb));
    for (const matching::StartingPairing pairing : matching::kStartingPairings) {
        long double least = 1e300L;
        long double sum = 0;
        for (std::size_t b = 0; b < batches.size(); ++b) {
            const long double ratio = worstOf(matching::startingPairing(
                                          *network, surroundings, batches[b], settings, pairing)) /
                                      matchedDb[b];
            least = std::min(least, ratio);
            sum += ratio;
        }
        const std::string name = pairingName(pairing);
        state.counters[name + "_least"] = static_cast<double>(least);
        state.counters[name + "_mean"] = static_cast<double>(sum / kBatches);
    }
}

void bmMatchSeriesChain(benchmark::State& state) {
    matchBatches(state, "series");
}

void bmMatchLadder(benchmark::State& state) {
    matchBatches(state, "ladder");
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"positions", "channels", "per_part"});
    for (const int channels : {2, 4}) {
        for (const int perPart : {3, 10}) {
            benchmark->Args({24, channels, perPart});
        }
    }
    benchmark->Args({48, 4, 10});
    benchmark->Unit(benchmark::kMillisecond)->Iterations(2);
}

} // namespace

BENCHMARK(bmMatchSeriesChain)->Apply(sizes);
BENCHMARK(bmMatchLadder)->Apply(sizes);

BENCHMARK_MAIN();
