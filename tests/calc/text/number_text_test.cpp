// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/number_text.h"

#include <array>
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <ostream>
#include <string>

namespace stepatt {
namespace {

// Checks the turning of long double values into text, in fixed, general and pattern-driven form.
// Tables of directives and general values pin rounding, width and the switch to exponent form, and
// plain tests cover clamping, unknown directives and other decimal marks. A last table builds
// values from raw bits to show that unusual encodings convert without raising the floating-point
// flags it tests.
constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// Wraps one value in an array for FormatPattern, which takes a sequence of values. The array
// outlives the call, so a view of it stays valid throughout.
std::string format1(std::string_view pattern, long double value, std::string_view mark = ".") {
    const std::array<long double, 1> values = {value};
    return FormatPattern(pattern, values, mark);
}

struct DirectiveCase {
    const char* pattern;
    long double value;
    // A std::string and not a literal, because the last row of the table builds its expected text
    // at run time.
    std::string text;

    // A failing row is named by its input, not by its bytes.
    friend void PrintTo(const DirectiveCase& c, std::ostream* os) {
        *os << c.pattern << " of " << std::setprecision(21) << c.value;
    }
};

class Directive : public ::testing::TestWithParam<DirectiveCase> {};

TEST_P(Directive, RendersTheField) {
    EXPECT_EQ(format1(GetParam().pattern, GetParam().value), GetParam().text);
}

// Halves round away from zero: 0.125 gives 0.13 and -0.5 gives -1. A result that rounds to zero
// loses its minus sign, as -0.004 does. The width is a minimum, so 1234.567 takes seven characters
// in "%6.2f". Without a precision there are two decimals, and "%.25f" also gives two, while
// "%.18f" is honoured. From 1e18 the exponent form takes over; 999999999999999999.999L is already
// 1e18 as a long double, whose steps there are 0.0625.
INSTANTIATE_TEST_SUITE_P(
    ReportFields, Directive,
    ::testing::Values(
        DirectiveCase{"%10f", 100000.0L, " 100000.00"},
        DirectiveCase{"%10F", 3900.0L, "   3900.00"},
        DirectiveCase{"%10f", 3981.0717055349725L, "   3981.07"},
        DirectiveCase{"%6.2f", -2.0352L, " -2.04"}, DirectiveCase{"%6.2f", 0.125L, "  0.13"},
        DirectiveCase{"%6.2f", -0.125L, " -0.13"}, DirectiveCase{"%6.2f", 2.675L, "  2.68"},
        DirectiveCase{"%6.2f", 9.995L, " 10.00"}, DirectiveCase{"%6.2f", -0.004L, "  0.00"},
        DirectiveCase{"%6.2f", 1234.567L, "1234.57"}, DirectiveCase{"%6.1f", -54.0L, " -54.0"},
        DirectiveCase{"%6.1f", -0.05L, "  -0.1"}, DirectiveCase{"%6.1f", -0.04L, "   0.0"},
        DirectiveCase{"%10.2f", 100059.5L, " 100059.50"},
        DirectiveCase{"%10f", 1e18L, "      1E18"}, DirectiveCase{"%10f", 1.5e19L, "    1.5E19"},
        DirectiveCase{"%10f", kInf, "       INF"}, DirectiveCase{"%10f", -kInf, "      -INF"},
        DirectiveCase{"%10f", kNaN, "       NAN"}, DirectiveCase{"%10f", -kNaN, "       NAN"},
        DirectiveCase{"%.0f", 2.5L, "3"}, DirectiveCase{"%.f", -0.5L, "-1"},
        DirectiveCase{"%f", 0.0001L, "0.00"}, DirectiveCase{"%.25f", 1.0L / 3.0L, "0.33"},
        DirectiveCase{"%.18f", 1.0L / 3.0L, "0.333333333333333333"},
        DirectiveCase{"%.3f", 0.0005L, "0.001"},
        DirectiveCase{"%.2f", 999999999999999999.999L, "1E18"},
        DirectiveCase{"%3f", 1e-4940L, "0.00"}, DirectiveCase{"%f", 1.125e4932L, "1.125E4932"},
        DirectiveCase{"%.18f", std::numeric_limits<long double>::min(),
                      "0." + std::string(18, '0')}));

TEST(FormatPattern, CopiesTextAndPercentAroundTheFields) {
    // Each directive takes the next value in order, and "%%" takes none. For 0.2374, "%6.2f%%"
    // gives two spaces, 0.24 and a percent sign.
    const std::array<long double, 4> values = {199.526L, 200.0L, 0.2374L, -54.0L};
    EXPECT_EQ(FormatPattern("%10f;  E24: %10F, %6.2f%%;  %6.1fdB", values, "."),
              "    199.53;  E24:     200.00,   0.24%;   -54.0dB");
    EXPECT_EQ(format1("Max Error: %6.2f%%", 2.7586L), "Max Error:   2.76%");
    EXPECT_EQ(format1("Fact Total: %10.2f", 100059.5L), "Fact Total:  100059.50");
}

// The range is 0 to 18: 40 acts as 18, and -3 acts as 0, which rounds 1.5 up to 2. A pattern
// treats "%.25f" differently and falls back to two decimals.
TEST(FixedText, DecimalsOutsideTheRangeAreClamped) {
    EXPECT_EQ(FixedText(1.5L, 40, "."), FixedText(1.5L, 18, "."));
    EXPECT_EQ(FixedText(1.5L, -3, "."), "2");
}

TEST(FormatPattern, KeepsWhatIsNoDirectiveAsWritten) {
    // The unknown "%d" is copied without using up a value, so 1.0 is still there for "%5.2f".
    EXPECT_EQ(format1("%d %5.2f", 1.0L), "%d  1.00");
    EXPECT_EQ(FormatPattern("%6.2f and %f", std::span<const long double>(), "."), "%6.2f and %f");
    EXPECT_EQ(format1("100%", 1.0L), "100%");
}

struct GeneralCase {
    long double value;
    const char* text;

