// SPDX-License-Identifier: GPL-3.0-or-later
// What the table of a relay's codes shows: the masks as the relays see them, the step from the
// code before, and the summary of the errors and steps.
#include "calc/design/relay_codes.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace stepatt::design {
namespace {

// Checks how a relay's codes are shown as binary and hexadecimal masks, and how their levels
// become steps and a summary. codesAt builds the codes, codeSteps takes the differences between
// neighbours, and relaySummary needs both the codes and the steps made from them. The masks are
// checked on their own, from a code and its number of sections.
struct MaskCase {
    std::size_t code;
    int sections;
    std::string binary;
    std::string hex;
};

class RelayMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(RelayMask, HasABitASectionTheHighestFirst) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(binaryMask(c.code, c.sections), c.binary);
    EXPECT_EQ(hexMask(c.code, c.sections), c.hex);
}

// The binary text is padded to the number of sections: 0x13 is 16 + 2 + 1, five bits, and shows as
// 00010011 for eight.
INSTANTIATE_TEST_SUITE_P(Codes, RelayMask,
                         ::testing::Values(MaskCase{0x13, 8, "00010011", "0x13"},
                                           MaskCase{0, 1, "0", "0x0"}, MaskCase{1, 1, "1", "0x1"},
                                           MaskCase{5, 3, "101", "0x5"},
                                           MaskCase{0x1f, 5, "11111", "0x1f"},
                                           MaskCase{0x3ff, 10, "1111111111", "0x3ff"},
                                           MaskCase{0x200, 10, "1000000000", "0x200"}));

// Codes at the levels given, each off its target by its deviation.
std::vector<network::PositionFigures> codesAt(const std::vector<long double>& levelDb,
                                              const std::vector<long double>& deviationDb) {
    // The number of levels sets the number of codes, so deviationDb must have at least as many
    // entries.
    std::vector<network::PositionFigures> codes(levelDb.size());
    for (std::size_t code = 0; code < codes.size(); ++code) {
        codes[code].level.actualDb = levelDb[code];
        codes[code].deviationDb = deviationDb[code];
    }
    return codes;
}

// Codes at 0, -6, -5 (a rise) and -12 dB.
TEST(RelayCodes, EachCodesStepIsFromTheCodeBeforeAndARiseIsFlagged) {
    // A step is the level less the one before: -5 - (-6) = 1, a rise, then -12 - (-5) = -7. The
    // first code has no step and counts as monotonic. Deviations play no part.
    const CodeSteps steps = codeSteps(codesAt({0, -6, -5, -12}, {0.1L, -0.3L, 0.2L, 0.05L}));
    ASSERT_EQ(steps.stepDb.size(), 4u);
    EXPECT_FALSE(steps.stepDb[0]);
    EXPECT_EQ(*steps.stepDb[1], -6);
    EXPECT_EQ(*steps.stepDb[2], 1);
    EXPECT_EQ(*steps.stepDb[3], -7);
    EXPECT_EQ(steps.monotonic, (std::vector<bool>{true, true, false, true}));
}

TEST(RelayCodes, TheSummaryNamesTheWorstCodeTheStepsRangeAndTheRises) {
    const std::vector<network::PositionFigures> codes =
        codesAt({0, -6, -5, -12}, {0.1L, -0.3L, 0.2L, 0.05L});
    const RelaySummary summary = relaySummary(codes, codeSteps(codes));
    // The worst error is judged by size and given without its sign: -0.3 at code 1 outweighs 0.2
    // at code 2.
    EXPECT_EQ(summary.worstErrorDb, 0.3L);
    EXPECT_EQ(summary.worstCode, 1u);
    EXPECT_EQ(summary.smallestStepDb, -1); // the rise, as a step of -1 dB in size
    EXPECT_EQ(summary.largestStepDb, 7);
    EXPECT_EQ(summary.nonMonotonic, (std::vector<std::size_t>{2}));

    const std::vector<network::PositionFigures> falling = codesAt({0, -1, -2.5L}, {0, 0, 0});
    const RelaySummary even = relaySummary(falling, codeSteps(falling));
    EXPECT_EQ(even.worstErrorDb, 0);
    // With no error anywhere, the first code is named.
    EXPECT_EQ(even.worstCode, 0u);
    EXPECT_EQ(even.smallestStepDb, 1);
    EXPECT_EQ(even.largestStepDb, 1.5L);
    EXPECT_TRUE(even.nonMonotonic.empty());
}

TEST(RelayCodes, OneCodeHasNoSteps) {
    const std::vector<network::PositionFigures> one = codesAt({0}, {-0.2L});
    const RelaySummary summary = relaySummary(one, codeSteps(one));
    // With no steps to compare, both ends of the range are 0, while the error is still summarised.
    EXPECT_EQ(summary.smallestStepDb, 0);
    EXPECT_EQ(summary.largestStepDb, 0);
    EXPECT_EQ(summary.worstErrorDb, 0.2L);
}

} // namespace
} // namespace stepatt::design
