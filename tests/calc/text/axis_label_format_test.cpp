// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/axis_label_format.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace stepatt {
namespace {

// One row: the picture, the number, the text placed between digit groups and the label they must
// give. The decimal mark is no field, because this suite keeps it at a point.
struct LabelCase {
    const char* format;
    double value;
    // May be empty, which leaves the digits ungrouped, or longer than one byte, like the no-break
    // space row.
    const char* separator;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LabelCase; otherwise a failing row is shown as raw bytes.
void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << '"' << c.format << "\" of " << c.value << " with \"" << c.separator << '"';
}

class AxisLabelFormat : public ::testing::TestWithParam<LabelCase> {};

TEST_P(AxisLabelFormat, RendersThePicture) {
    const LabelCase& c = GetParam();
    EXPECT_EQ(formatAxisLabel(c.format, c.value, c.separator, "."), c.expected);
}

// Rounding comes before sign and grouping. 999.5 without decimals becomes 1000 and only then gains
// its separator, and -0.004 rounds to nothing at two decimals and so loses its minus. Halves go
// away from zero: 0.125 gives 0.13 and -0.125 gives -0.13. A # place drops a digit that is not
// needed and a 0 place keeps it, so 0.5 is ".5" under "#.##" while 5 is "05.0" under "00.0".
// Infinity and NaN ignore the picture.
INSTANTIATE_TEST_SUITE_P(
    Formats, AxisLabelFormat,
    ::testing::Values(
        // the left axis
        LabelCase{"0.###", 1000, ",", "1000"}, LabelCase{"0.###", 12.3456, ",", "12.346"},
        LabelCase{"0.###", 20000, ",", "20000"}, LabelCase{"0.###", 0.5, ",", "0.5"},
        LabelCase{"0.###", 0.0004, ",", "0"}, LabelCase{"0.###", 0.0005, ",", "0.001"},
        LabelCase{"0.###", -0.0004, ",", "0"}, LabelCase{"0.###", -2.25, ",", "-2.25"},
        LabelCase{"0.###", 0.9996, ",", "1"},
        // the right axis: "%" is a plain character
        LabelCase{"#0.##%", 2.5, ",", "2.5%"}, LabelCase{"#0.##%", -1, ",", "-1%"},
        LabelCase{"#0.##%", 0, ",", "0%"}, LabelCase{"#0.##%", -0.0, ",", "0%"},
        LabelCase{"#0.##%", 4, ",", "4%"}, LabelCase{"#0.##%", -3, ",", "-3%"},
        LabelCase{"#0.##%", 0.125, ",", "0.13%"}, LabelCase{"#0.##%", -0.125, ",", "-0.13%"},
        LabelCase{"#0.##%", 0.6000000000000001, ",", "0.6%"},
        LabelCase{"#0.##%", -0.004, ",", "0%"}, LabelCase{"#0.##%", 9.996, ",", "10%"},
        // the bottom axis
        LabelCase{"#,##0", 27, ",", "27"}, LabelCase{"#,##0", 1500, ",", "1,500"},
        LabelCase{"#,##0", 0, ",", "0"}, LabelCase{"#,##0", 999.5, ",", "1,000"},
        LabelCase{"#,##0", -1234567, ",", "-1,234,567"}, LabelCase{"#,##0", 100, ",", "100"},
        LabelCase{"#,##0", 1500, ".", "1.500"},
        LabelCase{"#,##0", 1500, "\xC2\xA0",
                  "1\xC2\xA0"
                  "500"},
        LabelCase{"#,##0", 1500, "", "1500"},
        // the top axis, the default format
        LabelCase{"#,##0.###", 1234.5678, ",", "1,234.568"},
        LabelCase{"#,##0.###", 0.5, ",", "0.5"}, LabelCase{"#,##0.###", 12, ",", "12"},
        LabelCase{"#,##0.###", -0.25, ",", "-0.25"},
        LabelCase{"#,##0.###", 1e21, ",", "1,000,000,000,000,000,000,000"},
        // pictures beyond the four in use
        LabelCase{"00.0", 5, ",", "05.0"}, LabelCase{"#.##", 0.5, ",", ".5"},
        LabelCase{"$#,##0", 1234, ",", "$1,234"}, LabelCase{"0 Ohm", 47, ",", "47 Ohm"},
        LabelCase{"0.##", std::numeric_limits<double>::infinity(), ",", "INF"},
        LabelCase{"0.##", -std::numeric_limits<double>::infinity(), ",", "-INF"},
        LabelCase{"0.##", std::nan(""), ",", "NAN"}));

// The comma and point in a picture only say where grouping and decimals go; the characters written
// come from the arguments, separator first, then mark. With the two swapped, 1234.5 under
// "#,##0.###" reads "1.234,5".
TEST(AxisLabelFormatMark, UsesTheDecimalMarkAndKeepsTheGroupingSeparator) {
    EXPECT_EQ(formatAxisLabel("0.###", 12.3456, ".", ","), "12,346");
    EXPECT_EQ(formatAxisLabel("#0.##%", 2.5, ".", ","), "2,5%");
    EXPECT_EQ(formatAxisLabel("#,##0.###", 1234.5, ".", ","), "1.234,5");
    // With no decimals left, the mark goes too: "1.234" here is one thousand two hundred
    // thirty-four, its point being the separator.
    EXPECT_EQ(formatAxisLabel("#,##0.###", 1234, ".", ","), "1.234");
    // a two-byte mark: middle dot
    EXPECT_EQ(formatAxisLabel("0.###", 1.5, ",", "\xC2\xB7"), "1\xC2\xB7"
                                                              "5");
}

} // namespace
} // namespace stepatt
