// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/decimal_digits.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <ostream>
#include <string>

namespace stepatt {
namespace {

// The expected digits read as a fraction: the value is 0.digits times ten to the exponent. So
// "268" with exponent 1 is 2.68, and "1" with exponent 19 is 1e18.
struct DigitsCase {
    long double value;
    // The most significant digits kept, applied before the cut at `decimals`.
    int precision;
    // Digits kept after the decimal point; 9999 lies beyond the last kept digit of every row that
    // uses it, so there the precision alone decides.
    int decimals;
    // Holds no trailing zeros, and is empty when the value rounds to zero.
    std::string digits;
    int exponent;
    bool negative;

    // A failing row is named by its input, not by its bytes.
    friend void PrintTo(const DigitsCase& c, std::ostream* os) {
        *os << std::setprecision(21) << c.value << " (" << c.precision << ", " << c.decimals << ")";
    }
};

class ToDecimalDigits : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(ToDecimalDigits, DigitsExponentAndSign) {
    const DigitsCase& c = GetParam();
    const DecimalDigits d = toDecimalDigits(c.value, c.precision, c.decimals);
    EXPECT_EQ(d.kind, DecimalDigits::Kind::Finite);
    // Built from the count, so the test does not rely on a terminator after the digits.
    EXPECT_EQ(std::string(d.digits, d.count), c.digits);
    EXPECT_EQ(d.exponent, c.exponent);
    EXPECT_EQ(d.negative, c.negative);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ToDecimalDigits,
    ::testing::Values(
        // The 18-digit form decides, not the stored value: 2.675 is stored a little below.
        DigitsCase{2.675L, 18, 2, "268", 1, false}, DigitsCase{2.675L, 18, 18, "2675", 1, false},
        DigitsCase{1.0L / 3.0L, 18, 18, "333333333333333333", 0, false},
        DigitsCase{2.0L / 3.0L, 15, 9999, "666666666666667", 0, false},
        DigitsCase{-9.995L, 18, 2, "1", 2, true}, // carry through every digit
        DigitsCase{0.5L, 18, 0, "1", 1, false},   // k = 0 rounds up into "1"
        DigitsCase{0.4999L, 18, 0, "", 0, false}, // k = 0 rounds down to nothing
        DigitsCase{-0.004L, 18, 2, "", 0, false}, // no sign without digits
        DigitsCase{0.0004L, 18, 2, "", 0, false}, // k < 0
        DigitsCase{-0.05L, 18, 1, "1", 0, true}, DigitsCase{123456789.0L, 3, 9999, "123", 9, false},
        DigitsCase{1e18L, 18, 2, "1", 19, false},
        DigitsCase{999999999999999999.5L, 18, 0, "1", 19, false},
        DigitsCase{1e-4000L, 18, 9999, "1", -3999, false},
        DigitsCase{std::numeric_limits<long double>::min(), 18, 9999, "336210314311209351", -4931,
                   false},
        DigitsCase{std::numeric_limits<long double>::denorm_min(), 18, 9999, "", 0, false},
        DigitsCase{-0.0L, 18, 2, "", 0, false}));

// Infinity has one kind for both signs, so callers must look at `negative` to tell them apart. For
// NaN only the kind is checked, whatever its sign bit.
TEST(ToDecimalDigits, InfinityAndNotANumber) {
    const long double inf = std::numeric_limits<long double>::infinity();
    EXPECT_EQ(toDecimalDigits(inf, 18, 2).kind, DecimalDigits::Kind::Infinity);
    EXPECT_FALSE(toDecimalDigits(inf, 18, 2).negative);
    EXPECT_TRUE(toDecimalDigits(-inf, 18, 2).negative);
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    EXPECT_EQ(toDecimalDigits(nan, 18, 2).kind, DecimalDigits::Kind::NaN);
    EXPECT_EQ(toDecimalDigits(-nan, 18, 2).kind, DecimalDigits::Kind::NaN);
}

// Digits and exponent are joined into text, read back and compared with the value. A decade missed
// by one would put the ratio near 10 or 0.1. The range keeps every tested value a normal, finite
// number, up to 3.7e4931.
TEST(ToDecimalDigits, ReadsBackAcrossTheWholeRange) {
    // Values at, just below and just above powers of ten, where the decade is easiest to miss.
    for (int n = -4930; n <= 4931; n += 3) {
        // Need not be the exact power of ten: each value is compared with its own digits, not with
        // 10^n.
        const long double power = std::pow(10.0L, static_cast<long double>(n));
        for (const long double v :
             {std::nextafter(power, 0.0L), power, std::nextafter(power, 2 * power), power * 3.7L}) {
            const DecimalDigits d = toDecimalDigits(v, 18, 9999);
            // Has to stop the test, because the next checks read the first and last digit.
            ASSERT_GT(d.count, 0) << n;
            EXPECT_NE(d.digits[0], '0');
            EXPECT_NE(d.digits[d.count - 1], '0');
            const std::string text =
                "0." + std::string(d.digits, d.count) + "e" + std::to_string(d.exponent);
            // The ratio makes the tolerance relative, as an absolute one could not serve both
            // 1e-4930 and 1e4931. Rounding to 18 digits shifts a value by at most 5e-18 of itself,
            // which fits within the limit.
            EXPECT_NEAR(std::strtold(text.c_str(), nullptr) / v, 1.0L, 1e-17L) << text;
        }
    }
}

} // namespace
} // namespace stepatt
