// SPDX-License-Identifier: GPL-3.0-or-later
// The tolerance analysis of a 1 % E96 chain (100 kOhm, 2 dB a step) with 100 000 pairs of
// chains: on one thread, on every core, and a straightforward version for comparison. The
// argument is the number of positions (resistors): 24, 100 and 999 show the cost in
// positions x trials. bmStopLatency: how soon a run sees a stop.
#include "calc/counter_random.h"
#include "calc/tap_attenuation.h"
#include "calc/tolerance_analysis.h"
#include "tests/calc/standard_chain.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t kTrials = 100'000;
constexpr long double kTolerance = 0.01L;

std::vector<long double> chainOf(std::int64_t positions) {
    return stepatt::test::standardChain(
        {100, static_cast<std::int32_t>(positions - 1), "2", &stepatt::kE96Series});
}

void countWork(benchmark::State& state, std::size_t positions) {
    const double work = static_cast<double>(positions) * kTrials;
    state.counters["positions"] = static_cast<double>(positions);
    state.counters["per_position_trial"] =
        benchmark::Counter(work * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void bmToleranceOneThread(benchmark::State& state) {
    const std::vector<long double> chain = chainOf(state.range(0));
    const stepatt::ToleranceSettings settings{kTolerance, kTrials, 1};
    for (auto _ : state) {
        stepatt::ToleranceAnalysis analysis =
            stepatt::analyseTolerance(chain, std::nullopt, settings);
        benchmark::DoNotOptimize(analysis.taps.data());
    }
    countWork(state, chain.size());
}

void bmToleranceAllCores(benchmark::State& state) {
    const std::vector<long double> chain = chainOf(state.range(0));
    const stepatt::ToleranceSettings settings{kTolerance, kTrials, 1};
    for (auto _ : state) {
        stepatt::ToleranceAnalysis analysis =
            stepatt::analyseToleranceParallel(chain, std::nullopt, settings);
        benchmark::DoNotOptimize(analysis.taps.data());
    }
    countWork(state, chain.size());
}

// The straightforward version: per trial, draw both channels, sum them, one log10 per tap and
// channel; then a full sort of every tap's samples. The worst case is the same in both.
struct StraightforwardTap {
    double spreadP95Db;
    double matchP95Db;
};

double nearestRank95(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    return values[(95 * values.size() + 99) / 100 - 1];
}

std::vector<StraightforwardTap> analyseStraightforwardly(const std::vector<long double>& chain,
                                                         double tolerance, std::int64_t trials,
                                                         std::uint64_t seed) {
    const std::size_t resistors = chain.size();
    std::vector<double> nominalDb;
    double nominalBelow = 0.0;
    double nominalTotal = 0.0;
    for (const long double value : chain) {
        nominalTotal += static_cast<double>(value);
    }
    for (const long double value : chain) {
        nominalBelow += static_cast<double>(value);
        nominalDb.push_back(20.0 * std::log10(nominalBelow / nominalTotal));
    }
    std::vector<std::vector<double>> spread(resistors);
    std::vector<std::vector<double>> match(resistors);
    std::vector<double> sums[2] = {std::vector<double>(resistors), std::vector<double>(resistors)};
    std::vector<double> db[2] = {std::vector<double>(resistors), std::vector<double>(resistors)};
    for (std::int64_t trial = 0; trial < trials; ++trial) {
        for (std::uint64_t channel = 0; channel < 2; ++channel) {
            double sum = 0.0;
            for (std::size_t i = 0; i < resistors; ++i) {
                const std::uint64_t element =
                    (static_cast<std::uint64_t>(trial) * 2 + channel) * resistors + i;
                const double u = stepatt::unitInterval(stepatt::splitMix64At(seed, element));
                sum += static_cast<double>(chain[i]) * ((1.0 - tolerance) + 2.0 * tolerance * u);
                sums[channel][i] = sum;
            }
            for (std::size_t tap = 0; tap < resistors; ++tap) {
                db[channel][tap] = 20.0 * std::log10(sums[channel][tap] / sum);
                spread[tap].push_back(std::fabs(db[channel][tap] - nominalDb[tap]));
            }
        }
        for (std::size_t tap = 0; tap < resistors; ++tap) {
            match[tap].push_back(std::fabs(db[0][tap] - db[1][tap]));
        }
    }
    std::vector<StraightforwardTap> taps;
    for (std::size_t tap = 0; tap < resistors; ++tap) {
        taps.push_back({nearestRank95(spread[tap]), nearestRank95(match[tap])});
    }
    return taps;
}

void bmToleranceStraightforward(benchmark::State& state) {
    const std::vector<long double> chain = chainOf(state.range(0));
    for (auto _ : state) {
        std::vector<StraightforwardTap> taps =
            analyseStraightforwardly(chain, static_cast<double>(kTolerance), kTrials, 1);
        benchmark::DoNotOptimize(taps.data());
    }
    countWork(state, chain.size());
}

// How soon a run on every core sees a stop, as the designer needs when a newer input or its
// closing stops a Monte Carlo of many trials: the run is stopped at moments spread over its
// whole length, so that every phase is hit (the pilot, the passes, the closing of each pass and
// the percentile search). The time of an iteration is the time from the request to the return;
// worst_ms is the longest of them.
constexpr int kStopMoments = 30;

void bmStopLatency(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::vector<long double> chain = chainOf(state.range(0));
    const stepatt::ToleranceSettings settings{kTolerance, state.range(1), 1};
    const Clock::time_point fullStart = Clock::now();
    benchmark::DoNotOptimize(stepatt::analyseToleranceParallel(chain, std::nullopt, settings));
    const Clock::duration full = Clock::now() - fullStart;
    double worst = 0.0;
    int moment = 0;
    for (auto _ : state) {
        // 0, 7, 14, ... modulo the moments: spread, and not in the order of the run.
        const Clock::duration delay = full * ((moment++ * 7) % kStopMoments) / kStopMoments;
        std::stop_source source;
        Clock::time_point requested;
        std::jthread stopper([&] {
            std::this_thread::sleep_for(delay);
            requested = Clock::now();
            source.request_stop();
        });
        const stepatt::ToleranceAnalysis analysis =
            stepatt::analyseToleranceParallel(chain, std::nullopt, settings, 0, source.get_token());
        const Clock::time_point returned = Clock::now();
        stopper.join();
        const double seconds = analysis.outcome == stepatt::ToleranceOutcome::Cancelled
                                   ? std::chrono::duration<double>(returned - requested).count()
                                   : 0.0;
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["run_ms"] = std::chrono::duration<double, std::milli>(full).count();
}

BENCHMARK(bmToleranceOneThread)->Arg(24)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(bmToleranceAllCores)
    ->Arg(24)
    ->Arg(100)
    ->Arg(999)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bmToleranceStraightforward)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(bmStopLatency)
    ->Args({24, stepatt::kMaxTrials})
    ->Args({2, stepatt::kMaxTrials})
    ->Args({999, 1'000'000})
    ->Iterations(kStopMoments)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
