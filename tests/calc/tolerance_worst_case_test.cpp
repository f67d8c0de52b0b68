// SPDX-License-Identifier: GPL-3.0-or-later
// The worst case and the actual attenuation of every tap of a three-resistor chain, held to
// ratios worked out by hand as fractions.
#include "calc/tap_attenuation.h"
#include "calc/tolerance_analysis.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace stepatt {
namespace {

// 1000, 2000 and 7000 ohms from the ground end: taps at 1/10, 3/10 and the whole chain.
const std::vector<long double> kChain = {1000.0L, 2000.0L, 7000.0L};
constexpr long double kTolerance = 0.01L;

struct Ratio {
    long double numerator;
    long double denominator;
    long double db() const { return 20.0L * std::log10(numerator / denominator); }
};

struct HandWorkedTap {
    std::optional<long double> load;
    std::size_t tap;
    Ratio actual;
    Ratio low;  // lower part x 0.99, upper part x 1.01
    Ratio high; // lower part x 1.01, upper part x 0.99
};

// With a load RL the lower part is P = S RL / (S + RL) and the ratio P / (P + upper part).
// Unloaded, tap 1: 990 / (990 + 9090) = 11/112, 1010 / (1010 + 8910) = 101/992.
// Into 1000 ohms, tap 1: P = 500, 500 / 9500 = 1/19; P = 99000/199 gives
// 99000 / (99000 + 9090 x 199) = 1100/21199; P = 101000/201 gives 10100/189191.
const std::array kHandWorked = {
    HandWorkedTap{std::nullopt, 0, {1, 10}, {11, 112}, {101, 992}},   // -20.0000 -20.1565 -19.8438
    HandWorkedTap{std::nullopt, 1, {3, 10}, {297, 1004}, {101, 332}}, // -10.4576 -10.5795 -10.3363
    HandWorkedTap{
        1000.0L, 0, {1, 19}, {1100, 21199}, {10100, 189191}}, // -25.5751 -25.6985 -25.4516
    HandWorkedTap{
        1000.0L, 1, {3, 31}, {29700, 310379}, {10100, 103193}}, // -20.2848 -20.3827 -20.1866
};

constexpr long double kDbAccuracy = 1e-12L;

TEST(ToleranceWorstCase, ThreeResistorChainAsWorkedByHand) {
    for (const HandWorkedTap& row : kHandWorked) {
        SCOPED_TRACE(::testing::Message() << "tap " << row.tap << (row.load ? " loaded" : ""));
        long double below = 0.0L;
        for (std::size_t i = 0; i <= row.tap; ++i) {
            below += kChain[i];
        }
        EXPECT_NEAR(tapActualDb(below, 10000.0L, row.load), row.actual.db(), kDbAccuracy);
        const DbRange worst = worstCaseDb(below, 10000.0L, row.load, kTolerance);
        EXPECT_NEAR(worst.lowDb, row.low.db(), kDbAccuracy);
        EXPECT_NEAR(worst.highDb, row.high.db(), kDbAccuracy);

        const ToleranceSettings settings{kTolerance, 100, 1};
        const ToleranceAnalysis analysis = analyseTolerance(kChain, row.load, settings);
        ASSERT_EQ(analysis.taps.size(), kChain.size());
        EXPECT_EQ(analysis.taps[row.tap].worstLowDb, worst.lowDb);
        EXPECT_EQ(analysis.taps[row.tap].worstHighDb, worst.highDb);
    }
}

TEST(ToleranceWorstCase, TopTapIsTheInputItself) {
    for (const std::optional<long double> load :
         {std::optional<long double>{}, std::optional{1000.0L}}) {
        const ToleranceAnalysis analysis = analyseTolerance(kChain, load, {kTolerance, 100, 1});
        ASSERT_EQ(analysis.taps.size(), 3u);
        const TapTolerance& top = analysis.taps.back();
        EXPECT_EQ(top.worstLowDb, 0.0L);
        EXPECT_EQ(top.worstHighDb, 0.0L);
        EXPECT_EQ(top.spreadP95Db, 0.0L);
        EXPECT_EQ(top.matchP95Db, 0.0L);
    }
}

// Every drawn chain lies inside the worst case, so neither percentile can pass it.
TEST(ToleranceWorstCase, BoundsTheMonteCarlo) {
    for (const std::optional<long double> load :
         {std::optional<long double>{}, std::optional{1000.0L}}) {
        const ToleranceAnalysis analysis = analyseTolerance(kChain, load, {0.05L, 2000, 7});
        for (std::size_t tap = 0; tap + 1 < kChain.size(); ++tap) {
            long double below = 0.0L;
            for (std::size_t i = 0; i <= tap; ++i) {
                below += kChain[i];
            }
            const long double actual = tapActualDb(below, 10000.0L, load);
            const TapTolerance& t = analysis.taps[tap];
            EXPECT_GT(t.spreadP95Db, 0.0L);
            EXPECT_LE(t.spreadP95Db, std::max(actual - t.worstLowDb, t.worstHighDb - actual));
            EXPECT_GT(t.matchP95Db, 0.0L);
            EXPECT_LE(t.matchP95Db, t.worstHighDb - t.worstLowDb);
        }
    }
}

} // namespace
} // namespace stepatt
