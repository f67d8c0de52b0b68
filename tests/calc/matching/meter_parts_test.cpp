// SPDX-License-Identifier: GPL-3.0-or-later
// Parts read from a multimeter: which of the design's values a reading is, the labels, and what
// is still needed.
#include "calc/matching/meter_parts.h"

#include <gtest/gtest.h>
#include <ostream>

namespace stepatt::matching {
namespace {

// E96 around 4.7 kΩ: 4.64 k, 4.75 k, 4.87 k; with parts of 1, 2 and 5 %.
const std::vector<long double> kDesign{4640, 4750, 4750, 4870, 100000};

// The tolerance is a fraction, 0.01 for 1 %. The order of candidates is part of what is checked.
struct Nominal {
    long double tolerance;
    long double measured;
    std::vector<long double> candidates;
};

class NominalOfReading : public ::testing::TestWithParam<Nominal> {};

// kDesign holds 4750 twice, yet it is expected once among the candidates: repeated values are
// merged.
TEST_P(NominalOfReading, IsEveryValueWithinTheToleranceNearestFirst) {
    EXPECT_EQ(nominalCandidates(kDesign, GetParam().tolerance, GetParam().measured),
              GetParam().candidates);
}

// The tolerance is taken of the nominal value and its edge is included: 4750 × 1.01 = 4797.5 is
// accepted and 4797.6 is not, though it would be within 1 % of the reading. At 2 %, 4700 is 50
// from 4750 and 60 from 4640, hence that order, while 4870 reaches down only to 4772.6. A
// tolerance of 0 leaves the exact value alone.
INSTANTIATE_TEST_SUITE_P(
    Design, NominalOfReading,
    ::testing::Values(Nominal{0.01L, 4752, {4750}}, Nominal{0.01L, 4797.5L, {4750}},
                      Nominal{0.01L, 4797.6L, {}}, Nominal{0.02L, 4700, {4750, 4640}},
                      Nominal{0.01L, 4300, {}}, Nominal{0.05L, 4800, {4750, 4870, 4640}},
                      Nominal{0.05L, 99000, {100000}}, Nominal{0, 4750, {4750}}));

struct Code {
    long double ohms;
    const char* code;
};

class ResistorCode : public ::testing::TestWithParam<Code> {};

TEST_P(ResistorCode, PutsTheMultiplierForThePoint) {
    EXPECT_EQ(resistorCode(GetParam().ohms), GetParam().code);
}

// 999.7 rounds to 1000 and must then move on to the next multiplier, giving 1k and not 1000R.
// Below 1 the leading zero stays, as in 0R1, and a whole number ends in its letter, as in 470R.
INSTANTIATE_TEST_SUITE_P(Iec60062, ResistorCode,
                         ::testing::Values(Code{4700, "4k7"}, Code{49.9L, "49R9"},
                                           Code{0.1L, "0R1"}, Code{100000, "100k"},
                                           Code{1.2e6L, "1M2"}, Code{470, "470R"}, Code{1e9L, "1G"},
                                           Code{4.99e3L, "4k99"}, Code{999.7L, "1k"}));

// The next number is one above the highest in use, so 1 and 7 give 8 and the gap between them is
// not filled. A label whose ending is no number, 4k7-x, is passed over. Each code and each prefix
// counts for itself, from 1.
TEST(MeterLabel, NumbersThePartsOfEachValueAndPrefix) {
    std::vector<MeasuredPart> parts;
    EXPECT_EQ(nextMeterLabel("", 4700, parts), "4k7-1");
    parts.push_back({4700, 4702, "4k7-1", 1});
    parts.push_back({4700, 4699, "4k7-7", 2});
    parts.push_back({4700, 4699, "4k7-x", 3});
    parts.push_back({4990, 4991, "4k99-4", 4});
    EXPECT_EQ(nextMeterLabel("", 4700, parts), "4k7-8");
    EXPECT_EQ(nextMeterLabel("", 4990, parts), "4k99-5");
    EXPECT_EQ(nextMeterLabel("Bag 2 ", 4700, parts), "Bag 2 4k7-1");
}

TEST(ValueNeeds, CountsUsablePartsAgainstEveryChannel) {
    const std::vector<MeasuredPart> parts{
        {4750, 4751, "", 1}, {4750, 4900, "", 2}, // one beyond 1 %
        {4870, 4871, "", 3}, {4870, 4869, "", 4}, {4870, 4870, "", 5}, {1000, 1000, "", 6}};
    // Two channels with 4750 twice in the design need 2 × 2 = 4. Of the two parts at hand 4900
    // lies above 4797.5, so 1 is usable. The 1000 Ω part belongs to no value of the design and
    // gets no entry.
    const std::vector<ValueNeed> needs = valueNeeds(kDesign, 2, parts, 0.01L);
    const std::vector<ValueNeed> expected{{4640, 2, 0}, {4750, 4, 1}, {4870, 2, 3}, {100000, 2, 0}};
    EXPECT_EQ(needs, expected);
    EXPECT_EQ(needs[1].stillNeeded(), 3);
    // Three parts for two places leave 0 still needed, not -1.
    EXPECT_EQ(needs[2].stillNeeded(), 0);
    // Without a tolerance no part is ruled out, so 4900 counts as well and there are 2; four
    // channels raise the need to 2 × 4 = 8.
    EXPECT_EQ(valueNeeds(kDesign, 4, parts, std::nullopt)[1], (ValueNeed{4750, 8, 2}));
}

} // namespace
} // namespace stepatt::matching
