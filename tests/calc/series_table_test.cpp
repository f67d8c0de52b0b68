// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/series_table.h"
#include "calc/text/number_text.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace stepatt {
namespace {

// The registry is compared by address as well as by size and name, so kStandardSeries must point
// at these very tables, in this order. The expected name comes from the count (3 gives "E3"),
// while the table holds one entry more, the closing 10.
TEST(SeriesTable, SevenSeriesOfTheirSizeEachClosedByTen) {
    const std::pair<const SeriesTable*, std::size_t> sizes[] = {
        {&kE3Series, 3},   {&kE6Series, 6},   {&kE12Series, 12},  {&kE24Series, 24},
        {&kE48Series, 48}, {&kE96Series, 96}, {&kE192Series, 192}};
    // Stops the test on a mismatch, since the loop below indexes kStandardSeries by the positions
    // of `sizes`.
    ASSERT_EQ(kStandardSeries.size(), std::size(sizes));
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        const auto& [series, count] = sizes[i];
        EXPECT_EQ(kStandardSeries[i], series);
        std::string name = "E";
        name += std::to_string(count);
        EXPECT_EQ(series->name, name);
        ASSERT_EQ(series->decade.size(), count + 1) << series->name;
        EXPECT_EQ(series->decade.front(), 1.0L) << series->name;
        EXPECT_EQ(series->decade.back(), 10.0L) << series->name;
        EXPECT_TRUE(std::is_sorted(series->decade.begin(), series->decade.end()));
        // is_sorted accepts equal neighbours, so this is what rules out a repeated entry; together
        // they demand a strictly rising table.
        EXPECT_EQ(std::adjacent_find(series->decade.begin(), series->decade.end()),
                  series->decade.end());
    }
    EXPECT_EQ(E24Table.size(), 25u);
    EXPECT_EQ(E96Table.size(), 97u);
}

// Two decimals are enough to write any entry, so reading that text back must give the same bits.
// Where long double is wider than double, an entry written 4.7 instead of 4.7L would still print
// as 4.70 but fail here.
TEST(SeriesTable, EveryEntryIsTheExtendedValueNearestItsFigure) {
    for (const SeriesTable* series : kStandardSeries) {
        for (const long double entry : series->decade) {
            const std::string figure = FixedText(entry, 2, ".");
            EXPECT_EQ(std::strtold(figure.c_str(), nullptr), entry)
                << figure << " in " << series->name;
        }
    }
}

TEST(SeriesTable, TheStandardsOwnValuesWhereTheyLeaveTheGeometricSeries) {
    // E24 is no subset of E96, E48 is every second E96 value, E192 has 9.20 (not 9.19).
    EXPECT_EQ(E24Table[11], 3.0L);
    EXPECT_EQ(E24Table[15], 4.3L);
    EXPECT_EQ(E12Table[11], 8.2L);
    EXPECT_EQ(std::count(E96Table.begin(), E96Table.end(), 4.3L), 0);
    for (std::size_t i = 0; i < 48; ++i) {
        EXPECT_EQ(E48Table[i], E96Table[2 * i]) << i;
    }
    // Indices 185 and 191 are odd, so the loop below, which visits only the even places of E192,
    // does not reach them.
    EXPECT_EQ(E192Table[185], 9.20L);
    EXPECT_EQ(E192Table[191], 9.88L);
    for (std::size_t i = 0; i < 96; ++i) {
        EXPECT_EQ(E96Table[i], E192Table[2 * i]) << i;
    }
}

// Only the letter case is forgiven. Spaces, leading zeros, a missing or doubled E and a mere
// beginning of a name ("E19" of "E192") all give nullptr, and a match gives the address of the
// shared table.
TEST(SeriesTable, FoundByNameInAnyLetterCase) {
    EXPECT_EQ(findSeries("E12"), &kE12Series);
    EXPECT_EQ(findSeries("e192"), &kE192Series);
    EXPECT_EQ(findSeries("E3"), &kE3Series);
    for (const char* unknown : {"", "E", "E7", "E24 ", " E24", "E0024", "24", "EE24", "E19"}) {
        EXPECT_EQ(findSeries(unknown), nullptr) << '"' << unknown << '"';
    }
}

} // namespace
} // namespace stepatt
