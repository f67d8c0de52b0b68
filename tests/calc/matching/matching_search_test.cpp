// SPDX-License-Identifier: GPL-3.0-or-later
// The search of the matching: on random batches of every kind never worse than the sorted
// pairing it starts from, always an assignment that holds together, and on small cases the
// optimum that trying every assignment finds.
#include "calc/matching/matching.h"
#include "tests/calc/matching/matching_fixtures.h"
#include "tests/calc/network/network_fixtures.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace stepatt::matching {
namespace {

using test::channelValues;
using test::measuredBatch;
using test::scoreOfValues;
using test::TestDesign;

// The one tolerance of the checks here. expectSound works out the usable parts with it again, so a
// matching handed to expectSound must have been made with the same value in its settings, or the
// spares and the parts set aside would not agree.
constexpr long double kTolerance = 0.01L;

// Relative to `b`, the reference value: for 1 kΩ a difference of up to 1e-6 Ω still counts as the
// same. It absorbs rounding in computed standard values while keeping neighbouring values of a
// series apart.
bool sameValue(long double a, long double b) {
    return std::fabs(a - b) <= 1e-9L * std::fabs(b);
}

// The bound is inclusive and relative to the nominal value: at 1 %, a 1 kΩ part passes from 990 to
// 1010 Ω.
bool withinTolerance(const MeasuredPart& part, long double tolerance) {
    return std::fabs(part.measuredOhm - part.nominalOhm) <= tolerance * part.nominalOhm;
}

// Every slot holds a usable part of its value, no part twice; the spares are the usable parts
// left, the parts set aside those out of tolerance; the figures are the network's own.
void expectSound(const network::Network& network, const network::Surroundings& surroundings,
                 const std::vector<MeasuredPart>& list, const Matching& matching) {
    const Assignment& assignment = matching.assignment;
    // A wrong size would make the slots read below meaningless. The assertion leaves only this
    // helper, not the test that called it, and it compiles only because the helper returns void.
    ASSERT_EQ(assignment.measured.size(),
              static_cast<std::size_t>(assignment.channels) * network.parts().size());
    std::set<std::size_t> used;
    for (int c = 0; c < assignment.channels; ++c) {
        for (std::size_t part = 0; part < assignment.partCount; ++part) {
            // `at` throws on an index beyond the list, so a bad assignment fails the test instead
            // of reading past the end.
            const MeasuredPart& measured = list.at(assignment.at(c, part));
            EXPECT_TRUE(sameValue(measured.nominalOhm, network.parts()[part].standardOhm));
            EXPECT_TRUE(withinTolerance(measured, kTolerance));
            // `used` spans all channels, so a part shared by two channels is caught as well as one
            // repeated within a channel.
            EXPECT_TRUE(used.insert(assignment.at(c, part)).second) << "a part used twice";
        }
    }
    std::set<std::size_t> spares;
    std::set<std::size_t> setAside;
    // Tolerance is asked first, then use, so each index of the list falls into exactly one group:
    // set aside, assigned or spare.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!withinTolerance(list[i], kTolerance)) {
            setAside.insert(i);
        } else if (!used.contains(i)) {
            spares.insert(i);
        }
    }
    EXPECT_EQ(std::set(matching.spares.begin(), matching.spares.end()), spares);
    // The sets compared above hide order and repeats; the count makes a spare listed twice fail.
    EXPECT_EQ(matching.spares.size(), spares.size());
    EXPECT_EQ(std::set(matching.outOfTolerance.begin(), matching.outOfTolerance.end()), setAside);

    const std::vector<std::vector<long double>> values = channelValues(assignment, list);
    for (int c = 0; c < assignment.channels; ++c) {
        // The levels are worked out again from the measured values and compared exactly, so the
        // matching has to arrive at the very same numbers as the network. Infinite levels of a
        // muted position compare equal.
        const std::vector<Level> levels = network.levels(values[c], surroundings);
        for (std::size_t p = 0; p < network.positionCount(); ++p) {
            EXPECT_EQ(matching.positions[p].levelDb[c], levels[p].actualDb);
        }
    }
    // With four channels the mismatch is the largest difference of any two.
    for (const PositionMatch& position : matching.positions) {
        // Both orders of each pair are visited, so the signed difference is enough: levels of
        // -6.0, -6.1 and -6.3 dB give 0.3. It never falls below 0, since a level is also compared
        // with itself.
        long double largest = 0;
        for (const long double a : position.levelDb) {
            for (const long double b : position.levelDb) {
                largest = std::max(largest, a - b);
            }
        }
        // A position without output has a NaN mismatch, as infinity less infinity gives NaN, and
        // NaN equals nothing, not even itself.
        if (!std::isnan(position.mismatchDb)) {
            EXPECT_EQ(position.mismatchDb, largest);
        }
    }
    // scoreOfValues takes only the network and the measured values, so the score is checked
    // without relying on the matching's own figures.
    EXPECT_EQ(matching.score, scoreOfValues(network, surroundings, values));
}

