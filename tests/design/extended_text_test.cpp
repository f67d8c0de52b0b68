// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/extended_text.h"
#include "tests/support/same_bits.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace stepatt::design {
namespace {

using test::sameBits;

// Checks the text form of extended-precision numbers in both directions: parseJsonNumber turns a
// text into a long double or into nothing, and shortestText turns a value into text. Fixed cases
// are compared with compiler literals, and a random sweep sends values out and back; the other
// tests pin rounding, refusals and the names of non-finite values. The bit patterns built here
// assume the 80-bit x87 format in little-endian order.
TEST(ExtendedText, DecimalTextsReadAsTheNearestExtendedAndWriteBackAsTyped) {
    // The literal is the compiler's nearest extended to the same digits.
    const std::pair<const char*, long double> cases[] = {
        {"100.1", 100.1L},    {"0.001", 0.001L},
        {"0.05", 0.05L},      {"19.95", 19.95L},
        {"4.7", 4.7L},        {"47000.5", 47000.5L},
        {"0.25", 0.25L},      {"10000", 10000.0L},
        {"1000000000", 1e9L}, {"18446744073709551615", 18446744073709551615.0L},
        {"-2.5", -2.5L},      {"0", 0.0L},
        {"-0", -0.0L},        {"1.2345678901234567891", 1.2345678901234567891L},
        {"1e-07", 1e-7L},     {"1.189731495357231765e+4932", 1.189731495357231765e4932L},
    };
    for (const auto& [text, value] : cases) {
        const std::optional<long double> read = parseJsonNumber(text);
        ASSERT_TRUE(read) << text;
        // Bits rather than ==, because 0 and -0 compare equal.
        EXPECT_TRUE(sameBits(*read, value)) << text;
        // Each text must come back unchanged, so the table only takes the writer's own form: 1e-07
        // with two exponent digits, 1000000000 written out.
        EXPECT_EQ(shortestText(value), text);
    }
    // Through a double the first one would be another value.
    EXPECT_NE(*parseJsonNumber("100.1"), static_cast<long double>(100.1));
}

TEST(ExtendedText, ReadingRoundsToNearestWithTiesToEven) {
    // 1 + 2^-64 lies halfway between 1 and the next extended, 1 + 2^-63.
    const long double next = std::nextafter(1.0L, 2.0L);
    const std::string half = "1.0000000000000000000542101086242752217003726400434970855712890625";
    EXPECT_EQ(*parseJsonNumber(half), 1.0L);
    // One more digit, however far down, breaks the tie upwards, so the reader may not drop the
    // tail of a long text.
    EXPECT_EQ(*parseJsonNumber(half + "1"), next);
    // 2^-64 is 5.42101086242752217003...e-20: ending in 2217 the text lies just below the tie,
    // ending in 2218 just above it.
    EXPECT_EQ(*parseJsonNumber("1.0000000000000000000542101086242752217"), 1.0L);
    EXPECT_EQ(*parseJsonNumber("1.0000000000000000000542101086242752218"), next);
}

TEST(ExtendedText, EveryFiniteValueReadsBackBitForBit) {
    std::mt19937_64 random(12);
    for (int i = 0; i < 100000; ++i) {
        // Any sign and exponent, normal numbers with their integer bit, one in eight subnormal.
        const bool subnormal = random() % 8 == 0;
        const std::uint64_t integerBit = std::uint64_t(1) << 63;
        // The shift of 1 to 63 clears the integer bit and varies how many leading zeros a
        // subnormal has.
        const std::uint64_t significand =
            subnormal ? random() >> (1 + random() % 63) : random() | integerBit;
        // Runs from 1 to 0x7FFE; 0x7FFF would make an infinity or a NaN.
        const auto exponent = static_cast<std::uint16_t>(subnormal ? 0 : 1 + random() % 0x7FFE);
        const std::uint16_t signAndExponent = exponent | (random() % 2 ? 0x8000 : 0);
        long double value = 0;
        std::memcpy(&value, &significand, 8);
        std::memcpy(reinterpret_cast<char*>(&value) + 8, &signAndExponent, 2);
        const std::string text = shortestText(value);
        const std::optional<long double> read = parseJsonNumber(text);
        ASSERT_TRUE(read && sameBits(*read, value)) << text;
        ASSERT_LE(text.size(), 30u) << text;
    }
}

TEST(ExtendedText, AnythingButAJsonNumberInRangeIsRefused) {
    for (const char* text : {"",   "-",   "+1",   "01",    "-01",    "1.",      ".5",
                             "1e", "1e+", "0x10", "inf",   "-inf",   "nan",     "infinity",
                             " 1", "1 ",  "1,5",  "1.5.5", "1e5000", "-1e5000", "1.2e4932"}) {
        // The limit is the format's own: 1.2e4932 is refused, being just above the largest finite
        // value, 1.1897...e4932.
        EXPECT_FALSE(parseJsonNumber(text)) << text;
    }
    EXPECT_EQ(*parseJsonNumber("1E+2"), 100.0L);
    // Below the normal range: the nearest subnormal, then zero.
    EXPECT_EQ(*parseJsonNumber("3.6e-4951"), std::numeric_limits<long double>::denorm_min());
    // Underflow is no refusal, unlike the overflow of 1e5000 above.
    EXPECT_EQ(*parseJsonNumber("1e-5000"), 0.0L);
}

// These names go one way only: parseJsonNumber refuses inf, -inf and nan.
TEST(ExtendedText, NonFiniteValuesHaveTheirNames) {
    EXPECT_EQ(shortestText(INFINITY), "inf");
    EXPECT_EQ(shortestText(-INFINITY), "-inf");
    EXPECT_EQ(shortestText(NAN), "nan");
}

} // namespace
} // namespace stepatt::design
