// SPDX-License-Identifier: GPL-3.0-or-later
// A multimeter's line as sigrok-cli prints it: the resistances with the count of their display,
// the open circuit, the readings of another quantity, and the lines that are no reading.
#include "calc/matching/meter_reading.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace stepatt::matching {
namespace {

// For a line that is not a resistance, ohm and countOhm are written as 0 and not compared.
struct ReadLine {
    const char* line;
    ReadingKind kind;
    long double ohm;
    // What one step of the display's last digit is worth, in ohms: 4.702 kΩ shows thousandths of a
    // kilohm, so 1 Ω, and 12 kΩ shows no decimals, so 1000 Ω.
    long double countOhm;
    // The unit with its flags, as in "V DC", for a reading of another quantity; empty for
    // resistances and open circuits, and also where the line has a number but no unit.
    const char* quantity;
    friend void PrintTo(const ReadLine& c, std::ostream* os) { *os << c.line; }
};

class MeterLine : public ::testing::TestWithParam<ReadLine> {};

// Without the ASSERT on has_value, the lines below it would dereference an empty optional.
TEST_P(MeterLine, ReadsValueCountAndQuantity) {
    const std::optional<MeterReading> reading = parseMeterLine(GetParam().line);
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->kind, GetParam().kind);
    EXPECT_EQ(reading->quantity, GetParam().quantity);
    // An open circuit has no finite value to compare, so the numbers are checked for resistances
    // only.
    if (GetParam().kind == ReadingKind::Resistance) {
        // The nearest extended values of the decimals: exact for the counts and most values.
        EXPECT_DOUBLE_EQ(static_cast<double>(reading->ohm), static_cast<double>(GetParam().ohm));
        EXPECT_DOUBLE_EQ(static_cast<double>(reading->countOhm),
                         static_cast<double>(GetParam().countOhm));
    }
}

constexpr auto kOhm = ReadingKind::Resistance;
constexpr auto kOpen = ReadingKind::OpenCircuit;
constexpr auto kOther = ReadingKind::OtherQuantity;

// The unit may be the ohm sign U+2126 or the Greek omega U+03A9. AUTO and HOLD leave a resistance
// what it is, while DIODE and REL turn even a line in ohms into another quantity, so that it is
// not taken for a part's value. "inf" means an open circuit only with ohms, with either sign and
// any prefix; "inf V DC" is a voltage. The count follows the prefix too: 99.99 mΩ has a step of
// 0.01 mΩ, which is 1e-5 Ω.
INSTANTIATE_TEST_SUITE_P(
    Sigrok, MeterLine,
    ::testing::Values(ReadLine{"P1: 4.702 k\u2126", kOhm, 4702, 1, ""},
                      ReadLine{"P1: 470.3 \u2126", kOhm, 470.3L, 0.1L, ""},
                      ReadLine{"P1: 0.47 \u2126\r", kOhm, 0.47L, 0.01L, ""},
                      ReadLine{"P1: 1.00012 M\u2126 AUTO", kOhm, 1000120, 10, ""},
                      ReadLine{"P1: 99.99 m\u2126", kOhm, 0.09999L, 1e-5L, ""},
                      ReadLine{"P1: 12 k\u2126 HOLD", kOhm, 12000, 1000, ""},
                      ReadLine{"P1: 4.702 k\u03a9", kOhm, 4702, 1, ""},
                      ReadLine{"Main channel: 49.91 \u2126", kOhm, 49.91L, 0.01L, ""},
                      ReadLine{"P1: -0.02 \u2126", kOhm, -0.02L, 0.01L, ""},
                      ReadLine{"P1: inf T\u2126", kOpen, 0, 0, ""},
                      ReadLine{"P1: -inf T\u2126", kOpen, 0, 0, ""},
                      ReadLine{"P1: inf \u2126 AUTO", kOpen, 0, 0, ""},
                      ReadLine{"A0: -10.0000 V DC", kOther, 0, 0, "V DC"},
                      ReadLine{"P1: 0.512 V DIODE", kOther, 0, 0, "V DIODE"},
                      ReadLine{"P1: 0.512 \u2126 DIODE", kOther, 0, 0, "\u2126 DIODE"},
                      ReadLine{"P1: 1.002 k\u2126 REL", kOther, 0, 0, "k\u2126 REL"},
                      ReadLine{"P1: 12.5 mA AC", kOther, 0, 0, "mA AC"},
                      ReadLine{"P1: 22.1 \u00b0C", kOther, 0, 0, "\u00b0C"},
                      ReadLine{"P1: inf V DC", kOther, 0, 0, "V DC"},
                      ReadLine{"P1: 1.000", kOther, 0, 0, ""}));

class NoReading : public ::testing::TestWithParam<std::string> {};

// Being no reading differs from OtherQuantity: here the optional is empty, so a caller gets no
// kind to act on.
TEST_P(NoReading, IsNoReading) {
    EXPECT_FALSE(parseMeterLine(GetParam()).has_value());
}

// A number needs digits on both sides of its point, so .47 and 47. are out, as are a plus sign, an
// exponent, hex and a decimal comma. Only the spelling "inf" stands for infinity, not "Infinity".
// A 1 with 5000 zeros must end as no reading, not as an infinite value that could pass for an open
// circuit.
INSTANTIATE_TEST_SUITE_P(
    Sigrok, NoReading,
    ::testing::Values(std::string(), "FRAME-BEGIN", "Press any key to stop acquisition.",
                      "sr: serial: Error reading from port", "P1 4.702 k\u2126", ": 4.702 k\u2126",
                      "P1: ", "P1:    ", "P1: nan \u2126", "P1: 4,702 k\u2126", "P1: 4.7e3 \u2126",
                      "P1: +4.7 \u2126", "P1: .47 \u2126", "P1: 47. \u2126", "P1: 4..7 \u2126",
                      "P1: 0x10 \u2126", "P1: 4.702 x\u2126", "P1: 4.702 kk\u2126",
                      "P1: 4.7\t02 k\u2126", "P1: 4.702 k\u2126\x1b[2J", "P1: Infinity \u2126",
                      "P1: 1" + std::string(5000, '0') + " \u2126",
                      "P1: 1." + std::string(5000, '0') + " \u2126"));

// The limit is inclusive: a line of exactly kMaxMeterLineBytes is read, and one byte more is
// refused though its beginning is a good reading.
TEST(MeterLine, TakesLinesUpToTheLimit) {
    const std::string start = "P1: 4.702 k\u2126 ";
    // The padding is counted in bytes, where the ohm sign takes three in UTF-8. The run of A's
    // continues the text after the unit, so the line stays well formed at any length.
    const std::string longest = start + std::string(kMaxMeterLineBytes - start.size(), 'A');
    EXPECT_TRUE(parseMeterLine(longest).has_value());
    EXPECT_FALSE(parseMeterLine(longest + "A").has_value());
}

} // namespace
} // namespace stepatt::matching
