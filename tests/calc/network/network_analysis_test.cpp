// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis of a network's positions: the figures worked by hand.
#include "calc/network/network_analysis.h"

#include <gtest/gtest.h>
#include <optional>

namespace stepatt::network {
namespace {

TEST(NetworkAnalysis, NoiseAndRollOffOfTheOutputImpedanceIntoTheLoad) {
    // 10 k || 10 k = 5 k: sqrt(4 k T R B) = sqrt(4 x 1.380649e-23 x 293.15 x 5000 x 20000)
    // = 1.27238 uV; with 1 nF, 1 / (2 pi 5 k 1 n) = 31.831 kHz.
    EXPECT_NEAR(noiseMicrovolts(10000, 10000.0L), 1.2723793L, 1e-6L);
    EXPECT_NEAR(rolloffHertz(10000, 10000.0L, 1000), 31830.9886L, 1e-3L);
    EXPECT_NEAR(noiseMicrovolts(5000, std::nullopt), 1.2723793L, 1e-6L);
}

} // namespace
} // namespace stepatt::network
