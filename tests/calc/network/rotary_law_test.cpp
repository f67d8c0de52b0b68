// SPDX-License-Identifier: GPL-3.0-or-later
// The positions of a rotary switch from a law: equal steps or a list of taps, deepest first, and
// the laws a switch cannot have.
#include "calc/input_error.h"
#include "calc/network/rotary_law.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace stepatt::network {
namespace {

TEST(RotaryLaw, EqualStepsGiveStepsPlusOnePositionsDeepestFirst) {
    EXPECT_EQ(rotaryLawDb(UniformLaw{3, "2"}, "."), (std::vector<long double>{6, 4, 2, 0}));
    EXPECT_EQ(rotaryLawDb(UniformLaw{1, "20"}, "."), (std::vector<long double>{20, 0}));
    // The step's text is read in the mark given: "1,5" is 1.5 dB where the mark is a comma.
    EXPECT_EQ(rotaryLawDb(UniformLaw{2, "1,5"}, ","), (std::vector<long double>{3, 1.5L, 0}));
}

TEST(RotaryLaw, ATapListGivesOnePositionPerTapDeepestFirst) {
    const std::vector<long double> taps{0, 3, 9, 40};
    EXPECT_EQ(rotaryLawDb(TapLaw{taps}, "."), (std::vector<long double>{40, 9, 3, 0}));
}

struct BadLaw {
    const char* what;
    int steps;
    const char* dbText;
    std::vector<long double> taps; // a tap list when not empty
    const char* message;
    friend void PrintTo(const BadLaw& c, std::ostream* os) { *os << c.what; }
};

class RefusedRotaryLaw : public ::testing::TestWithParam<BadLaw> {};

TEST_P(RefusedRotaryLaw, NamesWhatIsWrong) {
    const BadLaw& c = GetParam();
    const ChainLaw law =
        c.taps.empty() ? ChainLaw{UniformLaw{c.steps, c.dbText}} : ChainLaw{TapLaw{c.taps}};
    try {
        rotaryLawDb(law, ".");
        ADD_FAILURE() << "the law was taken";
    } catch (const InputError& error) {
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Laws, RefusedRotaryLaw,
    ::testing::Values(
        BadLaw{"no step", 0, "2", {}, "at least one step below its top, not 0"},
        BadLaw{"negative steps", -3, "2", {}, "at least one step below its top, not -3"},
        BadLaw{"a step of 0 dB", 3, "0", {}, "the step must be a number of dB above 0, not '0'"},
        BadLaw{"a negative step", 3, "-1", {}, "above 0, not '-1'"},
        BadLaw{"a step beyond any level", 2, "1e4932", {}, "above 0, not '1e4932'"},
        BadLaw{"a step that is no number", 3, "two", {}, "two"},
        BadLaw{"the top alone", 0, "", {0}, "at least one tap below its top"},
        BadLaw{"not from 0 dB", 0, "", {1, 2}, "must start at 0 dB"},
        BadLaw{"a tap above the next", 0, "", {0, 6, 3}, "is not above"}));

TEST(RotaryLaw, RatioOfDbIsTheVoltageRatio) {
    EXPECT_EQ(ratioOfDb(0), 1);
    EXPECT_NEAR(ratioOfDb(20), 0.1L, 1e-18L);
    EXPECT_NEAR(ratioOfDb(40), 0.01L, 1e-19L);
    EXPECT_NEAR(ratioOfDb(20 * std::log10(2.0L)), 0.5L, 1e-18L);
    EXPECT_NEAR(ratioOfDb(-20), 10, 1e-16L);
    EXPECT_EQ(ratioOfDb(std::numeric_limits<long double>::infinity()), 0);
}

} // namespace
} // namespace stepatt::network
