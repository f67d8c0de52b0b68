// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/compiled_pattern.h"

#include <array>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace stepatt {
namespace {

// The values as two callers hold them: in one array, and each in a place of its own.
struct Filled {
    // Filled through the overload that takes the values as one contiguous run.
    std::string sideBySide;
    // Filled through the overload that takes one pointer per value.
    std::string inPlace;
};

// Fills the same compiled pattern through both overloads, so a difference between the two texts
// can only come from how the values are reached. Each value sits behind a NaN in its own pair:
// code that stepped on from the first pointer instead of following the next one would print a NaN.
Filled fillBothWays(const std::string& pattern, const std::vector<long double>& values,
                    std::string_view mark) {
    const CompiledPattern compiled(pattern);
    std::vector<std::array<long double, 2>> ownPlaces; // apart, and not in order
    for (const long double value : values) {
        ownPlaces.push_back({std::numeric_limits<long double>::quiet_NaN(), value});
    }
    // Collected in a second loop because push_back may move ownPlaces, which would leave pointers
    // taken during the first loop dangling.
    std::vector<const long double*> pointers;
    for (const auto& place : ownPlaces) {
        pointers.push_back(&place[1]);
    }
    Filled filled{"kept ", "kept "}; // appended to, not replaced
    compiled.appendTo(filled.sideBySide, values, mark);
    compiled.appendTo(filled.inPlace, std::span<const long double* const>(pointers), mark);
    return filled;
}

struct FillCase {
    // Becomes the test's name suffix, so it must be unique in the suite and made of letters and
    // digits.
    const char* name;
    std::string pattern;
    std::vector<long double> values;
    std::string mark;
    std::string text;
};

class ValuesInPlace : public ::testing::TestWithParam<FillCase> {};

// Each text is held to the expected one, not merely to the other, so a mistake shared by both
// overloads fails as well.
TEST_P(ValuesInPlace, FillAsValuesSideBySide) {
    const FillCase& c = GetParam();
    const Filled filled = fillBothWays(c.pattern, c.values, c.mark);
    EXPECT_EQ(filled.sideBySide, "kept " + c.text);
    EXPECT_EQ(filled.inPlace, "kept " + c.text);
}

const std::string kWide(600, '-'); // past the line buffer: the pattern is filled piece by piece

// A field without a precision gets two decimals: "%10f" turns 199.526 into 199.53 padded to ten.
// Width counts characters, not bytes, so "2·3" in a field of six gets three spaces although the
// dot takes two bytes. 1e18 leaves fixed notation and reads 1E18, and a field with no value left
// stays in the text as written.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ValuesInPlace,
    ::testing::Values(FillCase{"ResistorLine",
                               "%10f;  E24: %10F, %6.2f%%;  %6.1fdB",
                               {199.526L, 200.0L, 0.2374L, -54.0L},
                               ".",
                               "    199.53;  E24:     200.00,   0.24%;   -54.0dB"},
                      FillCase{"CommaMark", "%8.3f|%f", {-1.0005L, 1e18L}, ",", "  -1,001|1E18"},
                      FillCase{"MultiByteMark", "%6.1f", {2.25L}, "\u00B7", "   2\u00B73"},
                      FillCase{
                          "FewerValuesThanFields", "%6.2f and %f", {1.0L}, ".", "  1.00 and %f"},
                      FillCase{"PastTheLineBuffer",
                               kWide + "%6.2f" + kWide + "%.1f",
                               {3.14159L, -0.05L},
                               ".",
                               kWide + "  3.14" + kWide + "-0.1"}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

// The mark has to be refused before anything is written, so the caller's string is unchanged after
// the throw.
TEST(ValuesInPlace, AMarkLongerThanOneCharacterIsRefused) {
    const long double value = 1.0L;
    const std::array<const long double*, 1> pointers = {&value};
    std::string out = "kept";
    EXPECT_THROW(CompiledPattern("%f").appendTo(out, pointers, "12345"), std::invalid_argument);
    EXPECT_EQ(out, "kept");
}

} // namespace
} // namespace stepatt
