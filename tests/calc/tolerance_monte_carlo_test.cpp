// SPDX-License-Identifier: GPL-3.0-or-later
// The Monte Carlo percentiles: against a plain sampling reference, against every trial worked
// out directly from the documented random stream, the same for any number of threads, and
// stopped on request.
#include "calc/counter_random.h"
#include "calc/tap_attenuation.h"
#include "calc/tolerance_analysis.h"
#include "tests/calc/standard_chain.h"

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <stop_token>
#include <thread>
#include <vector>

namespace stepatt {
namespace {

// 100 kOhm, 27 steps of 2 dB, E24: the window's first chain.
const std::vector<long double>& defaultChain() {
    static const std::vector<long double> chain = test::standardChain({100, 27, "2", &kE24Series});
    return chain;
}
constexpr std::size_t kMinus20DbTap = 17; // 10 steps of 2 dB below the input

std::vector<long double> sumsUpTheChain(const std::vector<long double>& values) {
    std::vector<long double> sums;
    long double sum = 0.0L;
    for (const long double value : values) {
        sums.push_back(sum += value);
    }
    return sums;
}

long double nearestRank95(std::vector<long double> values) {
    std::sort(values.begin(), values.end());
    return values[(95 * values.size() + 99) / 100 - 1];
}

TEST(ToleranceStream, IsSplitMix64) {
    // The first outputs of the reference SplitMix64 seeded with 0.
    EXPECT_EQ(splitMix64At(0, 0), 0xe220a8397b1dcdafu);
    EXPECT_EQ(splitMix64At(0, 1), 0x6e789e6aa1b965f4u);
    EXPECT_EQ(splitMix64At(0, 2), 0x06c45d188009454fu);
    EXPECT_EQ(unitInterval(~std::uint64_t{0}), 1.0 - 0x1.0p-53);
    EXPECT_EQ(unitInterval32(~std::uint32_t{0}), 1.0 - 0x1.0p-32);
    EXPECT_EQ(unitInterval32(0), 0.0);
}

// A plain sampling of the same model with a generator of its own: both channels drawn,
// summed and taken to dB one by one, the percentiles read from the sorted samples.
struct SampledPercentiles {
    std::vector<long double> spread; // sorted
    std::vector<long double> match;  // sorted
};

SampledPercentiles samplePlainly(const std::vector<long double>& chain, std::size_t tap,
                                 long double tolerance, std::size_t trials) {
    std::mt19937_64 random(20240613);
    std::uniform_real_distribution<long double> factor(1.0L - tolerance, 1.0L + tolerance);
    long double nominalBelow = 0.0L;
    for (std::size_t i = 0; i <= tap; ++i) {
        nominalBelow += chain[i];
    }
    long double nominalTotal = nominalBelow;
    for (std::size_t i = tap + 1; i < chain.size(); ++i) {
        nominalTotal += chain[i];
    }
    const long double actualDb = 20.0L * std::log10(nominalBelow / nominalTotal);
    SampledPercentiles sampled;
    for (std::size_t trial = 0; trial < trials; ++trial) {
        long double channelDb[2];
        for (long double& db : channelDb) {
            long double below = 0.0L;
            long double total = 0.0L;
            for (std::size_t i = 0; i < chain.size(); ++i) {
                const long double value = chain[i] * factor(random);
                total += value;
                if (i <= tap) {
                    below += value;
                }
            }
            db = 20.0L * std::log10(below / total);
            sampled.spread.push_back(std::fabs(db - actualDb));
        }
        sampled.match.push_back(std::fabs(channelDb[0] - channelDb[1]));
    }
    std::sort(sampled.spread.begin(), sampled.spread.end());
    std::sort(sampled.match.begin(), sampled.match.end());
    return sampled;
}

// Where the 95th percentile of an independent sample of the same size may fall among the
// sorted reference values. Either nearest-rank estimate lies within z sqrt(n p (1 - p)) ranks
// of the true percentile (binomial count of values below it, normal approximation) except with
// probability 2 Phi(-z); two of them lie within twice that of each other. z = 5 makes a false
// failure a matter of one in a million.
struct RankWindow {
    long double low;
    long double high;
};

RankWindow window95(const std::vector<long double>& sorted) {
    const double n = static_cast<double>(sorted.size());
    const double z = 5.0;
    const auto reach = static_cast<std::size_t>(std::ceil(2.0 * z * std::sqrt(n * 0.95 * 0.05)));
    const std::size_t rank = (95 * sorted.size() + 99) / 100; // 1-based
    return {sorted[rank - 1 - reach], sorted[rank - 1 + reach]};
}

TEST(ToleranceMonteCarlo, AgreesWithPlainSamplingWithinItsStatisticalError) {
    // Enough that the window below is narrow enough to tell a wrong model.
    constexpr std::size_t kTrials = 100'000;
    const std::vector<long double>& chain = defaultChain();
    const std::vector<long double> sums = sumsUpTheChain(chain);
    ASSERT_NEAR(tapActualDb(sums[kMinus20DbTap], sums.back(), std::nullopt), -20.0L, 0.2L);

    const ToleranceAnalysis analysis = analyseTolerance(chain, std::nullopt, {0.01L, kTrials, 1});
    ASSERT_EQ(analysis.outcome, ToleranceOutcome::Complete);
    const TapTolerance& tap = analysis.taps[kMinus20DbTap];
    const SampledPercentiles reference = samplePlainly(chain, kMinus20DbTap, 0.01L, kTrials);

    struct Figure {
        const char* name;
        long double value;
        const std::vector<long double>& sorted;
    };
    for (const Figure& figure : {Figure{"match_p95_db", tap.matchP95Db, reference.match},
                                 Figure{"spread_p95_db", tap.spreadP95Db, reference.spread}}) {
        SCOPED_TRACE(figure.name);
        const RankWindow window = window95(figure.sorted);
        EXPECT_GE(figure.value, window.low);
        EXPECT_LE(figure.value, window.high);
        // The window is narrow enough to tell a wrong model: a few per cent of the figure.
        EXPECT_LT(window.high - window.low, 0.1L * figure.value);
    }
}

// The documented stream: trial n draws resistor i from element nR + i of SplitMix64 seeded
// with the seed, the high 32 bits for the left channel and the low 32 bits for the right, each
// uniform over standard x (1 - t .. 1 + t). Every trial worked out directly in extended, the
// percentiles picked from the full sort: the analysis must pick the very same trial.
struct DirectPercentiles {
    std::vector<long double> spread;
    std::vector<long double> match;
};

DirectPercentiles evaluateDirectly(const std::vector<long double>& chain,
                                   std::optional<long double> load,
                                   const ToleranceSettings& settings) {
    const std::size_t resistors = chain.size();
    const std::vector<long double> nominal = sumsUpTheChain(chain);
    std::vector<std::vector<long double>> spread(resistors);
    std::vector<std::vector<long double>> match(resistors);
    for (std::int64_t trial = 0; trial < settings.trials; ++trial) {
        std::vector<long double> db[2];
        for (std::uint64_t channel = 0; channel < 2; ++channel) {
            std::vector<long double> drawn;
            for (std::size_t i = 0; i < resistors; ++i) {
                const std::uint64_t bits =
                    splitMix64At(settings.seed, static_cast<std::uint64_t>(trial) * resistors + i);
                const auto half = static_cast<std::uint32_t>(channel == 0 ? bits >> 32 : bits);
                const long double u = static_cast<long double>(half) / 0x1.0p32L;
                drawn.push_back(chain[i] *
                                ((1.0L - settings.tolerance) + 2.0L * settings.tolerance * u));
            }
            const std::vector<long double> sums = sumsUpTheChain(drawn);
            for (std::size_t tap = 0; tap < resistors; ++tap) {
                db[channel].push_back(tapActualDb(sums[tap], sums.back(), load));
                spread[tap].push_back(
                    std::fabs(db[channel][tap] - tapActualDb(nominal[tap], nominal.back(), load)));
            }
        }
        for (std::size_t tap = 0; tap < resistors; ++tap) {
            match[tap].push_back(std::fabs(db[0][tap] - db[1][tap]));
        }
    }
    DirectPercentiles result;
    for (std::size_t tap = 0; tap < resistors; ++tap) {
        result.spread.push_back(nearestRank95(spread[tap]));
        result.match.push_back(nearestRank95(match[tap]));
    }
    return result;
}

TEST(ToleranceMonteCarlo, PicksTheTrialThatAFullSortPicks) {
    struct Case {
        const char* name;
        std::vector<long double> chain;
        std::optional<long double> load;
        ToleranceSettings settings;
    };
    const std::vector<Case> cases = {
        {"default chain", defaultChain(), std::nullopt, {0.01L, 2000, 1}},
        {"default chain into 47k", defaultChain(), 47000.0L, {0.01L, 2000, 5}},
        {"three resistors, 5 % into 1k", {1000.0L, 2000.0L, 7000.0L}, 1000.0L, {0.05L, 1001, 9}},
        {"two resistors, 49 %", {10.0L, 1.0e6L}, std::nullopt, {0.49L, 333, 3}},
        // Enough trials for a pilot pass to place the percentiles' windows first.
        {"default chain into 47k, 20 000 trials", defaultChain(), 47000.0L, {0.01L, 20'000, 11}},
        {"three resistors, 20 000 trials",
         {1000.0L, 2000.0L, 7000.0L},
         std::nullopt,
         {0.002L, 20'000, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToleranceAnalysis analysis = analyseTolerance(c.chain, c.load, c.settings);
        const DirectPercentiles direct = evaluateDirectly(c.chain, c.load, c.settings);
        ASSERT_EQ(analysis.taps.size(), c.chain.size());
        for (std::size_t tap = 0; tap < c.chain.size(); ++tap) {
            SCOPED_TRACE(::testing::Message() << "tap " << tap);
            // Neighbouring trials lie far more than this apart; rounding stays far below it.
            EXPECT_NEAR(analysis.taps[tap].spreadP95Db, direct.spread[tap], 1e-9L);
            EXPECT_NEAR(analysis.taps[tap].matchP95Db, direct.match[tap], 1e-9L);
        }
    }
}

void expectSameFigures(const ToleranceAnalysis& a, const ToleranceAnalysis& b) {
    ASSERT_EQ(a.outcome, ToleranceOutcome::Complete);
    ASSERT_EQ(b.outcome, ToleranceOutcome::Complete);
    ASSERT_EQ(a.taps.size(), b.taps.size());
    for (std::size_t tap = 0; tap < a.taps.size(); ++tap) {
        SCOPED_TRACE(::testing::Message() << "tap " << tap);
        EXPECT_EQ(a.taps[tap].worstLowDb, b.taps[tap].worstLowDb);
        EXPECT_EQ(a.taps[tap].worstHighDb, b.taps[tap].worstHighDb);
        EXPECT_EQ(a.taps[tap].spreadP95Db, b.taps[tap].spreadP95Db);
        EXPECT_EQ(a.taps[tap].matchP95Db, b.taps[tap].matchP95Db);
    }
}

// Enough trials for the pilot pass and the windowed pass after it, both split among the
// threads. (Counting passes split among tallies are held to a full sort in the rank search's
// own tests.)
TEST(ToleranceMonteCarlo, SameSeedSameFiguresWithAnyNumberOfThreads) {
#ifdef STEPATT_SANITIZED
    constexpr std::int64_t kTrials = 80'000;
#else
    constexpr std::int64_t kTrials = 100'000;
#endif
    for (const std::optional<long double> load :
         {std::optional<long double>{}, std::optional{47000.0L}}) {
        SCOPED_TRACE(load ? "into 47k" : "unloaded");
        const ToleranceSettings settings{0.01L, kTrials, 42};
        const ToleranceAnalysis serial = analyseTolerance(defaultChain(), load, settings);
        for (const int threads : {1, 2, 15}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads");
            expectSameFigures(serial,
                              analyseToleranceParallel(defaultChain(), load, settings, threads));
        }
    }
}

// A caller (or a library loaded with it) that rounds toward zero in 53 bits gets the figures
// of the usual environment, and its own environment back.
TEST(ToleranceMonteCarlo, SameFiguresWhateverTheCallersRounding) {
    const ToleranceSettings settings{0.01L, 20'000, 3};
    const ToleranceAnalysis usual = analyseTolerance(defaultChain(), 47000.0L, settings);
    std::fenv_t saved;
    std::fegetenv(&saved);
    std::fesetround(FE_TOWARDZERO);
#if defined(__x86_64__) && defined(__GNUC__)
    unsigned short control = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>((control & ~0x300) | 0x200); // 53-bit significand
    __asm__ __volatile__("fldcw %0" : : "m"(control));
#endif
    const ToleranceAnalysis serial = analyseTolerance(defaultChain(), 47000.0L, settings);
    const ToleranceAnalysis parallel =
        analyseToleranceParallel(defaultChain(), 47000.0L, settings, 3);
    const int roundingAfter = std::fegetround();
    std::fesetenv(&saved);
    EXPECT_EQ(roundingAfter, FE_TOWARDZERO);
    expectSameFigures(usual, serial);
    expectSameFigures(usual, parallel);
}

TEST(ToleranceMonteCarlo, AnotherSeedGivesOtherFigures) {
    const ToleranceAnalysis one = analyseTolerance(defaultChain(), std::nullopt, {0.01L, 5000, 1});
    const ToleranceAnalysis two = analyseTolerance(defaultChain(), std::nullopt, {0.01L, 5000, 2});
    for (std::size_t tap = 0; tap + 1 < one.taps.size(); ++tap) {
        SCOPED_TRACE(::testing::Message() << "tap " << tap);
        EXPECT_NE(one.taps[tap].spreadP95Db, two.taps[tap].spreadP95Db);
        EXPECT_NE(one.taps[tap].matchP95Db, two.taps[tap].matchP95Db);
        EXPECT_EQ(one.taps[tap].worstLowDb, two.taps[tap].worstLowDb);
    }
}

TEST(ToleranceMonteCarlo, EmptyChainHasNoTaps) {
    const ToleranceAnalysis analysis = analyseTolerance({}, std::nullopt, {});
    EXPECT_EQ(analysis.outcome, ToleranceOutcome::Complete);
    EXPECT_TRUE(analysis.taps.empty());
}

// One resistor has only its top tap, the input itself: nothing for the trials to rank, and the
// figures of a top tap whatever the trials (below and above the pilot's share) and the load.
TEST(ToleranceMonteCarlo, OneResistorChainHasOnlyItsTopTap) {
    const std::vector<long double> chain = {100000.0L};
    for (const std::int64_t trials : {kMinTrials, std::int64_t{100'000}}) {
        for (const std::optional<long double> load : {std::optional<long double>{}, {47000.0L}}) {
            for (const bool parallel : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << trials << " trials, load " << (load ? "47k" : "none")
                             << (parallel ? ", parallel" : ", serial"));
                const ToleranceSettings settings{0.01L, trials, 1};
                const ToleranceAnalysis analysis =
                    parallel ? analyseToleranceParallel(chain, load, settings, 2)
                             : analyseTolerance(chain, load, settings);
                EXPECT_EQ(analysis.outcome, ToleranceOutcome::Complete);
                ASSERT_EQ(analysis.taps.size(), 1u);
                EXPECT_EQ(analysis.taps[0].worstLowDb, 0.0L);
                EXPECT_EQ(analysis.taps[0].worstHighDb, 0.0L);
                EXPECT_EQ(analysis.taps[0].spreadP95Db, 0.0L);
                EXPECT_EQ(analysis.taps[0].matchP95Db, 0.0L);
            }
        }
    }
}

TEST(ToleranceCancellation, StopRequestedBeforeTheRun) {
    std::stop_source source;
    source.request_stop();
    const ToleranceSettings settings{0.01L, 10'000, 1};
    const ToleranceAnalysis serial =
        analyseTolerance(defaultChain(), std::nullopt, settings, source.get_token());
    EXPECT_EQ(serial.outcome, ToleranceOutcome::Cancelled);
    EXPECT_TRUE(serial.taps.empty());
    const ToleranceAnalysis parallel =
        analyseToleranceParallel(defaultChain(), std::nullopt, settings, 4, source.get_token());
    EXPECT_EQ(parallel.outcome, ToleranceOutcome::Cancelled);
    EXPECT_TRUE(parallel.taps.empty());
}

// A newer input stops a run of ten million trials (seconds of work) soon after it started.
TEST(ToleranceCancellation, StopRequestedDuringTheRun) {
    const ToleranceSettings settings{0.01L, kMaxTrials, 1};
    for (const bool parallel : {false, true}) {
        SCOPED_TRACE(parallel ? "parallel" : "serial");
        std::stop_source source;
        std::jthread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            source.request_stop();
        });
        const ToleranceAnalysis analysis =
            parallel ? analyseToleranceParallel(defaultChain(), std::nullopt, settings, 2,
                                                source.get_token())
                     : analyseTolerance(defaultChain(), std::nullopt, settings, source.get_token());
        EXPECT_EQ(analysis.outcome, ToleranceOutcome::Cancelled);
    }
}

} // namespace
} // namespace stepatt
