// SPDX-License-Identifier: GPL-3.0-or-later
// The search of the matching: on random batches of designs of every kind never worse than any
// pairing it could start from, always an assignment that holds together, and on small cases
// the optimum that trying every assignment finds; the starting pairings as they are defined.
#include "calc/matching/matching.h"
#include "tests/calc/matching/matching_fixtures.h"
#include "tests/calc/network/network_fixtures.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <set>

namespace stepatt::matching {
namespace {

using test::channelValues;
using test::measuredBatch;
using test::scoreOfValues;
using test::TestDesign;

// A fraction, not a percentage: 0.01 accepts a 1000 ohm part that measures from 990 to 1010 ohms,
// both ends included.
constexpr long double kTolerance = 0.01L;

// The comparison is relative to `b`, so nominal values that differ only by rounding still count as
// one value: around 1000 ohms the allowed difference is 0.000001 ohm. If `b` is zero, only an
// exact zero matches.
bool sameValue(long double a, long double b) {
    return std::fabs(a - b) <= 1e-9L * std::fabs(b);
}

bool withinTolerance(const MeasuredPart& part, long double tolerance) {
    return std::fabs(part.measuredOhm - part.nominalOhm) <= tolerance * part.nominalOhm;
}

// Every slot holds a usable part of its value, no part twice; the spares are the usable parts
// left, the parts set aside those out of tolerance; the figures are the network's own.
void expectSound(const network::Network& network, const network::Surroundings& surroundings,
                 const std::vector<MeasuredPart>& list, const Matching& matching) {
    const Assignment& assignment = matching.assignment;
    // The loops below index by channel and part, so a wrong size has to stop here. ASSERT only
    // returns from this helper, and the calling test goes on with its next case.
    ASSERT_EQ(assignment.measured.size(),
              static_cast<std::size_t>(assignment.channels) * network.parts().size());
    // Shared by all channels, because a physical part can sit in only one of them. `insert`
    // reports false in `second` when the index is already there.
    std::set<std::size_t> used;
    for (int c = 0; c < assignment.channels; ++c) {
        for (std::size_t part = 0; part < assignment.partCount; ++part) {
            // `at` throws on an index beyond the list, so a bad assignment fails the test instead
            // of reading outside the vector.
            const MeasuredPart& measured = list.at(assignment.at(c, part));
            EXPECT_TRUE(sameValue(measured.nominalOhm, network.parts()[part].standardOhm));
            EXPECT_TRUE(withinTolerance(measured, kTolerance));
            EXPECT_TRUE(used.insert(assignment.at(c, part)).second) << "a part used twice";
        }
    }
    std::set<std::size_t> spares;
    std::set<std::size_t> setAside;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Tolerance is decided before use, so each list entry falls into exactly one group: set
        // aside, spare, or used. The expected groups come from the list and the assignment alone,
        // not from what the matching reports.
        if (!withinTolerance(list[i], kTolerance)) {
            setAside.insert(i);
        } else if (!used.contains(i)) {
            spares.insert(i);
        }
    }
    // Comparing as sets ignores the order in which the spares are reported. The size check that
    // follows catches a spare listed twice, which the set would swallow.
    EXPECT_EQ(std::set(matching.spares.begin(), matching.spares.end()), spares);
    EXPECT_EQ(matching.spares.size(), spares.size());
    EXPECT_EQ(std::set(matching.outOfTolerance.begin(), matching.outOfTolerance.end()), setAside);