    // A failing row is named by its input, not by its bytes.
    friend void PrintTo(const GeneralCase& c, std::ostream* os) {
        *os << std::setprecision(21) << c.value;
    }
};

class General : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(General, ShortestForm) {
    EXPECT_EQ(GeneralText(GetParam().value, "."), GetParam().text);
}

// At most 15 significant digits are kept, so 2/3 ends in 7 and seventeen nines after the point
// round to 1. Plain notation reaches down to 0.0001 and up to 15 integer digits; 0.00001 and 1e15
// take the exponent form. Zero is written without a sign.
INSTANTIATE_TEST_SUITE_P(
    Values, General,
    ::testing::Values(
        GeneralCase{0.1L, "0.1"}, GeneralCase{0.5L, "0.5"}, GeneralCase{1.0L, "1"},
        GeneralCase{1.5L, "1.5"}, GeneralCase{2.0L, "2"}, GeneralCase{9.9L, "9.9"},
        GeneralCase{10.0L, "10"}, GeneralCase{0.0L, "0"}, GeneralCase{-0.0L, "0"},
        GeneralCase{-1.25L, "-1.25"}, GeneralCase{0.0001L, "0.0001"}, GeneralCase{0.00001L, "1E-5"},
        GeneralCase{123456789012345.0L, "123456789012345"}, GeneralCase{1e15L, "1E15"},
        GeneralCase{-1.5e300L, "-1.5E300"}, GeneralCase{1.0L / 3.0L, "0.333333333333333"},
        GeneralCase{2.0L / 3.0L, "0.666666666666667"}, GeneralCase{0.99999999999999999L, "1"},
        GeneralCase{kInf, "INF"}, GeneralCase{-kInf, "-INF"}, GeneralCase{kNaN, "NAN"}));

TEST(GeneralText, ScrollPositionsGiveTheirTenths) {
    EXPECT_EQ(GeneralText(1 / 10.0L, "."), "0.1");
    EXPECT_EQ(GeneralText(20 / 10.0L, "."), "2");
    EXPECT_EQ(GeneralText(96 / 10.0L, "."), "9.6");
    for (int p = 1; p <= 100; ++p) {
        // The expected text comes from integer arithmetic alone, so it cannot share a rounding
        // error with the conversion: p = 96 gives "9", "." and "6", and p = 20 gives just "2".
        std::string expected = std::to_string(p / 10);
        if (p % 10 != 0) {
            expected += '.';
            expected += static_cast<char>('0' + p % 10);
        }
        EXPECT_EQ(GeneralText(p / 10.0L, "."), expected) << p;
    }
}

// The full stop inside a directive such as "%6.2f" remains pattern syntax whatever the mark is.
// The mark also appears in exponent form, and is absent when there are no decimals.
TEST(NumberText, CommaMarkReplacesOnlyTheDecimalPoint) {
    const std::array<long double, 4> values = {199.526L, 200.0L, -2.0352L, -54.0L};
    EXPECT_EQ(FormatPattern("%10f;  E24: %10F, %6.2f%%;  %6.1fdB", values, ","),
              "    199,53;  E24:     200,00,  -2,04%;   -54,0dB");
    EXPECT_EQ(GeneralText(1.5L, ","), "1,5");
    EXPECT_EQ(GeneralText(1.5e-7L, ","), "1,5E-7");
    EXPECT_EQ(FixedText(2.0L, 0, ","), "2");
}

TEST(NumberText, MultiByteMarkIsWrittenWhole) {
    const std::string_view momayyez = "\xD9\xAB"; // U+066B ARABIC DECIMAL SEPARATOR
    // The literal is split because a hexadecimal escape takes in as many hex digits as follow, so
    // a 5 right after \xAB would become part of it.
    EXPECT_EQ(FixedText(2.5L, 1, momayyez), "2\xD9\xAB"
                                            "5");
    // The width counts characters, not bytes: two spaces, 2, the mark and 50 make six characters
    // but seven bytes.
    EXPECT_EQ(format1("%6.2f", 2.5L, momayyez), "  2\xD9\xAB"
                                                "50");
    EXPECT_EQ(GeneralText(2.5L, momayyez), "2\xD9\xAB"
                                           "5");
}

// Encodings that only raw bits can make: the conversions read them without an x87 compare, so
// none raises a floating-point flag, and every encoding the FPU rejects reads "NAN".
struct EncodingCase {
    // Also serves as the suffix of the test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    // The sign is the top bit and the biased exponent the lower 15, so 0xBFFF is a minus sign with
    // exponent 0x3FFF, the one for values from 1 up to 2.
    std::uint16_t signAndExponent;
    // The top bit is the explicit integer bit of the x87 format. "Unnormal" has it clear under a
    // nonzero exponent, which the FPU rejects.
    std::uint64_t significand;
    const char* fixed; // FixedText with 2 decimals
    const char* general;

