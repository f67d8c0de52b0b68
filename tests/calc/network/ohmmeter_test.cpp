// SPDX-License-Identifier: GPL-3.0-or-later
// The ohmmeter's readings of a circuit: series sums exact, a bridge that no series or parallel
// step takes apart, wires, contacts and open circuits.
#include "calc/network/ohmmeter.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace stepatt::network {
namespace {

CircuitElement part(std::size_t index, std::string from, std::string to) {
    return {numberedName("R", static_cast<long long>(index) + 1), std::move(from), std::move(to),
            index};
}

CircuitElement contact(std::string from, std::string to, long double ohm, long double spread) {
    return {"K", std::move(from), std::move(to), std::nullopt, ohm, spread};
}

TEST(OhmmeterReadings, AddAStringOfPartsExactly) {
    const std::vector<CircuitElement> string{part(0, "in", "a"), part(1, "a", "b"),
                                             part(2, "b", "0"), contact("a", "out", 0, 0)};
    const std::vector<long double> ohm{4700, 51.1L, 1e6L};
    const TerminalReadings reading = ohmmeterReadings(string, ohm, 0);
    EXPECT_EQ(reading.inGround, 4700 + (51.1L + 1e6L));
    EXPECT_EQ(reading.outGround, 51.1L + 1e6L);
    EXPECT_EQ(reading.inOut, 4700);
}

// The Wheatstone bridge: in to a and b, a and b to ground, a 5th resistor between a and b.
// By the star-mesh transform worked by hand with 1, 2, 3, 4 and 5 Ω:
// R = (R1 R2 (R3 + R4) + R3 R4 (R1 + R2) + R5 (R1 + R3)(R2 + R4)) /
//     ((R1 + R2)(R3 + R4) + R5 (R1 + R2 + R3 + R4)), R1 in-a, R2 in-b, R3 a-0, R4 b-0.
TEST(OhmmeterReadings, ReadABridgeNoSeriesOrParallelStepTakesApart) {
    const std::vector<CircuitElement> bridge{part(0, "in", "a"), part(1, "in", "b"),
                                             part(2, "a", "0"), part(3, "b", "0"),
                                             part(4, "a", "b")};
    const std::vector<long double> r{1, 2, 3, 4, 5};
    const long double expected =
        (r[0] * r[1] * (r[2] + r[3]) + r[2] * r[3] * (r[0] + r[1]) +
         r[4] * (r[0] + r[2]) * (r[1] + r[3])) /
        ((r[0] + r[1]) * (r[2] + r[3]) + r[4] * (r[0] + r[1] + r[2] + r[3]));
    const TerminalReadings reading = ohmmeterReadings(bridge, r, 0);
    ASSERT_TRUE(reading.inGround);
    EXPECT_NEAR(*reading.inGround, expected, 1e-17L);
    EXPECT_FALSE(reading.outGround); // the bridge has no output
    EXPECT_FALSE(reading.inOut);
}

// The triangle left between the three: each reading its side in parallel with the other two.
TEST(OhmmeterReadings, ReadEachPairOfATriangle) {
    const std::vector<CircuitElement> triangle{part(0, "in", "0"), part(1, "out", "0"),
                                               part(2, "in", "out")};
    const std::vector<long double> r{100, 200, 300};
    const TerminalReadings reading = ohmmeterReadings(triangle, r, 0);
    EXPECT_EQ(reading.inGround, 100 * 500 / 600.0L);
    EXPECT_EQ(reading.outGround, 200 * 400 / 600.0L);
    EXPECT_EQ(reading.inOut, 300 * 300 / 600.0L);
}

TEST(OhmmeterReadings, JoinWhatAWireJoinsAndRaiseAContactByItsSpread) {
    const std::vector<CircuitElement> circuit{contact("in", "a", 0.1L, 0.2L), part(0, "a", "out"),
                                              contact("out", "b", 0, 0), part(1, "b", "0")};
    const std::vector<long double> ohm{1000, 2000};
    EXPECT_EQ(ohmmeterReadings(circuit, ohm, 0).inGround, 0.1L + 1000 + 2000);
    EXPECT_EQ(ohmmeterReadings(circuit, ohm, 1).inOut, 0.1L + 0.2L + 1000);
    const std::vector<CircuitElement> top{part(0, "in", "0"), contact("in", "out", 0, 0)};
    EXPECT_EQ(ohmmeterReadings(top, ohm, 0).inOut, 0);
    EXPECT_EQ(ohmmeterReadings(top, ohm, 0).outGround, 1000);
}

TEST(OhmmeterReadings, HaveNothingWhereNoPathJoinsTheTwo) {
    const std::vector<CircuitElement> open{part(0, "in", "out")};
    const std::vector<long double> ohm{10000};
    const TerminalReadings reading = ohmmeterReadings(open, ohm, 0);
    EXPECT_EQ(reading.inOut, 10000);
    EXPECT_FALSE(reading.inGround);
    EXPECT_FALSE(reading.outGround);
    const std::vector<CircuitElement> apart{part(0, "in", "a"), part(1, "b", "0")};
    const std::vector<long double> two{1, 2};
    EXPECT_FALSE(ohmmeterReadings(apart, two, 0).inGround);
}

} // namespace
} // namespace stepatt::network