// Designs of every kind with eight positions (the relay: three sections).
std::vector<TestDesign> propertyDesigns() {
    std::vector<TestDesign> designs;
    for (const network::Kind* kind : network::kinds()) {
        // Takes the defaults of TestDesign: 10 kΩ, E24, no load and an ideal source. The second
        // design changes all of these, so that load and source resistance enter the levels too.
        // Designated initializers must keep the order in which TestDesign declares its members.
        designs.push_back({.kind = kind, .dbText = "3", .steps = 7});
        designs.push_back({.kind = kind,
                           .dbText = "2.5",
                           .steps = 7,
                           .impedanceOhm = 4700,
                           .loadOhm = 100000.0L,
                           .sourceOhm = 600,
                           .series = &kE96Series});
    }
    return designs;
}

TEST(MatchingSearch, NeverWorseThanTheSortedPairingAndSound) {
    for (const TestDesign& design : propertyDesigns()) {
        const std::unique_ptr<network::Network> network = design.design();
        ASSERT_TRUE(network->complete()) << network->failure();
        for (const int channels : {2, 4}) {
            // One part more than needed is drawn for each part of the network, so even 1 leaves
            // the search a choice: two channels get three candidates.
            for (const int perNeeded : {1, 2, 3}) {
                for (const std::uint64_t seed : {11u, 12u}) {
                    SCOPED_TRACE(std::string(design.kind->name()) + " " + std::to_string(channels) +
                                 " channels, " + std::to_string(perNeeded) + " per part, seed " +
                                 std::to_string(seed));
                    // A little beyond the tolerance, so that some parts are set aside.
                    std::vector<MeasuredPart> list =
                        measuredBatch(*network, channels * perNeeded + 1, kTolerance * 1.1L, seed);
                    const MatchSettings settings{channels, kTolerance, "."};
                    const MatchingOrError sorted =
                        sortedPairing(*network, design.surroundings(), list, settings);
                    // Both calls get the same list and settings, otherwise their scores could not
                    // be compared.
                    const MatchingOrError matched =
                        matchParts(*network, design.surroundings(), list, settings);
                    // Drawn over 1.1 times the tolerance, about one part in eleven falls outside
                    // it. With three candidates for two channels, two set aside already leave a
                    // value short.
                    if (std::holds_alternative<MatchError>(matched)) {
                        // Setting parts aside left too few: both refuse alike.
                        EXPECT_FALSE(std::get<MatchError>(matched).shortages.empty());
                        // A shortage follows from the list and the tolerance, not from the search,
                        // so the sorted pairing has to refuse as well.
                        EXPECT_TRUE(std::holds_alternative<MatchError>(sorted));
                        continue;
                    }
                    const Matching& best = std::get<Matching>(matched);
                    // Throws, and so fails the test, if the sorted pairing refused a list that was
                    // matched.
                    const Matching& start = std::get<Matching>(sorted);
                    EXPECT_LE(best.score, start.score);
                    EXPECT_EQ(best.sortedScore, start.score);
                    expectSound(*network, design.surroundings(), list, best);
                    expectSound(*network, design.surroundings(), list, start);
                }
            }
        }
    }
}

