// SPDX-License-Identifier: GPL-3.0-or-later
// The Monte Carlo of any network: against a plain model of the same draws, against the series
// chain's own analysis, the same figures on any number of threads.
#include "calc/counter_random.h"
#include "calc/network/monte_carlo.h"
#include "calc/network/series_chain.h"
#include "network_fixtures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <stop_token>
#include <thread>

namespace stepatt::network {
namespace {

// The plain model: every trial's parts drawn as the analysis says, each position's level of
// both channels in extended, every |difference| kept and sorted, the nearest rank taken.
std::vector<TapTolerance> plainMonteCarlo(const Network& network, const Surroundings& surroundings,
                                          const ToleranceSettings& settings) {
    // Every physical part drawn, each of a two-part value's on its own.
    const std::vector<long double> standard = network.physicalOhm();
    const std::size_t parts = standard.size();
    const std::vector<Level> nominal = network.levels(network.standardOhm(), surroundings);
    std::vector<std::vector<long double>> spread(nominal.size());
    std::vector<std::vector<long double>> match(nominal.size());
    for (std::int64_t trial = 0; trial < settings.trials; ++trial) {
        std::vector<long double> left(parts);
        std::vector<long double> right(parts);
        for (std::size_t i = 0; i < parts; ++i) {
            const std::uint64_t bits =
                splitMix64At(settings.seed, static_cast<std::uint64_t>(trial) * parts + i);
            const long double t = settings.tolerance;
            left[i] = standard[i] * (1 - t + 2 * t * unitInterval32(bits >> 32));
            right[i] = standard[i] * (1 - t + 2 * t * unitInterval32(bits & 0xffffffffu));
        }
        const std::vector<Level> l =
            network.levels(test::joinedValues(network, left), surroundings);
        const std::vector<Level> r =
            network.levels(test::joinedValues(network, right), surroundings);
        for (std::size_t p = 0; p < nominal.size(); ++p) {
            spread[p].push_back(std::fabs(l[p].actualDb - nominal[p].actualDb));
            spread[p].push_back(std::fabs(r[p].actualDb - nominal[p].actualDb));
            match[p].push_back(std::fabs(l[p].actualDb - r[p].actualDb));
        }
    }
    std::vector<TapTolerance> taps;
    for (std::size_t p = 0; p < nominal.size(); ++p) {
        std::ranges::sort(spread[p]);
        std::ranges::sort(match[p]);
        const auto rank = [](std::size_t n) { return (95 * n + 99) / 100 - 1; };
        taps.push_back({0, 0, spread[p][rank(spread[p].size())], match[p][rank(match[p].size())],
                        std::nullopt});
    }
    return taps;
}

class NetworkMonteCarlo : public ::testing::TestWithParam<test::SmallDesign> {};

TEST_P(NetworkMonteCarlo, AgreesWithThePlainModelOnAnyNumberOfThreads) {
    const std::unique_ptr<Network> network = GetParam().design();
    const Surroundings surroundings = GetParam().surroundings();
    const ToleranceSettings settings{0.01L, 3000, 5};
    const ToleranceAnalysis one = networkMonteCarlo(*network, surroundings, settings, 1, {});
    const ToleranceAnalysis three = networkMonteCarlo(*network, surroundings, settings, 3, {});
    const std::vector<TapTolerance> plain = plainMonteCarlo(*network, surroundings, settings);
    ASSERT_EQ(one.taps.size(), network->positionCount());
    const std::vector<DbRange> worst = network->worstCase(surroundings, settings.tolerance);
    for (std::size_t p = 0; p < plain.size(); ++p) {
        EXPECT_EQ(one.taps[p].spreadP95Db, three.taps[p].spreadP95Db);
        EXPECT_EQ(one.taps[p].matchP95Db, three.taps[p].matchP95Db);
        // The same trial's figure, evaluated in double rather than extended.
        EXPECT_NEAR(one.taps[p].spreadP95Db, plain[p].spreadP95Db, 1e-9L) << p;
        EXPECT_NEAR(one.taps[p].matchP95Db, plain[p].matchP95Db, 1e-9L) << p;
        EXPECT_EQ(one.taps[p].worstLowDb, worst[p].lowDb);
        EXPECT_EQ(one.taps[p].worstHighDb, worst[p].highDb);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NetworkMonteCarlo, ::testing::ValuesIn(test::smallDesigns()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(TwoParts, NetworkMonteCarlo, ::testing::ValuesIn(test::twoPartDesigns()),
                         [](const auto& info) { return info.param.name; });

// A two-part value's parts vary on their own: an even pair spreads less than one part would.
TEST(NetworkMonteCarloTwoParts, AnEvenPairSpreadsLessThanOnePart) {
    RecalcInputs inputs;
    inputs.totalOhm = 10000;
    const std::vector<long double> taps{0, 6};
    inputs.law = TapLaw{taps};
    inputs.series = &kE12Series;
    const SeriesChain single(inputs);
    const SeriesChain paired(inputs, nullptr, TwoPartRule{0.1L, 0.4L});
    ASSERT_NE(paired.parts()[0].combination, Combination::Single);
    const ToleranceSettings settings{0.05L, 20000, 3};
    const Surroundings surroundings{};
    const long double one =
        networkMonteCarlo(single, surroundings, settings, 2, {}).taps[0].spreadP95Db;
    const long double two =
        networkMonteCarlo(paired, surroundings, settings, 2, {}).taps[0].spreadP95Db;
    EXPECT_LT(two, one * 0.9L);
}

// The series chain's own analysis and the one for any network draw the same trials.
TEST(NetworkMonteCarloChain, AgreesWithTheSeriesChainsOwnAnalysis) {
    RecalcInputs inputs;
    inputs.totalOhm = 100000;
    inputs.law = UniformLaw{23, "2"};
    inputs.series = &kE96Series;
    inputs.loadOhm = 47000.0L;
    const SeriesChain chain(inputs);
    const ToleranceSettings settings{0.01L, 20000, 1};
    const Surroundings surroundings{47000.0L, 0};
    const ToleranceAnalysis own = chain.monteCarlo(surroundings, settings, 2, {});
    const ToleranceAnalysis any = networkMonteCarlo(chain, surroundings, settings, 2, {});
    ASSERT_EQ(own.taps.size(), any.taps.size());
    for (std::size_t p = 0; p < own.taps.size(); ++p) {
        EXPECT_NEAR(own.taps[p].spreadP95Db, any.taps[p].spreadP95Db, 1e-9L) << p;
        EXPECT_NEAR(own.taps[p].matchP95Db, any.taps[p].matchP95Db, 1e-9L) << p;
    }
}

// One thread runs the trials on the calling thread, more share them in an arena: both stop.
TEST(NetworkMonteCarloStop, AStoppedRunIsCancelled) {
    const std::unique_ptr<Network> network = test::smallDesigns()[4].design();
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        std::stop_source stop;
        stop.request_stop();
        const ToleranceAnalysis analysis =
            networkMonteCarlo(*network, {}, {0.01L, 100000, 1}, threads, stop.get_token());
        EXPECT_EQ(analysis.outcome, ToleranceOutcome::Cancelled);
        EXPECT_TRUE(analysis.taps.empty());
    }
}

// A stop requested while ten million trials run (seconds of work) ends the run soon after.
TEST(NetworkMonteCarloStop, StopRequestedDuringTheRun) {
    const std::unique_ptr<Network> network = test::smallDesigns()[4].design();
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        std::stop_source stop;
        std::jthread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            stop.request_stop();
        });
        const ToleranceAnalysis analysis =
            networkMonteCarlo(*network, {}, {0.01L, kMaxTrials, 1}, threads, stop.get_token());
        EXPECT_EQ(analysis.outcome, ToleranceOutcome::Cancelled);
        EXPECT_TRUE(analysis.taps.empty());
    }
}

} // namespace
} // namespace stepatt::network
