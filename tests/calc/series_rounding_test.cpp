// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/series_rounding.h"
#include "calc/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <ostream>

namespace stepatt {
namespace {

struct RoundingCase {
    long double x;
    long double e24;
    long double e96;

    // A failing row is named by its input, not by its bytes.
    friend void PrintTo(const RoundingCase& c, std::ostream* os) {
        *os << std::setprecision(21) << c.x;
    }
};

class RoundToSeriesCase : public ::testing::TestWithParam<RoundingCase> {};

// The result is a table entry times a computed power of ten: it matches the decimal product
// up to the last bits (more of them in high decades), and reads as that product.
void expectStandardValue(long double actual, long double expected) {
    EXPECT_LE(std::fabs(actual - expected), std::fabs(expected) * 1e-16L)
        << FixedText(actual, 18, ".") << " vs " << FixedText(expected, 18, ".");
    if (expected < 1e15L) {
        EXPECT_EQ(FixedText(actual, 2, "."), FixedText(expected, 2, "."));
    }
}

TEST_P(RoundToSeriesCase, NearestEntryOfEachSeries) {
    expectStandardValue(RoundToSeries(GetParam().x, kE24Series), GetParam().e24);
    expectStandardValue(RoundToSeries(GetParam().x, kE96Series), GetParam().e96);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RoundToSeriesCase,
    ::testing::Values(
        RoundingCase{1.0L, 1.0L, 1.0L}, RoundingCase{1.04L, 1.0L, 1.05L},
        RoundingCase{1.06L, 1.1L, 1.05L}, RoundingCase{4.4L, 4.3L, 4.42L},
        RoundingCase{47.9L, 47.0L, 47.5L}, RoundingCase{1234.0L, 1200.0L, 1240.0L},
        RoundingCase{1049.0L, 1000.0L, 1050.0L}, RoundingCase{15841.823472L, 16000.0L, 15800.0L},
        RoundingCase{9.6L, 10.0L, 9.53L}, RoundingCase{9.9L, 10.0L, 10.0L},
        RoundingCase{98.0L, 100.0L, 97.6L}, RoundingCase{999.99L, 1000.0L, 1000.0L},
        RoundingCase{9999000.0L, 10000000.0L, 10000000.0L}, RoundingCase{1000.0L, 1000.0L, 1000.0L},
        RoundingCase{100000.0L, 100000.0L, 100000.0L}, RoundingCase{4700.0L, 4700.0L, 4750.0L},
        RoundingCase{51.1L, 51.0L, 51.1L}, RoundingCase{3.21e300L, 3.3e300L, 3.24e300L}));

struct SeriesCase {
    const SeriesTable& series;
    long double x;
    long double expected;

