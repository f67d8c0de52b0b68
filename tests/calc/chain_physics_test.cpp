// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/chain_physics.h"

#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace stepatt {
namespace {

constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// 1 kOhm at the ground end, 9 kOhm above it: T = 10 kOhm.
const std::vector<long double> kTwoResistors = {1000.0L, 9000.0L};

TEST(ChainPhysics, TwoResistorsWorkedByHandWithoutALoad) {
    const std::vector<Level> taps = tapPhysics(kTwoResistors, std::nullopt);
    ASSERT_EQ(taps.size(), 2u);
    // The lower tap: 1 k of 10 k is -20 dB; the source sees the whole 10 k, the load
    // 1 k || 9 k = 900 ohms.
    EXPECT_NEAR(taps[0].actualDb, -20.0L, 1e-15L);
    EXPECT_NEAR(taps[0].outputOhm, 900.0L, 1e-12L);
    EXPECT_NEAR(taps[0].inputOhm, 10000.0L, 1e-12L);
    // The top tap is the input itself.
    EXPECT_EQ(taps[1].actualDb, 0.0L);
    EXPECT_EQ(taps[1].outputOhm, 0.0L);
    EXPECT_EQ(taps[1].inputOhm, 10000.0L);
}

TEST(ChainPhysics, TwoResistorsWorkedByHandIntoALoad) {
    const std::vector<Level> taps = tapPhysics(kTwoResistors, 1000.0L);
    ASSERT_EQ(taps.size(), 2u);
    // 1 k || 1 k = 500 ohms below the lower tap: 500 / 9500 = 1/19, 20 log10(1/19) =
    // -25.5751 dB; the source sees 9000 + 500.
    EXPECT_NEAR(taps[0].actualDb, -25.575072019056577L, 1e-12L);
    EXPECT_NEAR(taps[0].outputOhm, 900.0L, 1e-12L);
    EXPECT_NEAR(taps[0].inputOhm, 9500.0L, 1e-12L);
    // At the top the load hangs on the source: 0 dB (up to the rounding of P + T - S), and
    // the source sees 10 k || 1 k.
    EXPECT_NEAR(taps[1].actualDb, 0.0L, 1e-15L);
    EXPECT_EQ(taps[1].outputOhm, 0.0L);
    EXPECT_NEAR(taps[1].inputOhm, 10000.0L / 11.0L, 1e-12L);
}

TEST(ChainPhysics, ADegenerateChainGivesNanOrInfinityWithoutAFault) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const std::vector<long double> zeros = {0.0L, 0.0L};
    const std::vector<Level> zero = tapPhysics(zeros, std::nullopt);
    EXPECT_TRUE(std::isnan(zero[1].actualDb));
    EXPECT_TRUE(std::isnan(zero[1].outputOhm));
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
    EXPECT_TRUE(tapPhysics({}, 47000.0L).empty());
}

} // namespace
} // namespace stepatt