    // The measured values are looked up again through the assignment, and the levels recomputed
    // from them. They are compared exactly, so a level left over from another assignment shows up
    // even when the difference is tiny.
    const std::vector<std::vector<long double>> values = channelValues(assignment, list);
    for (int c = 0; c < assignment.channels; ++c) {
        const std::vector<Level> levels = network.levels(values[c], surroundings);
        for (std::size_t p = 0; p < network.positionCount(); ++p) {
            EXPECT_EQ(matching.positions[p].levelDb[c], levels[p].actualDb);
        }
    }
    // With four channels the mismatch is the largest difference of any two.
    for (const PositionMatch& position : matching.positions) {
        // Both orders of a pair are visited, so no absolute value is needed, and a level paired
        // with itself gives 0. Levels of -20.00, -20.03, -19.98 and -20.01 dB give 0.05 dB.
        long double largest = 0;
        for (const long double a : position.levelDb) {
            for (const long double b : position.levelDb) {
                // Two levels of minus infinity differ by NaN. `std::max` returns its first
                // argument when the comparison with NaN is false, so `largest` keeps its value;
                // swapping the arguments would let the NaN in.
                largest = std::max(largest, a - b);
            }
        }
        // NaN compares unequal even to itself, so a position whose mismatch is undefined has to be
        // left out of the equality check.
        if (!std::isnan(position.mismatchDb)) {
            EXPECT_EQ(position.mismatchDb, largest);
        }
    }
    // The score must equal one computed from scratch, without any margin. A search that updates
    // its score step by step and drifts from the true figure fails here.
    EXPECT_EQ(matching.score, scoreOfValues(network, surroundings, values));
}

// Designs of every kind with eight positions (the relay: three sections).
std::vector<TestDesign> propertyDesigns() {
    std::vector<TestDesign> designs;
    // Each kind comes twice: once with only step and count given, once with load, source
    // resistance, impedance and series set as well, so that the surroundings also take part in the
    // score.
    for (const network::Kind* kind : network::kinds()) {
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

// Matches `list` and every starting pairing of it: the match is sound and never worse than any
// of them, which are sound too.
void expectNeverWorseThanAnyStart(const network::Network& network,
                                  const network::Surroundings& surroundings,
                                  const std::vector<MeasuredPart>& list, int channels) {
    const MatchSettings settings{channels, kTolerance, "."};
    // Matched once, outside the loop, since the result does not depend on the starting pairing it
    // is compared with.
    const MatchingOrError matched = matchParts(network, surroundings, list, settings);
    for (const StartingPairing pairing : kStartingPairings) {
        SCOPED_TRACE("starting pairing " + std::to_string(static_cast<int>(pairing)));
        const MatchingOrError started =
            startingPairing(network, surroundings, list, settings, pairing);
        // The match and the starting pairings work from the same list and settings, so a shortage
        // must stop them all. A start that succeeded where the match refused would mean the two
        // count usable parts differently.
        if (std::holds_alternative<MatchError>(matched)) {
            // Setting parts aside left too few: all refuse alike.
            EXPECT_FALSE(std::get<MatchError>(matched).shortages.empty());
            EXPECT_TRUE(std::holds_alternative<MatchError>(started));
            continue;
        }
        const Matching& best = std::get<Matching>(matched);
        // If the match succeeded but this start was refused, `std::get` throws and the test fails,
        // so that disagreement is caught too.
        const Matching& start = std::get<Matching>(started);
        // A lower score is better. Equality is allowed because a start may already be the best the
        // search can reach.
        EXPECT_LE(best.score, start.score);
        expectSound(network, surroundings, list, start);
        if (pairing == StartingPairing::Sorted) {
            EXPECT_EQ(best.sortedScore, start.score);
        }
    }
    // Null when the match was refused; the loop has then already checked the refusal. The
    // soundness of the match itself needs checking only once, not per pairing.
    if (const auto* best = std::get_if<Matching>(&matched)) {
        expectSound(network, surroundings, list, *best);
    }
}

TEST(MatchingSearch, NeverWorseThanAnyStartingPairingAndSound) {
    for (const TestDesign& design : propertyDesigns()) {
        const std::unique_ptr<network::Network> network = design.design();
        ASSERT_TRUE(network->complete()) << network->failure();
        for (const int channels : {2, 4}) {
            // With two channels and one per part, the batch has 2 * 1 + 1 = 3 candidates for two
            // slots, so setting parts aside can leave too few and reach the refusal branch. Larger
            // factors leave the search more parts to choose from.
            for (const int perNeeded : {1, 2, 3}) {
                for (const std::uint64_t seed : {11u, 12u}) {
                    SCOPED_TRACE(std::string(design.kind->name()) + " " + std::to_string(channels) +
                                 " channels, " + std::to_string(perNeeded) + " per part, seed " +
                                 std::to_string(seed));
                    // A little beyond the tolerance, so that some parts are set aside.
                    expectNeverWorseThanAnyStart(
                        *network, design.surroundings(),
                        measuredBatch(*network, channels * perNeeded + 1, kTolerance * 1.1L, seed),
                        channels);
                }
            }
        }
    }
}

// A design of `kind` with its inputs drawn from `seed`: positions, step, impedance, load,
// source, series and sections.
TestDesign randomDesign(const network::Kind* kind, std::uint64_t seed) {
    static const std::string steps[] = {"0.5", "1", "1.5", "2", "3", "4"};
    static const SeriesTable* const series[] = {&kE12Series, &kE24Series, &kE96Series};
    // The position in the random sequence, advanced by each `pick`. The order of the calls is
    // therefore part of the design: adding, removing or moving one changes the inputs drawn after
    // it for the same seed.
    std::uint64_t draw = 0;
    const auto pick = [&](std::size_t count) {
        return static_cast<std::size_t>(splitMix64At(seed, draw++) % count);
    };
    TestDesign design{.kind = kind};
    design.dbText = steps[pick(std::size(steps))];
    // `pick(22)` gives 0 to 21, so the design has 2 to 23 steps.
    design.steps = 2 + static_cast<int>(pick(22));
    design.impedanceOhm = std::array{1000.0L, 4700.0L, 10000.0L, 22000.0L}[pick(4)];
    // Two designs in three, on average, get a load, at 5, 10 or 50 times the impedance: 4700 ohms
    // with factor 10 gives 47000. The factor takes a draw only when there is a load, which shifts
    // the draws after it.
    if (pick(3) != 0) {
        design.loadOhm = design.impedanceOhm * std::array{5.0L, 10.0L, 50.0L}[pick(3)];
    }
    // Zero is listed twice, so about half of the designs have a source without resistance.
    design.sourceOhm = std::array{0.0L, 0.0L, 100.0L, 600.0L}[pick(4)];
    design.series = series[pick(std::size(series))];
    design.mute = pick(4) == 0;
    design.sections = 2 + static_cast<int>(pick(5));
    return design;
}

TEST(MatchingSearch, NeverWorseThanAnyStartingPairingOnRandomDesignsOfEveryKind) {
    for (const network::Kind* kind : network::kinds()) {
        int complete = 0;
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            const TestDesign design = randomDesign(kind, seed);
            SCOPED_TRACE(std::string(kind->name()) + ", design " + std::to_string(seed));
            std::unique_ptr<network::Network> network;
            // Only the construction is inside the `try`. An exception thrown later, by the
            // matching itself, still fails the test.
            try {
                network = design.design();
            } catch (const std::exception&) {
                continue; // inputs the kind refuses
            }
            if (!network->complete()) {
                continue;
            }
            ++complete;
            // Channels and batch size both follow from the seed: seed 1 gives two channels with 2
            // * 2 = 4 candidates per part, seed 2 four channels with 4 * 3 = 12, and seed 3 two
            // channels with just the 2 it needs.
            const int channels = seed % 2 == 0 ? 4 : 2;
            const int perNeeded = 1 + static_cast<int>(seed % 3);
            expectNeverWorseThanAnyStart(
                *network, design.surroundings(),
                measuredBatch(*network, channels * perNeeded, kTolerance, seed + 100), channels);
        }
        // Refused and incomplete designs are skipped without a failure, so at least half of the
        // eight seeds must get through; otherwise the test could pass having checked next to
        // nothing.
        EXPECT_GE(complete, 4) << kind->name();
    }
}

// How far a small change of each part moves the level of the position it moves most.
std::vector<long double> sensitivities(const network::Network& network,
                                       const network::Surroundings& surroundings) {
    std::vector<long double> ohm = network.standardOhm();
    const std::vector<Level> base = network.levels(ohm, surroundings);
    std::vector<long double> most(ohm.size());
    for (std::size_t part = 0; part < ohm.size(); ++part) {
        const long double standard = ohm[part];
        // One part at a time is raised by 0.01 % (1000 ohms become 1000.1) and put back before the
        // next, so that the change in level comes from that part alone.
        ohm[part] = standard * (1 + 1e-4L);
        const std::vector<Level> moved = network.levels(ohm, surroundings);
        ohm[part] = standard;
        for (std::size_t p = 0; p < base.size(); ++p) {
            // A level that is infinite or NaN before or after the change has no usable difference
            // and is left out. A part that moves no finite level keeps 0 and sorts last.
            if (std::isfinite(base[p].actualDb) && std::isfinite(moved[p].actualDb)) {
                most[part] = std::max(most[part], std::fabs(moved[p].actualDb - base[p].actualDb));
            }
        }
    }
    return most;
}

// The closest neighbours: the parts of a value, in the pairing's order, get runs of two whose
// spread never shrinks (each the tightest that remains); the sorted pairing takes the run
// nearest the nominal value instead.
TEST(MatchingSearch, TheStartingPairingsTakeTheirRunsAsDefined) {
    // A tap at 6.0206 dB halves the voltage, which takes two equal resistors. Both parts then draw
    // on the same six candidates, and the order in which runs are given becomes visible.
    const TestDesign oneValue{.kind = &network::seriesChainKind(), .taps = {0, 6.0206}};
    const std::unique_ptr<network::Network> halves = oneValue.design();
    ASSERT_EQ(halves->parts().size(), 2u);
    const long double nominal = halves->parts()[0].standardOhm;
    ASSERT_TRUE(sameValue(halves->parts()[1].standardOhm, nominal));
    // Sorted: the run nearest the nominal value (0.9990, 1.0000, 1.0004, 1.0009); the closest
    // runs: 1.0090 and 1.0091 first, then 1.0000 and 1.0004.
    std::vector<MeasuredPart> list;
    for (const long double share : {1.0091L, 0.999L, 1.0L, 1.0004L, 1.0009L, 1.009L}) {
        // The `line` argument is evaluated before the insertion, so lines count from 1 while the
        // indices expected below count from 0.
        list.push_back({nominal, nominal * share, "", static_cast<int>(list.size()) + 1});
    }
    const MatchSettings settings{2, kTolerance, "."};
    const auto assigned = [&](StartingPairing pairing) {
        return std::get<Matching>(
                   startingPairing(*halves, oneValue.surroundings(), list, settings, pairing))
            .assignment.measured;
    };
    // The indices run through all parts of channel 0, then those of channel 1. {1, 3, 2, 4}
    // therefore gives the first part the run 1 and 2 (0.9990, 1.0000), and the second 3 and 4
    // (1.0004, 1.0009).
    EXPECT_EQ(assigned(StartingPairing::Sorted), (std::vector<std::size_t>{1, 3, 2, 4}));
    // By the same layout the first part gets 5 and 0 (1.0090, 1.0091; spread 0.0001), the second 2
    // and 3 (1.0000, 1.0004; spread 0.0004).
    EXPECT_EQ(assigned(StartingPairing::ClosestNeighbours), (std::vector<std::size_t>{5, 2, 0, 3}));

    int laterRuns = 0; // runs given after another of their value
    for (const TestDesign& design : propertyDesigns()) {
        const std::unique_ptr<network::Network> network = design.design();
        const std::vector<MeasuredPart> batch = measuredBatch(*network, 6, kTolerance, 3);
        const std::vector<long double> sensitivity = sensitivities(*network, design.surroundings());
        for (const StartingPairing pairing :
             {StartingPairing::ClosestNeighbours, StartingPairing::Sensitive}) {
            SCOPED_TRACE(std::string(design.kind->name()) + " pairing " +
                         std::to_string(static_cast<int>(pairing)));
            const Assignment assignment =
                std::get<Matching>(
                    startingPairing(*network, design.surroundings(), batch, settings, pairing))
                    .assignment;
            // Starts as the network's own order, which is what the closest neighbours follow. For
            // the sensitive pairing the stable sort puts the largest sensitivity first and keeps
            // network order among equals.
            std::vector<std::size_t> order(network->parts().size());
            std::iota(order.begin(), order.end(), 0);
            if (pairing == StartingPairing::Sensitive) {
                std::ranges::stable_sort(order, std::greater{},
                                         [&](std::size_t part) { return sensitivity[part]; });
            }
            // By nominal value: the spread of the last run given.
            std::vector<std::pair<long double, long double>> lastSpread;
            for (const std::size_t part : order) {
                const long double a = batch[assignment.at(0, part)].measuredOhm;
                const long double b = batch[assignment.at(1, part)].measuredOhm;
                EXPECT_LE(a, b) << "the channels take a run in ascending order";
                const long double value = network->parts()[part].standardOhm;
                // Spreads are compared only among parts of one value, since parts of different
                // values draw on different candidates. The search goes through `sameValue` because
                // the keys are floating-point numbers that may differ by rounding.
                const auto found = std::ranges::find_if(
                    lastSpread, [&](const auto& entry) { return sameValue(entry.first, value); });
                if (found == lastSpread.end()) {
                    lastSpread.emplace_back(value, b - a);
                } else {
                    EXPECT_GE(b - a, found->second) << network->parts()[part].name;
                    // Replaced, not kept as a maximum, so the next run is compared with the one
                    // given just before it.
                    found->second = b - a;
                    ++laterRuns;
                }
            }
        }
    }
    // The spread check runs only for the second and later runs of a value. Without this count the
    // loop would also pass if no value ever occurred twice.
    EXPECT_GT(laterRuns, 0) << "no design has a value of several parts";
}

// The best score of any assignment: every usable part of each value tried in every slot.
MatchScore exhaustiveBest(const network::Network& network,
                          const network::Surroundings& surroundings,
                          const std::vector<MeasuredPart>& list, int channels) {
    const std::size_t parts = network.parts().size();
    std::vector<std::vector<long double>> values(static_cast<std::size_t>(channels),
                                                 std::vector<long double>(parts));
    std::vector<bool> used(list.size());
    std::optional<MatchScore> best;
    // A `std::function` rather than `auto`, because the lambda calls itself. Slots run channel by
    // channel: with three parts, slot 4 is channel 4 / 3 = 1, part 4 % 3 = 1.
    const std::function<void(std::size_t)> fill = [&](std::size_t slot) {
        if (slot == values.size() * parts) {
            const MatchScore score = scoreOfValues(network, surroundings, values);
            best = best ? std::min(*best, score) : score;
            return;
        }
        const std::size_t part = slot % parts;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Only the nominal value is checked, not the tolerance, so the caller must pass a list
            // without parts that would be set aside.
            if (!used[i] && sameValue(list[i].nominalOhm, network.parts()[part].standardOhm)) {
                used[i] = true;
                values[slot / parts][part] = list[i].measuredOhm;
                fill(slot + 1);
                // Frees the part for the other branches. The value written needs no undoing: the
                // slot is overwritten before another complete assignment is scored.
                used[i] = false;
            }
        }
    };
    fill(0);
    // Needs a list that can fill all slots; otherwise no assignment is ever completed and `best`
    // stays empty.
    return *best;
}

TEST(MatchingSearch, FindsTheOptimumOfSmallCases) {
    for (const network::test::SmallDesign& design : network::test::smallDesigns()) {
        const std::unique_ptr<network::Network> network = design.design();
        if (network->positionCount() != 3) {
            continue; // the relay's eight codes
        }
        // Trying everything stays affordable only because the cases are small: three candidates in
        // two slots make 6 ways for one part, and three parts of different values already make 6 *
        // 6 * 6 = 216.
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(design.name + ", seed " + std::to_string(seed));
            // Three candidates for the two slots of each part.
            const std::vector<MeasuredPart> list = measuredBatch(*network, 3, kTolerance, seed);
            const MatchingOrError matched =
                matchParts(*network, design.surroundings(), list, {2, kTolerance, "."});
            // Also guards the exhaustive search below, which relies on there being enough parts
            // for every slot.
            ASSERT_TRUE(std::holds_alternative<Matching>(matched));
            // Scores are compared, not assignments, because different assignments may share the
            // best score.
            EXPECT_EQ(std::get<Matching>(matched).score,
                      exhaustiveBest(*network, design.surroundings(), list, 2));
        }
    }
}

TEST(MatchingSearch, TheSameListGivesTheSameAssignment) {
    const TestDesign design{
        .kind = &network::seriesChainKind(), .dbText = "2", .steps = 23, .loadOhm = 47000.0L};
    const std::unique_ptr<network::Network> network = design.design();
    const std::vector<MeasuredPart> list = measuredBatch(*network, 6, kTolerance, 5);
    const MatchingOrError first = matchParts(*network, design.surroundings(), list, {});
    const MatchingOrError second = matchParts(*network, design.surroundings(), list, {});
    // Compares the parts chosen and not just the score, so a search that picks differently among
    // equally good results from run to run fails.
    EXPECT_EQ(std::get<Matching>(first).assignment, std::get<Matching>(second).assignment);
}

} // namespace
} // namespace stepatt::matching
