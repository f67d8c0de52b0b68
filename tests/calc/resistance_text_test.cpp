// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of resistances, for the report tool's options and the designer's load.
#include "calc/resistance_text.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace stepatt {
namespace {

struct ResistanceCase {
    const char* text;
    long double ohms; // 0: refused with `message`
    const char* message;
    const char* mark = ".";

    // A failing row is named by its input, not by its bytes.
    friend void PrintTo(const ResistanceCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ResistanceText : public ::testing::TestWithParam<ResistanceCase> {};

TEST_P(ResistanceText, ReadsOhmsOrSaysWhatIsWrong) {
    const ResistanceCase& c = GetParam();
    const ResistanceReading read = readResistance(c.text, c.mark);
    if (c.ohms != 0) {
        EXPECT_EQ(read.ohms, c.ohms);
        EXPECT_EQ(read.problem, "");
        return;
    }
    EXPECT_FALSE(read.ohms);
    EXPECT_EQ(read.problem, c.message);
}

std::string notAResistance(const char* text) {
    return std::string("'") + text +
           "' is not a resistance: give ohms as a number, or with k or M (470, 2.2k, 4k7, 1M)";
}

// The values are the extended values nearest to the decimal ones, as a decimal literal gives.
INSTANTIATE_TEST_SUITE_P(
    Texts, ResistanceText,
    ::testing::Values(ResistanceCase{"470", 470.0L, ""}, ResistanceCase{"0.47", 0.47L, ""},
                      ResistanceCase{"1e3", 1000.0L, ""}, ResistanceCase{"2.2k", 2200.0L, ""},
                      ResistanceCase{"47k", 47000.0L, ""}, ResistanceCase{"47K", 47000.0L, ""},
                      ResistanceCase{"4k7", 4700.0L, ""}, ResistanceCase{"4k75", 4750.0L, ""},
                      ResistanceCase{"1M", 1000000.0L, ""}, ResistanceCase{"1M5", 1500000.0L, ""},
                      ResistanceCase{"0.1k", 100.0L, ""}, ResistanceCase{"100k", 100000.0L, ""},
                      // Up to the designer's limit, 1 GΩ, with its own multiplier.
                      ResistanceCase{"1G", 1e9L, ""}, ResistanceCase{"2G2", 2.2e9L, ""},
                      // As parts lists and the designer's field write them.
                      ResistanceCase{"47 k", 47000.0L, ""}, ResistanceCase{"2.2 M", 2.2e6L, ""},
                      ResistanceCase{"470 Ω", 470.0L, ""}, ResistanceCase{"47kOhm", 47000.0L, ""},
                      ResistanceCase{"47 kohm", 47000.0L, ""}, ResistanceCase{"+470", 470.0L, ""},
                      // IEC 60062's code: R, K, M and G as the decimal mark.
                      ResistanceCase{"4K7", 4700.0L, ""}, ResistanceCase{"49R9", 49.9L, ""},
                      ResistanceCase{"0R1", 0.1L, ""}, ResistanceCase{"1M2", 1.2e6L, ""},
                      ResistanceCase{"47R", 47.0L, ""}, ResistanceCase{"R47", 0.47L, ""},
                      ResistanceCase{"4R7 Ω", 4.7L, ""}, ResistanceCase{"4,7R", 4.7L, "", ","},
                      ResistanceCase{"4,7k", 4700.0L, "", ","},
                      ResistanceCase{"4.7k", 4700.0L, "", ","},
                      ResistanceCase{"", 0, "the resistance is empty"},
                      ResistanceCase{
                          "k", 0,
                          "'k' is not a resistance: give ohms as a number, or with k or M "
                          "(470, 2.2k, 4k7, 1M)"},
                      // "m" is milli, which no load is: refused, not read as M or left out.
                      ResistanceCase{"1m", 0,
                                     "'1m' is not a resistance: m would be milliohms; a megohm "
                                     "is M (1M)"},
                      ResistanceCase{"4m7", 0,
                                     "'4m7' is not a resistance: m would be milliohms; a megohm "
                                     "is M (1M)"}));

// The bad texts, each refused with the same message naming it.
class BadResistanceText : public ::testing::TestWithParam<const char*> {};

TEST_P(BadResistanceText, IsRefusedByName) {
    const ResistanceReading read = readResistance(GetParam());
    EXPECT_FALSE(read.ohms);
    EXPECT_EQ(read.problem, notAResistance(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Texts, BadResistanceText,
                         ::testing::Values("x", "47k ", " 47k", "47  k", "4 7k", "4k7k", "4.7k5",
                                           "kk", "k7", ".5k", "-47k", "1,5k", "R", "4R7R", "4R7k",
                                           "R-4", "4r7", "4.7R5", "1e5000", "4..7", "1M5M", "0x10",
                                           "1e3k", "inf", "nan", "47 kΩ x", "Ω"));

TEST(ResistanceText, ZeroAndNegativeValuesAreLeftToTheCaller) {
    EXPECT_EQ(readResistance("0").ohms, 0.0L);
    EXPECT_EQ(readResistance("-47").ohms, -47.0L);
}

} // namespace
} // namespace stepatt
