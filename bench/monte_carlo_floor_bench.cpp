// SPDX-License-Identifier: GPL-3.0-or-later
// The Monte Carlo against its floor: a tight loop, written out here, that makes the same
// counter-based draws and the same evaluation of every kind and keeps only the running worst of
// each position (no percentile). Both run in this process by turns, each pair in the other order
// from the one before, so that the load of a shared machine falls on both alike; the counters
// give each one's nanoseconds per position x trial and their ratio. The cases: the series chain
// of 24 and 999 positions, a ladder of 24 and the relay of 8 sections, one thread, over 1 000 to
// 10 000 000 trials; and the Monte Carlo on four threads against one. Pin the cores
// (taskset -c 0-3) and pick cases with --benchmark_filter: 999 x 10 000 000 takes minutes.
#include "bench/ratio_reporter.h"
#include "calc/counter_random.h"
#include "calc/network/kind.h"
#include "calc/network/monte_carlo.h"
#include "calc/network/relay.h"
#include "calc/tolerance_analysis.h"
#include "tests/calc/standard_chain.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using stepatt::kSplitMixGamma;
using stepatt::splitMix64Mix;
using stepatt::unitInterval32;

constexpr long double kTolerance = 0.01L;
constexpr std::uint64_t kSeed = 1;
constexpr std::int64_t kTrialCounts[] = {1'000,   10'000,    16'383,    16'384,
                                         100'000, 1'000'000, 10'000'000};

// max(r, 1/r): how far a ratio is from 1, in the order of |dB|.
double farFromOne(double ratio) {
    return std::max(ratio, 1 / ratio);
}

// The series chain's floor: 16 trials side by side, each tap's lower sum relative to its nominal
// one carried up the chain (a_i = a_(i-1) S0_(i-1) / S0_i + f_i R_i / S0_i), then each tap's
// ratio to the top, and the worst of each tap's spread and match so far.
class SeriesChainFloor {
public:
    explicit SeriesChainFloor(const std::vector<long double>& chain)
        : m_resistors(chain.size()), m_worst(2 * chain.size(), 1.0) {
        long double below = 0;
        for (const long double value : chain) {
            const long double previous = below;
            below += value;
            const long double share = value / below;
            m_carry.push_back(static_cast<double>(previous / below));
            m_floorPart.push_back(static_cast<double>(share * (1 - kTolerance)));
            m_spanPart.push_back(static_cast<double>(share * (2 * kTolerance)));
        }
        m_lower[0].resize(m_resistors * kLanes);
        m_lower[1].resize(m_resistors * kLanes);
    }

    void run(std::uint64_t trials) {
        std::fill(m_worst.begin(), m_worst.end(), 1.0);
        for (std::uint64_t first = 0; first < trials; first += kLanes) {
            const auto count =
                static_cast<std::size_t>(std::min<std::uint64_t>(kLanes, trials - first));
            drawBlock(first, count);
            worstOfBlock(count);
        }
        benchmark::DoNotOptimize(m_worst.data());
    }

private:
    static constexpr std::size_t kLanes = 16;

    // The generator's 64-bit multiplications run faster one by one than in vector lanes.
#if defined(__GNUC__) && !defined(__clang__)
    __attribute__((optimize("no-tree-vectorize")))
#endif
    void
    drawTrial(std::uint64_t trial, std::size_t lane) {
        std::uint64_t state = kSeed + (trial * m_resistors + 1) * kSplitMixGamma;
        for (std::size_t i = 0; i < m_resistors; ++i) {
            const std::uint64_t bits = splitMix64Mix(state);
            state += kSplitMixGamma;
            m_lower[0][i * kLanes + lane] = unitInterval32(static_cast<std::uint32_t>(bits >> 32));
            m_lower[1][i * kLanes + lane] = unitInterval32(static_cast<std::uint32_t>(bits));
        }
    }

    void drawBlock(std::uint64_t first, std::size_t count) {
        for (std::size_t b = 0; b < count; ++b) {
            drawTrial(first + b, b);
        }
        for (std::vector<double>& lower : m_lower) {
            std::array<double, kLanes> previous{};
            for (std::size_t i = 0; i < m_resistors; ++i) {
                double* a = lower.data() + i * kLanes;
                for (std::size_t b = 0; b < kLanes; ++b) {
                    a[b] = previous[b] * m_carry[i] + (m_floorPart[i] + a[b] * m_spanPart[i]);
                    previous[b] = a[b];
                }
            }
        }
    }

    void worstOfBlock(std::size_t count) {
        const double* leftTotal = m_lower[0].data() + (m_resistors - 1) * kLanes;
        const double* rightTotal = m_lower[1].data() + (m_resistors - 1) * kLanes;
        double leftInverse[kLanes];
        double rightInverse[kLanes];
        for (std::size_t b = 0; b < kLanes; ++b) {
            leftInverse[b] = 1 / leftTotal[b];
            rightInverse[b] = 1 / rightTotal[b];
        }
        for (std::size_t tap = 0; tap + 1 < m_resistors; ++tap) {
            const double* left = m_lower[0].data() + tap * kLanes;
            const double* right = m_lower[1].data() + tap * kLanes;
            double spread = m_worst[2 * tap];
            double match = m_worst[2 * tap + 1];
            for (std::size_t b = 0; b < count; ++b) {
                const double leftOver = leftTotal[b] / left[b];
                const double rightOver = rightTotal[b] / right[b];
                const double leftTrial = left[b] * leftInverse[b];
                const double rightTrial = right[b] * rightInverse[b];
                spread = std::max(
                    {spread, std::max(leftOver, leftTrial), std::max(rightOver, rightTrial)});
                match = std::max(match, std::max(rightOver * leftTrial, leftOver * rightTrial));
            }
            m_worst[2 * tap] = spread;
            m_worst[2 * tap + 1] = match;
        }
    }

    std::size_t m_resistors;
    std::vector<double> m_carry;
    std::vector<double> m_floorPart;
    std::vector<double> m_spanPart;
    std::vector<double> m_lower[2]; // [resistor][lane] of each channel
    std::vector<double> m_worst;    // spread and match of each tap
};

// Any other kind's floor: each trial's parts drawn for both channels, the kind's own gains of
// every position, and the worst spread and match of each position so far.
class NetworkFloor {
public:
    NetworkFloor(const stepatt::network::Network& network,
                 const stepatt::network::Surroundings& surroundings)
        : m_network(network), m_surroundings(surroundings), m_positions(network.positionCount()),
          m_nominal(m_positions), m_gains{std::vector<double>(m_positions),
                                          std::vector<double>(m_positions)},
          m_worstSpread(m_positions), m_worstMatch(m_positions) {
        std::vector<double> standard;
        for (const stepatt::network::Part& part : network.parts()) {
            standard.push_back(static_cast<double>(part.standardOhm));
            m_floor.push_back(static_cast<double>(part.standardOhm * (1 - kTolerance)));
            m_span.push_back(static_cast<double>(part.standardOhm * (2 * kTolerance)));
        }
        m_parts[0].resize(m_floor.size());
        m_parts[1].resize(m_floor.size());
        network.gains(standard, surroundings, m_nominal);
    }

    void run(std::uint64_t trials) {
        std::fill(m_worstSpread.begin(), m_worstSpread.end(), 1.0);
        std::fill(m_worstMatch.begin(), m_worstMatch.end(), 1.0);
        for (std::uint64_t trial = 0; trial < trials; ++trial) {
            std::uint64_t state = kSeed + (trial * m_floor.size() + 1) * kSplitMixGamma;
            for (std::size_t i = 0; i < m_floor.size(); ++i) {
                const std::uint64_t bits = splitMix64Mix(state);
                state += kSplitMixGamma;
                m_parts[0][i] =
                    m_floor[i] + unitInterval32(static_cast<std::uint32_t>(bits >> 32)) * m_span[i];
                m_parts[1][i] =
                    m_floor[i] + unitInterval32(static_cast<std::uint32_t>(bits)) * m_span[i];
            }
            m_network.gains(m_parts[0], m_surroundings, m_gains[0]);
            m_network.gains(m_parts[1], m_surroundings, m_gains[1]);
            // Every position has an output in these cases (no mute), so none is skipped.
            for (std::size_t p = 0; p < m_positions; ++p) {
                const double left = farFromOne(m_gains[0][p] / m_nominal[p]);
                const double right = farFromOne(m_gains[1][p] / m_nominal[p]);
                const double pair = farFromOne(m_gains[0][p] / m_gains[1][p]);
                m_worstSpread[p] = std::max(m_worstSpread[p], std::max(left, right));
                m_worstMatch[p] = std::max(m_worstMatch[p], pair);
            }
        }
        benchmark::DoNotOptimize(m_worstSpread.data());
        benchmark::DoNotOptimize(m_worstMatch.data());
    }

private:
    const stepatt::network::Network& m_network;
    stepatt::network::Surroundings m_surroundings;
    std::size_t m_positions;
    std::vector<double> m_floor;
    std::vector<double> m_span;
    std::vector<double> m_nominal;
    std::vector<double> m_parts[2];
    std::vector<double> m_gains[2];
    std::vector<double> m_worstSpread;
    std::vector<double> m_worstMatch;
};

// One case: how many positions, its floor and its Monte Carlo on a number of threads.
struct Case {
    std::string name;
    std::size_t positions = 0;
    std::function<void(std::uint64_t trials)> floor;
    std::function<void(std::uint64_t trials, int threads)> monteCarlo;
};

Case seriesChainCase(int positions) {
    auto chain = std::make_shared<std::vector<long double>>(stepatt::test::standardChain(
        {100, static_cast<std::int32_t>(positions - 1), "2", &stepatt::kE96Series}));
    auto floor = std::make_shared<SeriesChainFloor>(*chain);
    return {"series" + std::to_string(positions), chain->size(),
            [floor](std::uint64_t trials) { floor->run(trials); },
            [chain](std::uint64_t trials, int threads) {
                const stepatt::ToleranceSettings settings{kTolerance,
                                                          static_cast<std::int64_t>(trials), kSeed};
                const stepatt::ToleranceAnalysis analysis =
                    threads == 1 ? stepatt::analyseTolerance(*chain, std::nullopt, settings)
                                 : stepatt::analyseToleranceParallel(*chain, std::nullopt, settings,
                                                                     threads);
                benchmark::DoNotOptimize(analysis.taps.data());
            }};
}

Case networkCase(std::string name, std::shared_ptr<const stepatt::network::Network> network,
                 const stepatt::network::Surroundings& surroundings) {
    auto floor = std::make_shared<NetworkFloor>(*network, surroundings);
    return {std::move(name), network->positionCount(),
            [floor](std::uint64_t trials) { floor->run(trials); },
            [network, surroundings](std::uint64_t trials, int threads) {
                const stepatt::ToleranceSettings settings{kTolerance,
                                                          static_cast<std::int64_t>(trials), kSeed};
                const stepatt::ToleranceAnalysis analysis = stepatt::network::networkMonteCarlo(
                    *network, surroundings, settings, threads, {});
                benchmark::DoNotOptimize(analysis.taps.data());
            }};
}

// 24 positions of 2 dB at 10 kOhm, E96, unloaded.
Case ladderCase() {
    static const std::vector<long double> taps = [] {
        std::vector<long double> dB;
        for (int position = 0; position < 24; ++position) {
            dB.push_back(2.0L * position);
        }
        return dB;
    }();
    stepatt::network::NetworkInputs inputs;
    inputs.common.law = stepatt::TapLaw{taps};
    inputs.common.series = &stepatt::kE96Series;
    inputs.parameters.set(stepatt::network::kImpedanceParameter, 10000);
    std::shared_ptr<const stepatt::network::Network> ladder =
        stepatt::network::findKind("ladder")->design(inputs);
    return networkCase("ladder24", ladder, {std::nullopt, 0});
}

// 8 sections of 0.5 dB (256 codes) at 10 kOhm into 47 kOhm, E96, searched.
Case relayCase() {
    stepatt::network::NetworkInputs inputs;
    inputs.common.series = &stepatt::kE96Series;
    inputs.common.loadOhm = 47000.0L;
    inputs.parameters.set(stepatt::network::kImpedanceParameter, 10000);
    inputs.parameters.set(stepatt::network::kRelaySectionsParameter, 8);
    inputs.parameters.set(stepatt::network::kRelayStepParameter, 0.5L);
    inputs.parameters.setChoice(stepatt::network::kRoundingParameter,
                                stepatt::network::roundingName(stepatt::network::Rounding::Search));
    auto relay = std::make_shared<const stepatt::network::RelayNetwork>(inputs);
    return networkCase("relay8", relay, {47000.0L, 0});
}

using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<void()>& run) {
    const Clock::time_point start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Two runs by turns, each pair in the other order from the one before; the iteration's time is
// the first's. Gives the sums of both.
std::array<double, 2> byTurns(benchmark::State& state, const std::function<void()>& first,
                              const std::function<void()>& second) {
    std::array<double, 2> sums{};
    bool firstFirst = true;
    for (auto _ : state) {
        double seconds[2];
        if (firstFirst) {
            seconds[0] = secondsOf(first);
            seconds[1] = secondsOf(second);
        } else {
            seconds[1] = secondsOf(second);
            seconds[0] = secondsOf(first);
        }
        firstFirst = !firstFirst;
        sums[0] += seconds[0];
        sums[1] += seconds[1];
        state.SetIterationTime(seconds[0]);
    }
    return sums;
}

double nanosecondsPerUnit(double seconds, const benchmark::State& state, std::size_t positions,
                          std::uint64_t trials) {
    return seconds * 1e9 /
           (static_cast<double>(state.iterations()) * static_cast<double>(positions) *
            static_cast<double>(trials));
}

// The Monte Carlo on one thread against the floor.
void bmAgainstFloor(benchmark::State& state, const Case& c, std::uint64_t trials) {
    const auto [monteCarlo, floor] = byTurns(
        state, [&] { c.monteCarlo(trials, 1); }, [&] { c.floor(trials); });
    state.counters["mc_ns"] = nanosecondsPerUnit(monteCarlo, state, c.positions, trials);
    state.counters["floor_ns"] = nanosecondsPerUnit(floor, state, c.positions, trials);
    state.counters["ratio"] = monteCarlo / floor;
}

// The Monte Carlo on four threads against one.
void bmFourThreads(benchmark::State& state, const Case& c, std::uint64_t trials) {
    const auto [four, one] = byTurns(
        state, [&] { c.monteCarlo(trials, 4); }, [&] { c.monteCarlo(trials, 1); });
    state.counters["four_ns"] = nanosecondsPerUnit(four, state, c.positions, trials);
    state.counters["one_ns"] = nanosecondsPerUnit(one, state, c.positions, trials);
    state.counters["speed_up"] = one / four;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    static const std::vector<Case> cases = {seriesChainCase(24), seriesChainCase(999), ladderCase(),
                                            relayCase()};
    stepatt::bench::RatioReporter reporter;
    for (const Case& c : cases) {
        for (const std::int64_t trials : kTrialCounts) {
            const std::string name = c.name + "/" + std::to_string(trials);
            const auto count = static_cast<std::uint64_t>(trials);
            benchmark::RegisterBenchmark(("floor/" + name).c_str(), bmAgainstFloor, c, count)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            reporter.addCounter("Monte Carlo / floor, " + name, "floor/" + name + "/manual_time",
                                "ratio");
        }
    }
    for (const Case& c : cases) {
        for (const std::int64_t trials : kTrialCounts) {
            if (trials < 100'000) {
                continue;
            }
            const std::string name = c.name + "/" + std::to_string(trials);
            const auto count = static_cast<std::uint64_t>(trials);
            benchmark::RegisterBenchmark(("threads/" + name).c_str(), bmFourThreads, c, count)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            reporter.addCounter("four threads / one, speed-up, " + name,
                                "threads/" + name + "/manual_time", "speed_up");
        }
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
