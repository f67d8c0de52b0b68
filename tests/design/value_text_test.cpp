// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/value_text.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

namespace stepatt::design {
namespace {

struct TextCase {
    long double ohms;
    int digits;
    std::string mark;
    std::string text;
    friend void PrintTo(const TextCase& c, std::ostream* os) {
        *os << c.text << " (" << c.digits << " digits)";
    }
};

class ResistanceText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ResistanceText, ReadsAsOnAPartsList) {
    const TextCase& c = GetParam();
    EXPECT_EQ(resistanceText(c.ohms, c.digits, c.mark), c.text);
}

const long double kInfinity = std::numeric_limits<long double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, ResistanceText,
    ::testing::Values(
        // Standard values of the series, as the rounding computes them (a hair off the decimal).
        TextCase{4700.0L, 3, ".", "4.7 kΩ"}, TextCase{4699.999999999999L, 3, ".", "4.7 kΩ"},
        TextCase{51.1L, 3, ".", "51.1 Ω"}, TextCase{1e6L, 3, ".", "1 MΩ"},
        TextCase{999999.9999999L, 3, ".", "1 MΩ"}, TextCase{100.0L, 3, ".", "100 Ω"},
        TextCase{200.0L, 3, ".", "200 Ω"}, TextCase{10000.0L, 3, ".", "10 kΩ"},
        TextCase{12400.0L, 3, ".", "12.4 kΩ"}, TextCase{1.0L, 3, ".", "1 Ω"},
        TextCase{2.2e9L, 3, ".", "2.2 GΩ"}, TextCase{3.3e12L, 3, ".", "3300 GΩ"},
        // Rounding to the digits moves the unit where it carries: 999.6 Ω is 1 kΩ.
        TextCase{999.6L, 3, ".", "1 kΩ"}, TextCase{999.4L, 3, ".", "999 Ω"},
        TextCase{15841.823472L, 4, ".", "15.84 kΩ"}, TextCase{199.526L, 4, ".", "199.5 Ω"},
        // Values the series does not round: below 1 Ω, and negative ones.
        TextCase{0.1L, 3, ".", "0.1 Ω"}, TextCase{0.0012345L, 3, ".", "0.00123 Ω"},
        TextCase{-2000.0L, 3, ".", "-2 kΩ"}, TextCase{0.0L, 3, ".", "0 Ω"},
        TextCase{-0.0L, 3, ".", "0 Ω"},
        // The locale's mark, of one or two bytes.
        TextCase{4700.0L, 3, ",", "4,7 kΩ"}, TextCase{51.1L, 3, "٫", "51٫1 Ω"},
        TextCase{kInfinity, 3, ".", "INF Ω"}, TextCase{-kInfinity, 3, ".", "-INF Ω"},
        TextCase{std::numeric_limits<long double>::quiet_NaN(), 3, ".", "NAN Ω"}));

TEST(BuilderText, KeepsThreeDigitsOfEverySeries) {
    EXPECT_EQ(builderText(10200.0L, "."), "10.2 kΩ"); // E192
    EXPECT_EQ(builderText(97.6L, "."), "97.6 Ω");     // E96
    EXPECT_EQ(builderText(1024.0L, "."), "1.02 kΩ");  // not a series value: three digits
}

struct OhmsCase {
    long double ohms;
    std::string text;
};

class BuilderOhmsText : public ::testing::TestWithParam<OhmsCase> {};

TEST_P(BuilderOhmsText, KeepsTheBuildersThreeDigitsInOhms) {
    EXPECT_EQ(builderOhmsText(GetParam().ohms), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BuilderOhmsText,
    ::testing::Values(OhmsCase{4700, "4700"}, OhmsCase{4699.999999999999L, "4700"},
                      OhmsCase{51.1L, "51.1"}, OhmsCase{0.12L, "0.12"},
                      OhmsCase{1e9L, "1000000000"}, OhmsCase{-1377.22L, "-1380"}, OhmsCase{0, "0"},
                      OhmsCase{std::numeric_limits<long double>::infinity(), "inf"},
                      OhmsCase{std::numeric_limits<long double>::quiet_NaN(), "nan"}));

} // namespace
} // namespace stepatt::design
