// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/integer_text.h"

#include <gtest/gtest.h>
#include <iomanip>
#include <optional>
#include <ostream>
#include <string_view>

namespace {

// Checks how text is read into a signed 32-bit integer, or into nothing when it does not convert.
// One parameterised test compares the optional result, so a refused text is distinct from a text
// that reads as 0. Three tables feed it: decimal texts, hexadecimal texts and texts that must be
// refused.
struct IntegerCase {
    std::string_view text;
    std::optional<std::int32_t> value;

    // A failing row is named by its input, not by its bytes.
    friend void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class IntegerTextTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerTextTest, ReadsAsTheSpinEditsDo) {
    const IntegerCase& c = GetParam();
    EXPECT_EQ(stepatt::parseIntegerText(c.text), c.value) << "text \"" << c.text << "\"";
}

// Spaces and one sign may come before the digits, and leading zeros do not make the number octal:
// "0012" is 12. The lowest value is given as INT32_MIN because -2147483648 in C++ is a minus
// applied to a literal too large for int.
INSTANTIATE_TEST_SUITE_P(Decimal, IntegerTextTest,
                         testing::Values(IntegerCase{"100", 100}, IntegerCase{"0", 0},
                                         IntegerCase{"0012", 12}, IntegerCase{"-5", -5},
                                         IntegerCase{"+7", 7}, IntegerCase{"   42", 42},
                                         IntegerCase{"  -999", -999},
                                         IntegerCase{"2147483647", 2147483647},
                                         IntegerCase{"-2147483648", INT32_MIN}));

// Hexadecimal digits fill a 32-bit pattern, so "$FFFFFFFF" is -1, whereas decimal 2147483648 is
// refused. A minus sign negates that pattern: "-$10" is -16, and "-$80000000" stays INT32_MIN
// because its negation wraps to itself. The limit is on the value and not on the digit count, as
// the nine digits of "$000000001" show.
INSTANTIATE_TEST_SUITE_P(Hexadecimal, IntegerTextTest,
                         testing::Values(IntegerCase{"$10", 16}, IntegerCase{"x1f", 31},
                                         IntegerCase{"X1F", 31}, IntegerCase{"0x10", 16},
                                         IntegerCase{"0XfF", 255}, IntegerCase{"-$10", -16},
                                         IntegerCase{" +0x7fffffff", 2147483647},
                                         IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"$000000001", 1},
                                         IntegerCase{"-$80000000", INT32_MIN}));

// Whatever does not convert: the spin edit then takes its minimum.
INSTANTIATE_TEST_SUITE_P(
    NotConverting, IntegerTextTest,
    testing::Values(IntegerCase{"", std::nullopt}, IntegerCase{" ", std::nullopt},
                    IntegerCase{"-", std::nullopt}, IntegerCase{"+", std::nullopt},
                    IntegerCase{".", std::nullopt}, IntegerCase{"1.5", std::nullopt},
                    IntegerCase{"1,5", std::nullopt}, IntegerCase{"12 ", std::nullopt},
                    IntegerCase{"1-", std::nullopt}, IntegerCase{"--1", std::nullopt},
                    IntegerCase{"- 1", std::nullopt}, IntegerCase{"\t1", std::nullopt},
                    IntegerCase{"abc", std::nullopt}, IntegerCase{"$", std::nullopt},
                    IntegerCase{"0x", std::nullopt}, IntegerCase{"$1g", std::nullopt},
                    IntegerCase{"x-1", std::nullopt}, IntegerCase{"$100000000", std::nullopt},
                    IntegerCase{"2147483648", std::nullopt},
                    IntegerCase{"-2147483649", std::nullopt},
                    IntegerCase{"99999999999999999999", std::nullopt},
                    IntegerCase{"\xd9\xa1", std::nullopt}));

} // namespace