// The best score of any assignment: every usable part of each value tried in every slot.
MatchScore exhaustiveBest(const network::Network& network,
                          const network::Surroundings& surroundings,
                          const std::vector<MeasuredPart>& list, int channels) {
    // Tolerance is not looked at here, so the caller must pass a list whose parts all lie within
    // it; otherwise the optimum could use a part that the matching has to set aside.
    const std::size_t parts = network.parts().size();
    std::vector<std::vector<long double>> values(static_cast<std::size_t>(channels),
                                                 std::vector<long double>(parts));
    std::vector<bool> used(list.size());
    std::optional<MatchScore> best;
    // A std::function, because the lambda calls itself. `used`, `values` and `best` are captured
    // by reference and shared by all depths of the recursion.
    const std::function<void(std::size_t)> fill = [&](std::size_t slot) {
        if (slot == values.size() * parts) {
            const MatchScore score = scoreOfValues(network, surroundings, values);
            best = best ? std::min(*best, score) : score;
            return;
        }
        // Slots run channel by channel: with three parts, slot 4 is channel 1, part 1.
        const std::size_t part = slot % parts;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!used[i] && sameValue(list[i].nominalOhm, network.parts()[part].standardOhm)) {
                used[i] = true;
                values[slot / parts][part] = list[i].measuredOhm;
                fill(slot + 1);
                // Frees the part for the other branches. `values` needs no undoing, since each
                // slot is written again before the next complete assignment is scored.
                used[i] = false;
            }
        }
    };
    fill(0);
    // Holds a score only if the list fills every slot at least once, so the list must have enough
    // parts of each value.
    return *best;
}

TEST(MatchingSearch, FindsTheOptimumOfSmallCases) {
    for (const network::test::SmallDesign& design : network::test::smallDesigns()) {
        const std::unique_ptr<network::Network> network = design.design();
        // Trying everything grows steeply with the number of parts: three candidates for two slots
        // already give six ways for a single value, multiplied for each further one.
        if (network->positionCount() != 3) {
            continue; // the relay's eight codes
        }
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(design.name + ", seed " + std::to_string(seed));
            // Three candidates for the two slots of each part.
            const std::vector<MeasuredPart> list = measuredBatch(*network, 3, kTolerance, seed);
            const MatchingOrError matched =
                matchParts(*network, design.surroundings(), list, {2, kTolerance, "."});
            ASSERT_TRUE(std::holds_alternative<Matching>(matched));
            // Scores are compared, not assignments: exchanging the two channels gives another
            // assignment with the same score.
            EXPECT_EQ(std::get<Matching>(matched).score,
                      exhaustiveBest(*network, design.surroundings(), list, 2));
        }
    }
}

// The list is drawn once and passed twice, so a difference could only come from the matching
// itself.
TEST(MatchingSearch, TheSameListGivesTheSameAssignment) {
    const TestDesign design{
        .kind = &network::seriesChainKind(), .dbText = "2", .steps = 23, .loadOhm = 47000.0L};
    const std::unique_ptr<network::Network> network = design.design();
    const std::vector<MeasuredPart> list = measuredBatch(*network, 6, kTolerance, 5);
    const MatchingOrError first = matchParts(*network, design.surroundings(), list, {});
    const MatchingOrError second = matchParts(*network, design.surroundings(), list, {});
    EXPECT_EQ(std::get<Matching>(first).assignment, std::get<Matching>(second).assignment);
}

} // namespace
} // namespace stepatt::matching
