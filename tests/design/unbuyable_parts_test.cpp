// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/unbuyable_parts.h"
#include "calc/network/series_chain.h"
#include "calc/series_rounding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace stepatt::design {
namespace {

// Checks which parts of a chain unbuyableParts flags, with what fault, and how it words the reason
// and the remedy. Each table case fills RecalcInputs, builds a SeriesChain from them, requires it
// to be complete, and then compares the findings and the text that unbuyableText makes of them.
// Two further tests cover a very long chain, whose list must be shortened, and values straight
// from RoundToSeries, which must not be flagged.
struct Case {
    const char* name;
    long double totalOhm;
    int steps;
    const char* dbText;
    const SeriesTable* series;
    std::optional<long double> loadOhm;
    // Empty in a case with a reason, as in "low load", leaves the positions unchecked; it does not
    // mean that no part is flagged.
    std::vector<int> positions; // of the parts that cannot be bought
    PartFault fault;            // of the first of them
    // Empty means that nothing may be found; otherwise it is the start of the expected reason, not
    // all of it.
    const char* reason;
};

// Each way a chain comes to ask for a part no shop sells, and a design that asks for none.
const Case kCases[] = {
    {"coarse series",
     100000,
     11,
     "1",
     &kE6Series,
     std::nullopt,
     {2},
     PartFault::NotPositive,
     "the series E6 is too coarse for these steps"},
    {"tiny total",
     1,
     3,
     "20",
     &kE3Series,
     std::nullopt,
     {1, 2, 3, 4},
     PartFault::BelowOneOhm,
     "the total is too small for a law this deep"},
    {"low load",
     100000,
     23,
     "0.5",
     &kE96Series,
     10.0L,
     {},
     PartFault::NotPositive,
     "the load is too low for this total"},
    {"no total",
     0,
     5,
     "2",
     &kE24Series,
     std::nullopt,
     {1, 2, 3, 4, 5, 6},
     PartFault::NotPositive,
     "the total is not positive"},
    {"buyable", 100000, 27, "2", &kE24Series, 47000.0L, {}, PartFault::NotPositive, ""},
};

class UnbuyableParts : public ::testing::TestWithParam<Case> {};

TEST_P(UnbuyableParts, NamesThePositionsWhyAndWhatWouldHelp) {
    const Case& c = GetParam();
    RecalcInputs inputs;
    inputs.totalOhm = c.totalOhm;
    inputs.law = UniformLaw{c.steps, c.dbText};
    inputs.series = c.series;
    inputs.loadOhm = c.loadOhm;
    const network::SeriesChain chain(inputs);
    ASSERT_TRUE(chain.complete()) << chain.failure();
    // Qualified because the fixture of the same name hides the type inside this test.
    const design::UnbuyableParts found = unbuyableParts(chain, *c.series, c.totalOhm, c.loadOhm);
    if (std::string(c.reason).empty()) {
        EXPECT_TRUE(found.empty()) << unbuyableText(found, ".");
        EXPECT_EQ(unbuyableText(found, "."), "");
        return;
    }
    // Must stop the test when nothing was found, since front() on an empty vector is undefined.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.parts.front().fault, c.fault);
    // rfind from position 0 is a prefix test: it gives 0 only if the reason starts with the
    // expected words.
    EXPECT_EQ(found.reason.rfind(c.reason, 0), 0u) << found.reason;
    EXPECT_FALSE(found.remedy.empty());
    if (!c.positions.empty()) {
        std::vector<int> positions;
        for (const UnbuyablePart& part : found.parts) {
            positions.push_back(part.position);
            // Positions count from 1 and the chain's parts from 0.
            EXPECT_EQ(part.standardOhm,
                      chain.parts()[static_cast<std::size_t>(part.position - 1)].standardOhm);
        }
        EXPECT_EQ(positions, c.positions);
    }
    const std::string text = unbuyableText(found, ".");
    EXPECT_NE(text.find("cannot be bought: " + found.reason), std::string::npos) << text;
    EXPECT_NE(text.find(found.remedy + " would help."), std::string::npos) << text;
}

// GoogleTest allows no blanks in the names of cases, so "low load" becomes low_load; the names
// must stay unique after that.
INSTANTIATE_TEST_SUITE_P(Chains, UnbuyableParts, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

TEST(UnbuyablePartsText, ALongListIsCountedAndTinyValuesKeepTheirExponent) {
    RecalcInputs inputs;
    inputs.totalOhm = 50000;
    // A step of 20 dB divides by ten, so after 998 of them the values are far below the smallest
    // double and only a long double still holds them.
    inputs.law = UniformLaw{998, "20"};
    inputs.series = &kE24Series;
    const network::SeriesChain chain(inputs);
    const design::UnbuyableParts found = unbuyableParts(chain, kE24Series, 50000, std::nullopt);
    const std::string text = unbuyableText(found, ",");
    // The bound shows that the list is cut: hundreds of positions named one by one would not fit
    // in it.
    EXPECT_LT(text.size(), 400u) << text;
    EXPECT_NE(text.find("and "), std::string::npos);
    EXPECT_NE(text.find(" more cannot be bought"), std::string::npos) << text;
    EXPECT_NE(text.find("e-"), std::string::npos) << text;
}

// Every value the rounding gives is one of its series, in any decade, and so is not flagged.
TEST(UnbuyablePartsSeries, EveryRoundedValueIsInItsSeries) {
    std::mt19937_64 random(7);
    // Drawing the exponent spreads the values evenly over the decades from 1 Ω to 1 GΩ; starting
    // at 0 keeps them out of reach of the below-one-ohm fault.
    std::uniform_real_distribution<long double> exponent(0, 9);
    for (const SeriesTable* series : kStandardSeries) {
        for (int i = 0; i < 2000; ++i) {
            const long double value = RoundToSeries(std::pow(10.0L, exponent(random)), *series);
            network::Part part{"R1", network::Arm::Shunt, 1, value, value, 0};
            RecalcInputs inputs;
            inputs.totalOhm = value;
            // With no steps there is a single position, so the total, already a series value, is
            // itself the part under test.
            inputs.law = UniformLaw{0, "0"};
            inputs.series = series;
            const network::SeriesChain chain(inputs);
            ASSERT_TRUE(unbuyableParts(chain, *series, value, std::nullopt).empty())
                << series->name << " " << static_cast<double>(value);
        }
    }
}

} // namespace
} // namespace stepatt::design