    // A failing row is named by its input, not by its bytes.
    friend void PrintTo(const SeriesCase& c, std::ostream* os) {
        *os << c.series.name << " of " << std::setprecision(21) << c.x;
    }
};

class RoundToEachSeries : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(RoundToEachSeries, NearestEntryOfTheDecade) {
    expectStandardValue(RoundToSeries(GetParam().x, GetParam().series), GetParam().expected);
}

// For each series: values between two entries, the midpoint between the series' largest value
// and the closing 10 (just below it stays, just above it goes into the next decade), a power
// of ten and a value just below one, and a high decade.
INSTANTIATE_TEST_SUITE_P(
    SevenSeries, RoundToEachSeries,
    ::testing::Values(
        SeriesCase{kE3Series, 1.5L, 1.0L}, SeriesCase{kE3Series, 3.4L, 2.2L},
        SeriesCase{kE3Series, 3.5L, 4.7L}, SeriesCase{kE3Series, 7.34L, 4.7L},
        SeriesCase{kE3Series, 7.36L, 10.0L}, SeriesCase{kE3Series, 33000.0L, 22000.0L},
        SeriesCase{kE3Series, 999.99L, 1000.0L}, SeriesCase{kE6Series, 1.2L, 1.0L},
        SeriesCase{kE6Series, 1.3L, 1.5L}, SeriesCase{kE6Series, 5.8L, 6.8L},
        SeriesCase{kE6Series, 8.39L, 6.8L}, SeriesCase{kE6Series, 8.41L, 10.0L},
        SeriesCase{kE6Series, 470000.0L, 470000.0L}, SeriesCase{kE12Series, 1.09L, 1.0L},
        SeriesCase{kE12Series, 1.11L, 1.2L}, SeriesCase{kE12Series, 3.7L, 3.9L},
        SeriesCase{kE12Series, 9.09L, 8.2L}, SeriesCase{kE12Series, 9.11L, 10.0L},
        SeriesCase{kE12Series, 15841.823472L, 15000.0L}, SeriesCase{kE24Series, 9.54L, 9.1L},
        SeriesCase{kE24Series, 9.56L, 10.0L}, SeriesCase{kE24Series, 15841.823472L, 16000.0L},
        SeriesCase{kE48Series, 1.07L, 1.05L}, SeriesCase{kE48Series, 1.08L, 1.10L},
        SeriesCase{kE48Series, 47.9L, 48.7L}, SeriesCase{kE48Series, 9.76L, 9.53L},
        SeriesCase{kE48Series, 9.77L, 10.0L}, SeriesCase{kE48Series, 15841.823472L, 16200.0L},
        SeriesCase{kE96Series, 9.87L, 9.76L}, SeriesCase{kE96Series, 9.89L, 10.0L},
        SeriesCase{kE96Series, 1e12L, 1e12L}, SeriesCase{kE192Series, 1.014L, 1.01L},
        SeriesCase{kE192Series, 1.016L, 1.02L}, SeriesCase{kE192Series, 9.19L, 9.20L},
        SeriesCase{kE192Series, 9.93L, 9.88L}, SeriesCase{kE192Series, 9.95L, 10.0L},
        SeriesCase{kE192Series, 47.9L, 48.1L}, SeriesCase{kE192Series, 15841.823472L, 15800.0L},
        SeriesCase{kE192Series, 0.9999L, 0.9999L}, SeriesCase{kE192Series, 2.0e300L, 2.0e300L}));

TEST(RoundToSeries, ValuesBelowOneComeBackUnchanged) {
    for (const long double x : {0.5L, 0.0L, -0.0L, -3.0L, 0.9999L, -1e300L, 1e-4940L}) {
        EXPECT_EQ(RoundToSeries(x, kE24Series), x);
        EXPECT_EQ(std::signbit(RoundToSeries(x, kE96Series)), std::signbit(x));
    }
    EXPECT_EQ(RoundToSeries(1.0L, kE24Series), 1.0L);
}

int checkTies(const SeriesTable& series) {
    const std::span<const long double> table = series.decade;
    int ties = 0;
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        // In decade 0 the mantissa is x itself.
        const long double mid = (table[i] + table[i + 1]) / 2;
        if (std::fabs(mid - table[i]) == std::fabs(mid - table[i + 1])) {
            EXPECT_EQ(RoundToSeries(mid, series), table[i]) << FixedText(mid, 18, ".");
            ++ties;
        }
        EXPECT_EQ(RoundToSeries(std::nextafter(mid, 11.0L), series), table[i + 1]);
    }
    return ties;
}

TEST(RoundToSeries, ExactTieKeepsTheEarlierEntry) {
    int ties = 0;
    for (const SeriesTable* series : kStandardSeries) {
        ties += checkTies(*series);
    }
    EXPECT_GT(ties, 0);
}

TEST(RoundToSeries, ClosingTenIsAFullMember) {
    EXPECT_EQ(E24Table.back(), 10.0L);
    EXPECT_EQ(E96Table.back(), 10.0L);
    EXPECT_EQ(E24Table.front(), 1.0L);
    EXPECT_EQ(E24Table[16], 4.7L);
    EXPECT_EQ(E96Table[68], 5.11L);
    EXPECT_TRUE(std::is_sorted(E24Table.begin(), E24Table.end()));
    EXPECT_TRUE(std::is_sorted(E96Table.begin(), E96Table.end()));
    // Just above the midpoint of 9.1 and 10 rounds up into the next decade.
    EXPECT_EQ(FixedText(RoundToSeries(9.56L, kE24Series), 2, "."), "10.00");
    EXPECT_EQ(FixedText(RoundToSeries(9.54L, kE24Series), 2, "."), "9.10");
}

TEST(RoundToSeries, SeriesChoiceTakesEffectAtTheNextCall) {
    EXPECT_EQ(FixedText(RoundToSeries(4.4L, kE24Series), 2, "."), "4.30");
    EXPECT_EQ(FixedText(RoundToSeries(4.4L, kE96Series), 2, "."), "4.42");
    EXPECT_EQ(FixedText(RoundToSeries(4.4L, kE24Series), 2, "."), "4.30");
}

} // namespace
} // namespace stepatt