    // A failing row is named by its input, not by its bytes.
    friend void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }
};

class Encoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Encoding, ConvertsWithoutRaisingAFlag) {
    const EncodingCase& c = GetParam();
    long double value = 0.0L;
    // The x87 format in memory is eight bytes of significand followed by two of sign and exponent,
    // both little-endian, so the two copies together set all 80 bits.
    std::memcpy(&value, &c.significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &c.signAndExponent, 2);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(FixedText(value, 2, "."), c.fixed);
    EXPECT_EQ(GeneralText(value, "."), c.general);
    // The subtraction is unsigned, so a row's fixed text must not exceed six characters. "-INF"
    // gets two spaces in front.
    EXPECT_EQ(format1("%6.2f", value), std::string(6 - std::strlen(c.fixed), ' ') + c.fixed);
    // Arithmetic or an ordinary comparison on the signalling NaN or the unnormal would raise
    // FE_INVALID and show up here.
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
}

INSTANTIATE_TEST_SUITE_P(
    RawBits, Encoding,
    ::testing::Values(EncodingCase{"QuietNaN", 0x7FFF, 0xC000000000000000u, "NAN", "NAN"},
                      EncodingCase{"SignallingNaN", 0xFFFF, 0x8000000000000001u, "NAN", "NAN"},
                      EncodingCase{"PseudoInfinity", 0x7FFF, 0x0000000000000000u, "NAN", "NAN"},
                      EncodingCase{"PseudoNaN", 0x7FFF, 0x0000000000000001u, "NAN", "NAN"},
                      EncodingCase{"Unnormal", 0x3FFF, 0x4000000000000000u, "NAN", "NAN"},
                      EncodingCase{"NegativeInfinity", 0xFFFF, 0x8000000000000000u, "-INF", "-INF"},
                      EncodingCase{"PseudoDenormal", 0x0000, 0x8000000000000000u, "0.00", "0"},
                      EncodingCase{"NegativeSubnormal", 0x8000, 0x0000000000000001u, "0.00", "0"},
                      EncodingCase{"NegativeOne", 0xBFFF, 0x8000000000000000u, "-1.00", "-1"}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

} // namespace
} // namespace stepatt
