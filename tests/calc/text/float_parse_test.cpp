// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/float_faults.h"
#include "calc/text/float_parse.h"
#include "calc/text/number_text.h"

#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <ostream>
#include <string>

namespace stepatt {
namespace {

// Holds the float parser to exact long double results and to its refusals. Two parameterised
// tables run accepted and rejected texts with a full stop as the mark. The plain tests after them
// cover long exponents, a comma mark, the round trip through GeneralText and the caller's
// floating-point flags.
struct ParseCase {
    std::string text;
    long double value;

    // A failing row is named by its input, not by its bytes.
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ParseValid : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseValid, GivesTheValue) {
    const long double value = ParseFloatText(GetParam().text, ".");
    EXPECT_EQ(value, GetParam().value) << GetParam().text;
    // Minus zero compares equal to zero, so the "-0" row needs this second check to prove that the
    // sign survives.
    EXPECT_EQ(std::signbit(value), std::signbit(GetParam().value)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseValid,
    ::testing::Values(ParseCase{" 2.5 ", 2.5L}, ParseCase{"+2", 2.0L}, ParseCase{"2e1", 20.0L},
                      ParseCase{"2E+1", 20.0L}, ParseCase{"1E", 1.0L}, ParseCase{"2", 2.0L},
                      ParseCase{".5", 0.5L}, ParseCase{"5.", 5.0L}, ParseCase{".", 0.0L},
                      ParseCase{"-0", -0.0L}, ParseCase{"-1.25e-2", -0.0125L},
                      ParseCase{"0.1", 0.1L}, ParseCase{"9.6", 96 / 10.0L},
                      ParseCase{"12345678901234567890123", 12345678901234567890123.0L},
                      ParseCase{"1e4932", 1e4932L}, ParseCase{"1e-4940", 1e-4940L},
                      ParseCase{"0e4999", 0.0L}, ParseCase{"1e0000000000000000002", 100.0L},
                      ParseCase{"   -3   ", -3.0L}));

class ParseInvalid : public ::testing::TestWithParam<std::string> {};

TEST_P(ParseInvalid, RaisesConvertErrorWithTheTextAsPassed) {
    try {
        ParseFloatText(GetParam(), ".");
        FAIL() << "parsed: '" << GetParam() << "'";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.what(), "'" + GetParam() + "' is not a valid floating point value");
    }
}

// Spaces around a number are accepted but tabs are not. "1e4933" is well formed and fails because
// it exceeds the largest long double, about 1.19e4932.
INSTANTIATE_TEST_SUITE_P(Texts, ParseInvalid,
                         ::testing::Values("", "   ", "-", "+", "\t2", "2\t", "1,000.5", "1,5", "x",
                                           "2 x", "e5", "1e-5000", "--2", "2e5000", "1e4933",
                                           "2e-+1", "1.5.2", "0x10", "inf", "nan",
                                           std::string(5000, '9')));

// These rows fit a reader that takes another exponent digit only while the exponent is below 500.
// 4999 gets through because 499 is still below the limit, while 50000 stops at 500 and leaves
// digits over, which makes the text invalid.
TEST(ParseFloatText, ExponentDigitsStopAtFiveHundred) {
    // Compared as a ratio because at this size an absolute tolerance of 1e-18 would accept even
    // zero.
    EXPECT_NEAR(ParseFloatText("1e-499", ".") / 1e-499L, 1.0L, 1e-18L);
    EXPECT_EQ(ParseFloatText("1e-4999", "."), 0.0L);
    EXPECT_THROW(ParseFloatText("1e-50000", "."), EConvertError);
    EXPECT_EQ(ParseFloatText("1e0499", "."), 1e499L);
}

TEST(ParseFloatText, CommaMark) {
    EXPECT_EQ(ParseFloatText("1,5", ","), 1.5L);
    EXPECT_EQ(ParseFloatText("2", ","), 2.0L);
    try {
        ParseFloatText("1.5", ",");
        FAIL() << "parsed 1.5";
    } catch (const EConvertError& e) {
        EXPECT_EQ(withFullStop(e.what()), "'1.5' is not a valid floating point value.");
    }
}

TEST(ParseFloatText, ReadsBackEveryScrollPositionExactly) {
    // Covers 0.1 to 10.0 in tenths. For p = 96 the text "9.6" must come back as the same long
    // double that 96 / 10.0L gives, with no tolerance.
    for (int p = 1; p <= 100; ++p) {
        const long double tenth = p / 10.0L;
        EXPECT_EQ(ParseFloatText(GeneralText(tenth, "."), "."), tenth) << p;
    }
    for (int p = 1; p <= 100; ++p) {
        const long double tenth = p / 10.0L;
        EXPECT_EQ(ParseFloatText(GeneralText(tenth, ","), ","), tenth) << p;
    }
}

TEST(ParseFloatText, LeavesTheCallersFloatingPointStateAsItWas) {
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_THROW(ParseFloatText("1e4999", "."), EConvertError);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    // 1e-4950 lies below the smallest normal long double, so this checks that a subnormal result
    // leaves no underflow or inexact flag behind.
    EXPECT_EQ(ParseFloatText("1e-4950", "."), 1e-4950L);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);

    // The opposite direction: a flag raised before the call must still be set after it, and the
    // inexact conversion of 0.1 must add none.
    std::feraiseexcept(FE_DIVBYZERO);
    EXPECT_EQ(ParseFloatText("0.1", "."), 0.1L);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_DIVBYZERO);
    clearFloatFaults();
}

} // namespace
} // namespace stepatt
