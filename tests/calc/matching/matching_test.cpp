// SPDX-License-Identifier: GPL-3.0-or-later
// The matching of a measured batch: a case worked by hand where the sorted pairing is beaten,
// the spares, the parts set aside, the lists it refuses, a mute, and a design of the README
// matched from a batch of 1 % parts against the Monte Carlo of random ones.
#include "calc/design/design_pipeline.h"
#include "calc/matching/matching.h"
#include "tests/calc/matching/matching_fixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <set>

namespace stepatt::matching {
namespace {

using test::measuredBatch;
using test::TestDesign;

// ADD_FAILURE records the failure without returning, which also works in a function with a result.
// The test then goes on with an empty Matching, so checks after a refusal may fail in turn; the
// message recorded here is the cause.
Matching matchingOf(const MatchingOrError& result) {
    if (const auto* error = std::get_if<MatchError>(&result)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<Matching>(result);
}

// The counterpart of matchingOf: a list that was matched against expectation is recorded as a
// failure, and the empty error returned lets the remaining cases of a table still run.
MatchError errorOf(const MatchingOrError& result) {
    if (!std::holds_alternative<MatchError>(result)) {
        ADD_FAILURE() << "matched";
        return {};
    }
    return std::get<MatchError>(result);
}

// A series chain of 1 kΩ under 2 kΩ, its tap 20 log10(3) dB below the input.
TestDesign oneThird() {
    // The second tap, about 9.54 dB down, leaves a third of 3 kΩ below it, which gives two parts:
    // part 0 of 1 kΩ (R1) and part 1 of 2 kΩ (R2). The tests below rely on this order when they
    // write assignments as plain indexes.
    return {.kind = &network::seriesChainKind(),
            .taps = {0, 20 * std::log10(3.0L)},
            .impedanceOhm = 3000};
}

// The tap's level is 20 log10(R1 / (R1 + R2)): what matters is that both parts of a channel
// stray alike. Sorted pairing takes the parts nearest 1 kΩ (1000 and 1001) and 2 kΩ (2000 and
// 2010) and gives the channels 1000/3000 and 1001/3011, 20 log10(3011/3003) = 0.0231 dB apart;
// 1000 with 2000 and 1010 with 2020 are both exactly a third.
TEST(Matching, BeatsTheSortedPairingWhereAnErrorCancelsInTheNextPart) {
    const TestDesign design = oneThird();
    const std::unique_ptr<network::Network> network = design.design();
    // Indexes 0 to 2 are the 1 kΩ candidates and 3 to 5 the 2 kΩ ones. The assignments below name
    // these indexes, not the line numbers.
    const std::vector<MeasuredPart> list = {{1000, 1000, "a", 1}, {1000, 1001, "b", 2},
                                            {1000, 1010, "c", 3}, {2000, 2000, "d", 4},
                                            {2000, 2010, "e", 5}, {2000, 2020, "f", 6}};
    const MatchSettings settings{2, 0.01L, "."};
    const Matching sorted =
        matchingOf(sortedPairing(*network, design.surroundings(), list, settings));
    EXPECT_NEAR(sorted.score.worstMismatchDb, 20 * std::log10(3011.0L / 3003.0L), 1e-15L);
    // Channel after channel, each with its parts in the network's order: 0 and 3 are the first
    // channel (1000 and 2000), 1 and 4 the second (1001 and 2010).
    EXPECT_EQ(sorted.assignment.measured, (std::vector<std::size_t>{0, 3, 1, 4}));

    const Matching matched =
        matchingOf(matchParts(*network, design.surroundings(), list, settings));
    // Exactly zero rather than nearly: 1000/3000 and 1010/3030 are the same ratio.
    EXPECT_EQ(matched.score.worstMismatchDb, 0);
    EXPECT_EQ(matched.sortedScore, sorted.score);
    // Exchanging the channels changes neither the mismatch nor the deviation, so both orders are
    // accepted.
    const std::set<std::vector<std::size_t>> either = {{0, 3, 2, 5}, {2, 5, 0, 3}};
    EXPECT_TRUE(either.contains(matched.assignment.measured));
    // The parts left over are 1001 and 2010, the very ones the sorted pairing had chosen for its
    // second channel.
    EXPECT_EQ(matched.spares, (std::vector<std::size_t>{1, 4}));
    EXPECT_TRUE(matched.outOfTolerance.empty());
}

TEST(Matching, SetsAsidePartsFurtherThanTheToleranceFromTheirValue) {
    const TestDesign design = oneThird();
    const std::unique_ptr<network::Network> network = design.design();
    // At 1 % a 1 kΩ part may stray by 10 Ω and a 2 kΩ part by 20 Ω. So 1100 and 1979 (21 Ω off)
    // are set aside, while 2020 lies exactly on the bound and is kept. That leaves two of each
    // value, just enough for two channels.
    const std::vector<MeasuredPart> list = {{1000, 1000, "", 1}, {1000, 1100, "", 2},
                                            {1000, 1009, "", 3}, {2000, 1979, "", 4},
                                            {2000, 2019, "", 5}, {2000, 2020, "", 6}};
    const Matching matched =
        matchingOf(matchParts(*network, design.surroundings(), list, {2, 0.01L, "."}));
    EXPECT_EQ(matched.outOfTolerance, (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(matched.spares, std::vector<std::size_t>{});
    // Without a tolerance every part is used as measured.
    const Matching all = matchingOf(matchParts(*network, design.surroundings(), list, {}));
    // Six parts for four slots leave two spares. Which two depends on the search, so only their
    // number is checked.
    EXPECT_TRUE(all.outOfTolerance.empty());
    EXPECT_EQ(all.spares.size(), 2u);
}

TEST(Matching, TooFewPartsNameEachValueAndHowManyMore) {
    const TestDesign design = oneThird();
    const std::unique_ptr<network::Network> network = design.design();
    // Four channels need four of each value. Of 1 kΩ there are two; of 2 kΩ only one counts, since
    // 2300 is far outside the 20 Ω allowed and is reported as set aside.
    const std::vector<MeasuredPart> list = {
        {1000, 1000, "", 1}, {2000, 2000, "", 2}, {2000, 2300, "", 3}, {1000, 1001, "", 4}};
    const MatchError error =
        errorOf(matchParts(*network, design.surroundings(), list, {4, 0.01L, ","}));
    EXPECT_EQ(error.message,
              "too few parts, no assignment made: 1 kΩ needs 2 more (4 for 4 channels, 2 measured "
              "within the tolerance); 2 kΩ needs 3 more (4 for 4 channels, 1 measured within the "
              "tolerance, 1 set aside)");
    // The values as the design has them, in its decade arithmetic.
    ASSERT_EQ(error.shortages.size(), 2u);
    // In order: the value, the parts needed, those measured within the tolerance and those set
    // aside. The number still missing is the second less the third: 4 - 2 = 2 and 4 - 1 = 3, as in
    // the message.
    const Shortage expected[] = {{1000, 4, 2, 0}, {2000, 4, 1, 1}};
    for (std::size_t i = 0; i < 2; ++i) {
        // A copy, so that once the value has been compared with a margin it can be replaced by the
        // exact one; the whole structure can then be compared with ==.
        Shortage shortage = error.shortages[i];
        EXPECT_NEAR(shortage.nominalOhm, expected[i].nominalOhm, 1e-12L);
        shortage.nominalOhm = expected[i].nominalOhm;
        EXPECT_EQ(shortage, expected[i]);
    }
    // A shortage belongs to no single line of the list, and 0 stands for that.
    EXPECT_EQ(error.line, 0);
}

TEST(Matching, RefusesWhatCannotBeMatched) {
    const TestDesign design = oneThird();
    const std::unique_ptr<network::Network> network = design.design();
    const std::vector<MeasuredPart> list = {
        {1000, 1000, "", 2}, {3300, 3300, "", 5}, {1500.5L, 1500, "", 7}};
    const struct {
        std::vector<MeasuredPart> list;
        int channels;
        std::optional<long double> tolerance;
        const char* mark;
        int line;
        const char* message;
    } cases[] = {
        // A part of a value the design does not use counts for no shortage.
        {list, 2, std::nullopt, ",", 0,
         "too few parts, no assignment made: 1 kΩ needs 1 more (2 for 2 channels, 1 measured); "
         "2 kΩ needs 2 more (2 for 2 channels, 0 measured)"},
        {{}, 2, std::nullopt, ".", 0, "no measured parts: the list is empty"},
        {{list[0]}, 1, std::nullopt, ".", 0, "1 channels: from 2 to 4 can be matched"},
        {{list[0]}, 5, std::nullopt, ".", 0, "5 channels: from 2 to 4 can be matched"},
        {{list[0]}, 2, -0.01L, ".", 0, "the tolerance must be 0 or more"},
    };
    for (const auto& c : cases) {
        const MatchError error = errorOf(
            matchParts(*network, design.surroundings(), c.list, {c.channels, c.tolerance, c.mark}));
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.line, c.line) << c.message;
    }
}

// A builder's stock holds values this design does not use: they are spares, listed with the
// others by value, and set aside like any part when they stray beyond the tolerance.
TEST(Matching, PartsOfValuesTheDesignDoesNotUseAreSpares) {
    const TestDesign design = oneThird();
    const std::unique_ptr<network::Network> network = design.design();
    const std::vector<MeasuredPart> list = {
        {3300, 3301, "e", 1},          {1000, 1000, "a", 2},   {40.2L, 40.1L, "f", 3},
        {2000, 2000, "c", 4},          {1000, 1001, "b", 5},   {3300, 3500, "g", 6},
        {2000, 2010, "d", 7},          {40.2L, 40.2L, "h", 8}, {1000, 1003, "i", 9},
        {3300.000001L, 3302, "j", 10}, {150, 170, "k", 11}};
    const MatchSettings settings{2, 0.01L, "."};
    const Matching matched =
        matchingOf(matchParts(*network, design.surroundings(), list, settings));
    EXPECT_EQ(matched.spares, (std::vector<std::size_t>{2, 7, 4, 0, 9}));
    // A value whose only part is set aside leaves nothing to spare.
    EXPECT_EQ(matched.outOfTolerance, (std::vector<std::size_t>{5, 10}));
    for (const std::size_t index : matched.assignment.measured) {
        EXPECT_TRUE(list[index].nominalOhm == 1000 || list[index].nominalOhm == 2000);
    }
    const std::vector<PartStanding> standings = partStandings(*network, list, 0.01L);
    EXPECT_EQ(standings[0], PartStanding::NotInDesign);
    EXPECT_EQ(standings[2], PartStanding::NotInDesign);
    EXPECT_EQ(standings[1], PartStanding::Usable);
    // Evaluated again from the assignment, the spares are the same.
    const Matching again = matchingOf(
        evaluateAssignment(*network, design.surroundings(), list, matched.assignment, settings));
    EXPECT_EQ(again.spares, matched.spares);
}

TEST(Matching, AMuteHasNoMismatchAndCountsForNothing) {
    // The mute adds a position in front of the three taps, which makes the four positions expected
    // below, with the mute at index 0.
    const TestDesign design{
        .kind = network::findKind("ladder"), .taps = {0, 6, 12}, .loadOhm = 47000.0L, .mute = true};
    const std::unique_ptr<network::Network> network = design.design();
    ASSERT_TRUE(network->complete());
    const std::vector<MeasuredPart> list = measuredBatch(*network, 4, 0.01L, 3);
    const Matching matched = matchingOf(matchParts(*network, design.surroundings(), list, {}));
    ASSERT_EQ(matched.positions.size(), 4u);
    // Every channel is at an infinite level when muted, and the difference of two equal infinities
    // is NaN. If that position entered the score, the worst figures would not stay finite.
    EXPECT_TRUE(std::isnan(matched.positions[0].mismatchDb));
    EXPECT_TRUE(std::isinf(matched.positions[0].levelDb[0]));
    EXPECT_TRUE(std::isfinite(matched.score.worstMismatchDb));
    EXPECT_TRUE(std::isfinite(matched.score.worstDeviationDb));
}

TEST(Matching, PartsStandByTheirValueAndTolerance) {
    const TestDesign design = oneThird();
    const std::unique_ptr<network::Network> network = design.design();
    const std::vector<MeasuredPart> list = {
        {1000, 1009, "", 1}, {1000, 1011, "", 2}, {3300, 3300, "", 3}, {2000, 1990, "", 4}};
    // One standing for each entry, in the order of the list. 1009 is within the 10 Ω allowed at 1
    // kΩ and 1011 is not; 3300 matches no part of the design, whatever its measured value; 1990 is
    // within 20 Ω.
    EXPECT_EQ(partStandings(*network, list, 0.01L),
              (std::vector<PartStanding>{PartStanding::Usable, PartStanding::OutOfTolerance,
                                         PartStanding::NotInDesign, PartStanding::Usable}));
    // The same 1011 Ω part: with no tolerance given, distance from the nominal value no longer
    // rules it out.
    EXPECT_EQ(partStandings(*network, list, std::nullopt)[1], PartStanding::Usable);
}

// An assignment kept in a file comes back with the figures the matching gave it.
TEST(Matching, AnAssignmentMadeBeforeIsWorkedOutAgainAsMatched) {
    const TestDesign design = oneThird();
    const std::unique_ptr<network::Network> network = design.design();
    // The last part, 100 Ω from its value where 20 Ω is allowed, gives the parts set aside
    // something to hold, so that this list too is seen to be worked out again.
    const std::vector<MeasuredPart> list = {
        {1000, 1000, "a", 1}, {1000, 1001, "b", 2}, {1000, 1010, "c", 3}, {2000, 2000, "d", 4},
        {2000, 2010, "e", 5}, {2000, 2020, "f", 6}, {2000, 2100, "g", 7}};
    const MatchSettings settings{2, 0.01L, "."};
    const Matching matched =
        matchingOf(matchParts(*network, design.surroundings(), list, settings));
    // Only the assignment is taken from the first result. Score, sorted score, spares and levels
    // all have to be derived again from the list, which must be the same one, since an assignment
    // is nothing but indexes into it.
    const Matching again = matchingOf(
        evaluateAssignment(*network, design.surroundings(), list, matched.assignment, settings));
    EXPECT_EQ(again.assignment, matched.assignment);
    EXPECT_EQ(again.score, matched.score);
    EXPECT_EQ(again.sortedScore, matched.sortedScore);
    EXPECT_EQ(again.spares, matched.spares);
    EXPECT_EQ(again.outOfTolerance, (std::vector<std::size_t>{6}));
    // Stops the test before the loop could index past the shorter of the two.
    ASSERT_EQ(again.positions.size(), matched.positions.size());
    for (std::size_t p = 0; p < again.positions.size(); ++p) {
        EXPECT_EQ(again.positions[p].levelDb, matched.positions[p].levelDb);
    }
}

// The cases run from the shape of the assignment to the parts it names. The final check passes
// only the first two parts, both of 1 kΩ: the missing 2 kΩ parts are reported as a shortage,
// although the assignment also names indexes beyond that short list.
TEST(Matching, AnAssignmentThatDoesNotFitTheListIsRefused) {
    const TestDesign design = oneThird();
    const std::unique_ptr<network::Network> network = design.design();
    const std::vector<MeasuredPart> list = {{1000, 1000, "", 1},
                                            {1000, 1001, "", 2},
                                            {2000, 2000, "", 3},
                                            {2000, 2010, "", 4},
                                            {2000, 2100, "", 5}};
    const MatchSettings settings{2, 0.01L, "."};
    const std::string refused = "the assignment does not fit the list: ";
    // An index outside the list is named counting from one, so 9 becomes part 10, while the other
    // messages use the part's own line. Index 2 is a 2 kΩ part in the slot of R1, and index 4 has
    // the right value but, at 2100, lies outside the tolerance.
    const std::vector<std::pair<Assignment, std::string>> cases = {
        {{4, 2, {0, 2, 1, 3}}, "it is not one of 2 parts in 2 channels"},
        {{2, 2, {0, 2, 1}}, "it is not one of 2 parts in 2 channels"},
        {{2, 2, {0, 2, 1, 9}}, "it names part 10 of a list of 5"},
        {{2, 2, {0, 2, 0, 3}}, "line 1 is assigned twice"},
        {{2, 2, {2, 0, 1, 3}}, "line 3 is no usable part of 1 kΩ for R1"},
        {{2, 2, {0, 2, 1, 4}}, "line 5 is no usable part of 2 kΩ for R2"},
    };
    for (const auto& [assignment, message] : cases) {
        const MatchError error = errorOf(
            evaluateAssignment(*network, design.surroundings(), list, assignment, settings));
        EXPECT_EQ(error.message, refused + message);
    }
    // The list itself is judged first, as the matching judges it.
    EXPECT_EQ(errorOf(evaluateAssignment(*network, design.surroundings(), {list.data(), 2},
                                         {2, 2, {0, 2, 1, 3}}, settings))
                  .shortages.size(),
              1u);
}

// The README's design: 10 kΩ in 24 steps of 2 dB, E96, into 47 kΩ, with 1 % resistors.
TEST(Matching, ABatchOfOnePercentPartsMatchesFarCloserThanRandomParts) {
    design::Design readme;
    readme.totalKohm = 10;
    readme.law = design::EqualSteps{24, 2};
    readme.series = "E96";
    readme.loadOhm = 47000;
    readme.tolerancePercent = 1;
    const design::DesignInputs inputs(readme);
    design::WorkedDesign chain = design::workDesign(design::designRequest(readme, inputs));
    design::addMatching(chain, design::runMonteCarlo(chain, 1).taps);
    const long double random = *chain.analysis.summary.worstMatchDb;

    // Three parts bought for every one needed, for two channels.
    const std::vector<MeasuredPart> list = measuredBatch(*chain.network, 6, 0.01L, 2024);
    const Matching matched =
        matchingOf(matchParts(*chain.network, chain.surroundings, list, {2, 0.01L, "."}));
    std::cout << "worst channel mismatch: matched "
              << static_cast<double>(matched.score.worstMismatchDb) << " dB, sorted pairing "
              << static_cast<double>(matched.sortedScore.worstMismatchDb)
              << " dB, random parts (Monte Carlo, 95 %) " << static_cast<double>(random) << " dB\n";
    EXPECT_LT(matched.score.worstMismatchDb * 10, random);
    EXPECT_LT(matched.score.worstMismatchDb, matched.sortedScore.worstMismatchDb);
}

} // namespace
} // namespace stepatt::matching
