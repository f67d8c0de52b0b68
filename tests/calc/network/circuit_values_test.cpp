// SPDX-License-Identifier: GPL-3.0-or-later
// The circuit arithmetic every kind shares: two resistances in parallel, the ohms of an arm, the
// text of a resistance in a message.
#include "calc/network/circuit_values.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace stepatt::network {
namespace {

// Checks exact results with EXPECT_EQ, no tolerance: the parallel cases run through one
// parameterised test, while arm values and message texts are checked directly.
constexpr long double kInfinity = std::numeric_limits<long double>::infinity();

struct ParallelCase {
    long double a;
    long double b;
    long double expected;
};

class Parallel : public ::testing::TestWithParam<ParallelCase> {};

TEST_P(Parallel, IsTheResistanceOfBothTogether) {
    const ParallelCase& c = GetParam();
    EXPECT_EQ(parallel(c.a, c.b), c.expected);
    // Swapping the arguments lets each row stand for both orders, so a zero or an infinity is
    // tried on either side.
    EXPECT_EQ(parallel(c.b, c.a), c.expected);
    // The double arguments exercise the calculation in that type too; the rows' values are all
    // exact in double, so the casts lose nothing.
    EXPECT_EQ(parallel(static_cast<double>(c.a), static_cast<double>(c.b)),
              static_cast<double>(c.expected));
}

// 600 and 300 give 180000 / 900 = 200. Product over sum would give NaN for the rows with infinity,
// and NaN equals nothing, so those need their limits.
INSTANTIATE_TEST_SUITE_P(Values, Parallel,
                         ::testing::Values(ParallelCase{10000, 10000, 5000},
                                           ParallelCase{600, 300, 200},
                                           ParallelCase{1000, 0, 0},            // a wire across it
                                           ParallelCase{1000, kInfinity, 1000}, // an open arm
                                           ParallelCase{0, kInfinity, 0},
                                           ParallelCase{kInfinity, kInfinity, kInfinity}));

TEST(ArmValue, IsThePartsValueZeroForAWireAndInfiniteWhenOpen) {
    const std::vector<long double> partOhm{4700, 510};
    EXPECT_EQ(armValue<long double>(0, partOhm), 4700);
    EXPECT_EQ(armValue<long double>(1, partOhm), 510);
    // Unlike 0 and 1, which index partOhm, kWire and kOpen yield a value that is not in the list.
    EXPECT_EQ(armValue<long double>(kWire, partOhm), 0);
    EXPECT_EQ(armValue<long double>(kOpen, partOhm), kInfinity);
    const std::vector<double> doubles{4700};
    EXPECT_EQ(armValue<double>(kOpen, doubles), std::numeric_limits<double>::infinity());
}

TEST(OhmText, IsTheShortestDoubleWithItsUnit) {
    EXPECT_EQ(ohmText(4700), "4700 Ω");
    // 0.05 has no exact binary form, so printing every stored digit would fail here.
    EXPECT_EQ(ohmText(0.05L), "0.05 Ω");
    EXPECT_EQ(ohmText(51.1L), "51.1 Ω");
    EXPECT_EQ(ohmText(0), "0 Ω");
}

} // namespace
} // namespace stepatt::network
