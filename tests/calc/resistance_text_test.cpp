// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/input_error.h"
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

    // A failing row is named by its input, not by its bytes.
    friend void PrintTo(const ResistanceCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ResistanceText : public ::testing::TestWithParam<ResistanceCase> {};

TEST_P(ResistanceText, ReadsOhmsOrSaysWhatIsWrong) {
    const ResistanceCase& c = GetParam();
    if (c.ohms != 0) {
        EXPECT_EQ(parseResistance(c.text), c.ohms);
        return;
    }
    try {
        parseResistance(c.text);
        ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), c.message);
    }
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
                      ResistanceCase{"", 0, "the resistance is empty"},
                      ResistanceCase{
                          "k", 0,
                          "'k' is not a resistance: give ohms as a number, or with k or M "
                          "(470, 2.2k, 4k7, 1M)"}));

// The bad texts, each refused with the same message naming it.
class BadResistanceText : public ::testing::TestWithParam<const char*> {};

TEST_P(BadResistanceText, IsRefusedByName) {
    try {
        parseResistance(GetParam());
        ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
        EXPECT_EQ(e.what(), notAResistance(GetParam()));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, BadResistanceText,
                         ::testing::Values("x", "47 k", "47k ", "4k7k", "4.7k5", "kk", "k7", ".5k",
                                           "-47k", "47kOhm", "4m7", "47R", "1,5k", "1e5000", "4..7",
                                           "1M5M", "0x10"));

TEST(ResistanceText, ZeroAndNegativeValuesAreLeftToTheCaller) {
    EXPECT_EQ(parseResistance("0"), 0.0L);
    EXPECT_EQ(parseResistance("-47"), -47.0L);
}

} // namespace
} // namespace stepatt
