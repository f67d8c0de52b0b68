// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/matching/matching.h"

#include "calc/design/value_text.h"
#include "calc/float_environment.h"
#include "calc/matching/match_search.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace stepatt::matching {
namespace {

// Two values are one nominal value within this, relative: the network's standard values carry
// the rounding of their decade arithmetic.
constexpr long double kSameValue = 1e-9L;
// Only the error messages use this, through valueText; no comparison of values depends on it.
constexpr int kValueDigits = 6;
// The search's work (MatchSearch::work()): kWorkPerSlotPosition for every slot and live
// position, within kMaxWork; the same for every batch of one size, whatever the batch.
constexpr std::size_t kWorkPerSlotPosition = 4000;
// The cap takes hold from 10,000 slots times live positions, since 4000 x 10,000 is 40,000,000.
// Two channels of 50 parts are 100 slots, so a design of 100 live positions just reaches it.
constexpr std::size_t kMaxWork = 40'000'000;
// Fixed, so that each call of matchParts hands the same seed to the exploration.
constexpr std::uint64_t kExploreSeed = 1;

// The allowance is relative to `b`, so callers pass the design's or the group's value second. For
// a `b` of 1000 ohm the two may differ by 0.000001 ohm; for a `b` of 0 only an exact 0 matches.
bool sameValue(long double a, long double b) {
    return std::fabs(a - b) <= kSameValue * std::fabs(b);
}

// The tolerance is a fraction, not a percentage: 0.01 on a 1000 ohm part allows 10 ohm either way.
// A part exactly at the limit still counts as usable, and without a tolerance no part is beyond
// it.
bool beyondTolerance(const MeasuredPart& part, const std::optional<long double>& tolerance) {
    return tolerance &&
           std::fabs(part.measuredOhm - part.nominalOhm) > *tolerance * part.nominalOhm;
}

// The parts of the network of one standard value, and the measured parts of that value.
struct ValueGroup {
    // The key the groups are ordered by. For a value of the design it is the smallest standard
    // value in the group, for any other the nominal value of the first listed part that opened the
    // group.
    long double nominalOhm = 0;
    std::vector<std::size_t> parts;      // of the network, ascending
    // Holds indices into the measured list. A part's place in this vector is the candidate number
    // the search works with, so the order must not change once the problem's candidateOhm has been
    // filled from it.
    std::vector<std::size_t> candidates; // usable measured parts, by measured value
    // Kept for the shortage message alone; which parts they are is recorded in the separate list
    // sortMeasured fills.
    int outOfTolerance = 0;
};

// Everything the matching works out before it assigns: the groups and the search's problem.
struct Plan {
    // Must stay ascending, as groupOf looks values up by binary search. The index of a group here
    // is also its index in the problem's candidateOhm and the number stored in the problem's
    // groupOf.
    std::vector<ValueGroup> groups; // by nominal value
    // Keeps a pointer to the caller's network, which must therefore outlive the plan.
    SearchProblem problem;
};

std::string valueText(long double ohms, const std::string& mark) {
    return design::resistanceText(ohms, kValueDigits, mark);
}

// Sorts part indices by standard value and cuts the sorted run wherever the value changes, so the
// groups come out ascending and every part lands in exactly one of them.
std::vector<ValueGroup> groupsOf(const network::Network& network) {
    const std::vector<network::Part>& parts = network.parts();
    std::vector<std::size_t> order(parts.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, {}, [&](std::size_t i) { return parts[i].standardOhm; });
    std::vector<ValueGroup> groups;
    for (const std::size_t part : order) {
        const long double ohm = parts[part].standardOhm;
        // Compares with the value that opened the group, not with the part before, so a chain of
        // tiny differences cannot drift a group away from its nominal value.
        if (groups.empty() || !sameValue(ohm, groups.back().nominalOhm)) {
            groups.push_back({ohm, {}, {}, 0});
        }
        groups.back().parts.push_back(part);
    }
    for (ValueGroup& group : groups) {
        // Within a group the parts are still ordered by their values, which may differ in the last
        // bits; this puts them back in the order of the parts list.
        std::ranges::sort(group.parts);
    }
    return groups;
}

// The group of `nominalOhm`, or nothing.
ValueGroup* groupOf(std::vector<ValueGroup>& groups, long double nominalOhm) {
    // Starts a little below the wanted value, for 1000 ohm at 999.999999 ohm, so a group whose
    // value was rounded slightly down is not passed over.
    const auto found = std::ranges::lower_bound(groups, nominalOhm * (1 - kSameValue), {},
                                                &ValueGroup::nominalOhm);
    for (auto it = found; it != groups.end() && it->nominalOhm <= nominalOhm * (1 + kSameValue);
         ++it) {
        // The loop's window is relative to the wanted value, while sameValue measures against the
        // group's. This test decides, so that grouping and lookup follow one rule.
        if (sameValue(nominalOhm, it->nominalOhm)) {
            return &*it;
        }
    }
    // A pointer returned above leads into the vector and is void once a group is inserted, so it
    // must be looked up anew for each part.
    return nullptr;
}

// Reports the first problem found. It runs before any grouping, so the later steps can rely on a
// channel count in range, a complete network with positions, a list that is not empty and
// single-part values.
std::optional<MatchError> checkInputs(const network::Network& network,
                                      std::span<const MeasuredPart> measured,
                                      const MatchSettings& settings) {
    if (settings.channels < kMinChannels || settings.channels > kMaxChannels) {
        return MatchError{0,
                          {},
                          std::to_string(settings.channels) + " channels: from " +
                              std::to_string(kMinChannels) + " to " + std::to_string(kMaxChannels) +
                              " can be matched"};
    }
    // Written as a negated comparison so that a NaN is refused too; `< 0` would let it through.
    if (settings.tolerance && !(*settings.tolerance >= 0)) {
        return MatchError{0, {}, "the tolerance must be 0 or more"};
    }
    if (!network.complete() || network.positionCount() == 0) {
        return MatchError{0, {}, "the design is not complete: there is nothing to match"};
    }
    if (measured.empty()) {
        return MatchError{0, {}, "no measured parts: the list is empty"};
    }
    for (const network::Part& part : network.parts()) {
        // A combined value has no single measured part that could stand for it, while the matching
        // gives each slot exactly one.
        if (part.combination != Combination::Single) {
            return MatchError{0,
                              {},
                              part.name + " is a two-part value, whose parts are matched one by "
                                          "one: match network::physicalNetwork()"};
        }
    }
    return std::nullopt;
}

// Puts all shortages into one message. A value with 3 parts in 2 channels and 4 usable parts reads
// "needs 2 more (6 for 2 channels, 4 measured)". Only real shortages are passed in, so the
// difference is above 0.
std::string shortageText(const std::vector<Shortage>& shortages, const MatchSettings& settings) {
    std::string text = "too few parts, no assignment made: ";
    for (std::size_t i = 0; i < shortages.size(); ++i) {
        const Shortage& s = shortages[i];
        text += i == 0 ? "" : "; ";
        text += valueText(s.nominalOhm, settings.decimalMark) + " needs " +
                std::to_string(s.needed - s.usable) + " more (" + std::to_string(s.needed) +
                " for " + std::to_string(settings.channels) + " channels, " +
                std::to_string(s.usable) + " measured";
        if (settings.tolerance) {
            text += " within the tolerance";
        }
        if (s.outOfTolerance > 0) {
            text += ", " + std::to_string(s.outOfTolerance) + " set aside";
        }
        text += ")";
    }
    return text;
}

// Sorts the measured parts into the groups, a part of a value the design does not use into a
// group of its own without parts; an error for too few parts.
std::optional<MatchError> sortMeasured(std::vector<ValueGroup>& groups,
                                       std::span<const MeasuredPart> measured,
                                       const MatchSettings& settings,
                                       std::vector<std::size_t>& outOfTolerance) {
    for (std::size_t index = 0; index < measured.size(); ++index) {
        const MeasuredPart& part = measured[index];
        ValueGroup* group = groupOf(groups, part.nominalOhm);
        if (group == nullptr) {
            // A value the design does not use: its parts are spares, and none is needed.
            const auto at =
                std::ranges::lower_bound(groups, part.nominalOhm, {}, &ValueGroup::nominalOhm);
            // Inserting at the lower bound keeps the groups ascending, and later parts of this
            // value then find the new group. The insertion may move the whole vector, so the
            // pointer is taken from its result.
            group = &*groups.insert(at, {part.nominalOhm, {}, {}, 0});
        }
        if (beyondTolerance(part, settings.tolerance)) {
            // Set aside before it can become a candidate, so it counts neither as usable nor,
            // later, as a spare. The indices are in list order.
            outOfTolerance.push_back(index);
            ++group->outOfTolerance;
            continue;
        }
        group->candidates.push_back(index);
    }
    std::vector<Shortage> shortages;
    // Goes through all the groups before failing, so the builder learns of every missing value at
    // once.
    for (ValueGroup& group : groups) {
        // nearestRun and takeClosestRun need the candidates ascending: they judge a run by its two
        // ends alone. Parts of equal measured value keep their list order.
        std::ranges::stable_sort(group.candidates, {},
                                 [&](std::size_t i) { return measured[i].measuredOhm; });
        // Each part of the design is needed once per channel. A group without parts needs 0 and so
        // is never short.
        const int needed = static_cast<int>(group.parts.size()) * settings.channels;
        const auto usable = static_cast<int>(group.candidates.size());
        if (usable < needed) {
            shortages.push_back({group.nominalOhm, needed, usable, group.outOfTolerance});
        }
    }
    if (!shortages.empty()) {
        return MatchError{0, shortages, shortageText(shortages, settings)};
    }
    return std::nullopt;
}

// Each position's target, NaN where the position has no output to match (a mute).
std::vector<long double> targetsOf(const network::Network& network,
                                   const network::Surroundings& surroundings) {
    // The levels at standard values serve only to tell which positions have an output; the target
    // itself comes from the reference and the law.
    const std::vector<Level> levels = network.levels(network.standardOhm(), surroundings);
    const long double reference = network.referenceDb(surroundings);
    std::vector<long double> targets;
    for (std::size_t position = 0; position < network.positionCount(); ++position) {
        const long double target = reference - network.lawDb(position);
        const bool live = std::isfinite(target) && std::isfinite(levels[position].actualDb);
        // This NaN is how the later steps recognise a mute: the sensitivities, the work limit and
        // the mismatch all test the target for being finite. An infinite target is turned into NaN
        // as well.
        targets.push_back(live ? target : std::numeric_limits<long double>::quiet_NaN());
    }
    return targets;
}

// Checks the inputs, sorts the list into groups and then builds the search's problem from them. On
// too few parts it returns the error, but the indices of the parts set aside have by then been
// written to `outOfTolerance`.
std::variant<Plan, MatchError> planOf(const network::Network& network,
                                      const network::Surroundings& surroundings,
                                      std::span<const MeasuredPart> measured,
                                      const MatchSettings& settings,
                                      std::vector<std::size_t>& outOfTolerance) {
    if (std::optional<MatchError> error = checkInputs(network, measured, settings)) {
        return *error;
    }
    Plan plan{groupsOf(network), {}};
    if (std::optional<MatchError> error =
            sortMeasured(plan.groups, measured, settings, outOfTolerance)) {
        return *error;
    }
    SearchProblem& problem = plan.problem;
    problem.network = &network;
    problem.surroundings = surroundings;
    problem.channels = settings.channels;
    problem.targetDb = targetsOf(network, surroundings);
    // Every entry is overwritten below, since each part of the network belongs to one group.
    problem.groupOf.resize(network.parts().size());
    for (std::size_t g = 0; g < plan.groups.size(); ++g) {
        std::vector<long double> ohm;
        for (const std::size_t index : plan.groups[g].candidates) {
            // Follows the order of the group's candidates, so one candidate number serves for both
            // the resistance and the index in the list.
            ohm.push_back(measured[index].measuredOhm);
        }
        // Pushed for groups without parts too; leaving those out would shift the numbers of all
        // groups after them.
        problem.candidateOhm.push_back(std::move(ohm));
        for (const std::size_t part : plan.groups[g].parts) {
            problem.groupOf[part] = g;
        }
    }
    return plan;
}

// The first of the runs of `count` candidates (ascending) whose farther end is nearest the
// nominal value.
std::size_t nearestRun(const std::vector<long double>& ohm, std::size_t count,
                       long double nominal) {
    std::size_t best = 0;
    long double bestReach = std::numeric_limits<long double>::infinity();
    // Adding `count` on the left avoids the unsigned wraparound that subtracting it from a shorter
    // list would give.
    for (std::size_t first = 0; first + count <= ohm.size(); ++first) {
        // In an ascending run the value farthest from the nominal is at one of the ends. For 98,
        // 99.5, 100.2 and 101 ohm, runs of 2 and a nominal of 100, the reaches are 2, 0.5 and 1,
        // so the run from index 1 wins.
        const long double reach =
            std::max(std::fabs(ohm[first] - nominal), std::fabs(ohm[first + count - 1] - nominal));
        if (reach < bestReach) {
            bestReach = reach;
            best = first;
        }
    }
    return best;
}

// Slot c x parts + i: the candidate (within its group) of part i in channel c.
std::vector<std::size_t> sortedStart(const Plan& plan) {
    const std::size_t partCount = plan.problem.groupOf.size();
    const auto channels = static_cast<std::size_t>(plan.problem.channels);
    std::vector<std::size_t> start(channels * partCount);
    for (std::size_t g = 0; g < plan.groups.size(); ++g) {
        const std::vector<std::size_t>& parts = plan.groups[g].parts;
        if (parts.empty()) {
            // An empty run has no last candidate, so nearestRun must not be asked for one.
            continue; // a value the design does not use
        }
        const std::size_t first = nearestRun(plan.problem.candidateOhm[g], parts.size() * channels,
                                             plan.groups[g].nominalOhm);
        for (std::size_t j = 0; j < parts.size(); ++j) {
            for (std::size_t c = 0; c < channels; ++c) {
                // Deals neighbouring candidates across the channels before going on to the next
                // part. With `first` 1 and 2 channels, the group's second part (j = 1) gets
                // candidate 3 in channel 0 and 4 in channel 1. No candidate is dealt twice.
                start[c * partCount + parts[j]] = first + j * channels + c;
            }
        }
    }
    return start;
}

// The part of each run of `channels` candidates not yet taken (`taken`, ascending) with the least
// spread between its ends, the first of them on a tie; marked taken, ascending.
std::vector<std::size_t> takeClosestRun(const std::vector<long double>& ohm,
                                        std::vector<bool>& taken, std::size_t channels) {
    // The indices of the untaken candidates, still ascending. A run is consecutive in this list,
    // so it may reach across candidates that earlier parts took.
    std::vector<std::size_t> free;
    for (std::size_t i = 0; i < ohm.size(); ++i) {
        if (!taken[i]) {
            free.push_back(i);
        }
    }
    std::size_t best = 0;
    long double bestSpread = std::numeric_limits<long double>::infinity();
    for (std::size_t first = 0; first + channels <= free.size(); ++first) {
        // For 99, 100, 100.1 and 101.5 ohm and 2 channels the spreads are 1, 0.1 and 1.4, so the
        // middle pair is taken. The next part is left with 99 and 101.5, a spread of 2.5, which is
        // why the order of the parts matters.
        const long double spread = ohm[free[first + channels - 1]] - ohm[free[first]];
        if (spread < bestSpread) {
            bestSpread = spread;
            best = first;
        }
    }
    // Needs at least `channels` free candidates. sortMeasured ensures this by demanding `channels`
    // of them for each part of the group, of which every call uses up one lot.
    std::vector<std::size_t> run(free.begin() + static_cast<std::ptrdiff_t>(best),
                                 free.begin() + static_cast<std::ptrdiff_t>(best + channels));
    for (const std::size_t i : run) {
        taken[i] = true;
    }
    return run;
}

// How far a small change of each part moves the level of the position it moves most, with
// every part at its standard value.
std::vector<long double> sensitivitiesOf(const SearchProblem& problem) {
    // A relative change of 0.01 %, so 1000 ohm is probed at 1000.1 ohm. The same fraction for each
    // part makes the results comparable; they serve to rank the parts, not as absolute figures.
    constexpr long double kProbe = 1e-4L;
    const network::Network& network = *problem.network;
    std::vector<long double> ohm = network.standardOhm();
    const std::vector<Level> base = network.levels(ohm, problem.surroundings);
    std::vector<long double> sensitivities;
    for (std::size_t part = 0; part < ohm.size(); ++part) {
        const long double standard = ohm[part];
        ohm[part] = standard * (1 + kProbe);
        const std::vector<Level> moved = network.levels(ohm, problem.surroundings);
        // Put back before the next part, so that each probe shows the effect of one part alone.
        ohm[part] = standard;
        long double most = 0;
        for (std::size_t p = 0; p < base.size(); ++p) {
            // Mutes have no level to match, and the difference of two infinite levels would be
            // NaN.
            if (std::isfinite(problem.targetDb[p])) {
                most = std::max(most, std::fabs(moved[p].actualDb - base[p].actualDb));
            }
        }
        sensitivities.push_back(most);
    }
    return sensitivities;
}

// The closest neighbours for the parts of each group, taken in the order `rank` (by part)
// sorts them, smallest first.
std::vector<std::size_t> closestStart(const Plan& plan, const std::vector<long double>& rank) {
    const std::size_t partCount = plan.problem.groupOf.size();
    const auto channels = static_cast<std::size_t>(plan.problem.channels);
    std::vector<std::size_t> start(channels * partCount);
    for (std::size_t g = 0; g < plan.groups.size(); ++g) {
        // A copy, as the plan's own lists must stay in the order of the parts list for the other
        // pairings.
        std::vector<std::size_t> parts = plan.groups[g].parts;
        // The first part chooses from all the candidates and the later ones from what is left, so
        // a low rank is an advantage. Parts of equal rank keep their order in the parts list.
        std::ranges::stable_sort(parts, {}, [&](std::size_t part) { return rank[part]; });
        const std::vector<long double>& ohm = plan.problem.candidateOhm[g];
        std::vector<bool> taken(ohm.size());
        for (const std::size_t part : parts) {
            const std::vector<std::size_t> run = takeClosestRun(ohm, taken, channels);
            for (std::size_t c = 0; c < channels; ++c) {
                // A run is ascending, so within each part channel 0 gets the lowest value and the
                // last channel the highest.
                start[c * partCount + part] = run[c];
            }
        }
    }
    return start;
}

std::vector<std::size_t> pairingStart(const Plan& plan, StartingPairing pairing) {
    switch (pairing) {
    case StartingPairing::Sorted:
        return sortedStart(plan);
    case StartingPairing::ClosestNeighbours: {
        std::vector<long double> order(plan.problem.groupOf.size());
        // The rank is the part's own number, so the parts choose in the order of the parts list.
        std::iota(order.begin(), order.end(), 0.0L);
        return closestStart(plan, order);
    }
    case StartingPairing::Sensitive: {
        std::vector<long double> rank = sensitivitiesOf(plan.problem);
        for (long double& sensitivity : rank) {
            // closestStart serves the smallest rank first; with the sign turned, the part that
            // moves the level most gets the first choice.
            sensitivity = -sensitivity;
        }
        return closestStart(plan, rank);
    }
    }
    // Reached only for a value that is none of the cases above.
    return sortedStart(plan);
}

// Translates the candidate numbers of the slots into indices of the measured list. With 5 parts,
// slot 7 is part 2 of channel 1, as 7 % 5 is 2 and 7 / 5 is 1; candidatesOf goes the other way.
Assignment assignmentOf(const Plan& plan, const std::vector<std::size_t>& candidates) {
    const std::size_t partCount = plan.problem.groupOf.size();
    Assignment assignment{plan.problem.channels, partCount, {}};
    for (std::size_t slot = 0; slot < candidates.size(); ++slot) {
        const ValueGroup& group = plan.groups[plan.problem.groupOf[slot % partCount]];
        assignment.measured.push_back(group.candidates[candidates[slot]]);
    }
    return assignment;
}

// Every position's figures with the assigned parts, each channel evaluated whole.
std::vector<PositionMatch> positionsOf(const SearchProblem& problem, const Assignment& assignment,
                                       std::span<const MeasuredPart> measured) {
    std::vector<PositionMatch> positions(problem.targetDb.size());
    std::vector<long double> ohm(assignment.partCount);
    for (int channel = 0; channel < assignment.channels; ++channel) {
        for (std::size_t part = 0; part < ohm.size(); ++part) {
            // Overwrites each entry for every channel, so nothing of the channel before remains in
            // the shared vector.
            ohm[part] = measured[assignment.at(channel, part)].measuredOhm;
        }
        const std::vector<Level> levels = problem.network->levels(ohm, problem.surroundings);
        for (std::size_t p = 0; p < positions.size(); ++p) {
            positions[p].levelDb.push_back(levels[p].actualDb);
            // At a mute the target is NaN, and so is the deviation.
            positions[p].deviationDb.push_back(levels[p].actualDb - problem.targetDb[p]);
        }
    }
    for (std::size_t p = 0; p < positions.size(); ++p) {
        // The mismatch is the distance between the highest and the lowest channel, not a
        // difference from the target: channels that are all 0.1 dB off in the same direction have
        // a mismatch of 0.
        const auto [lowest, highest] = std::ranges::minmax(positions[p].levelDb);
        positions[p].mismatchDb = std::isfinite(problem.targetDb[p])
                                      ? highest - lowest
                                      : std::numeric_limits<long double>::quiet_NaN();
    }
    return positions;
}

MatchScore scoreOf(const std::vector<PositionMatch>& positions) {
    MatchScore score;
    for (const PositionMatch& position : positions) {
        // Leaves mutes out altogether, their deviations included.
        if (std::isnan(position.mismatchDb)) {
            continue;
        }
        score.worstMismatchDb = std::max(score.worstMismatchDb, position.mismatchDb);
        for (const long double deviation : position.deviationDb) {
            score.worstDeviationDb = std::max(score.worstDeviationDb, std::fabs(deviation));
        }
    }
    return score;
}

std::vector<std::size_t> sparesOf(const Plan& plan, const Assignment& assignment) {
    std::vector<bool> used;
    for (const std::size_t index : assignment.measured) {
        // Grows only as far as the highest index assigned, so in the loop below an index past the
        // end means a part that was not assigned.
        used.resize(std::max(used.size(), index + 1));
        used[index] = true;
    }
    std::vector<std::size_t> spares;
    // Includes the groups of values the design does not use, so all their candidates become
    // spares. The result is ordered by nominal and then by measured value, not by line of the
    // list.
    for (const ValueGroup& group : plan.groups) {
        for (const std::size_t index : group.candidates) {
            if (index >= used.size() || !used[index]) {
                spares.push_back(index);
            }
        }
    }
    return spares;
}

// What the search is done in: its plan and the sorted pairing it starts from.
struct Start {
    Plan plan;
    std::vector<std::size_t> candidates; // by slot, as MatchSearch has them
    Matching matching;                   // with the sorted pairing's score and the parts set aside
};

std::variant<Start, MatchError> startOf(const network::Network& network,
                                        const network::Surroundings& surroundings,
                                        std::span<const MeasuredPart> measured,
                                        const MatchSettings& settings) {
    // Created before the plan because planOf writes the parts set aside straight into it.
    Matching matching;
    std::variant<Plan, MatchError> planned =
        planOf(network, surroundings, measured, settings, matching.outOfTolerance);
    if (auto* error = std::get_if<MatchError>(&planned)) {
        return std::move(*error);
    }
    Plan& plan = std::get<Plan>(planned);
    std::vector<std::size_t> candidates = sortedStart(plan);
    // Has to come before the return, which moves the plan and the candidates away.
    matching.sortedScore =
        scoreOf(positionsOf(plan.problem, assignmentOf(plan, candidates), measured));
    return Start{std::move(plan), std::move(candidates), std::move(matching)};
}

// The slots of an assignment of the start's plan as the search numbers its candidates.
std::vector<std::size_t> candidatesOf(const Start& start, const Assignment& assignment) {
    // Undoes assignmentOf. It expects an assignment made from this same plan: an index missing
    // from its group would give the number one past the last candidate, with no error.
    const std::size_t partCount = start.plan.problem.groupOf.size();
    std::vector<std::size_t> candidates;
    for (std::size_t slot = 0; slot < assignment.measured.size(); ++slot) {
        const std::vector<std::size_t>& group =
            start.plan.groups[start.plan.problem.groupOf[slot % partCount]].candidates;
        candidates.push_back(static_cast<std::size_t>(
            std::ranges::find(group, assignment.measured[slot]) - group.begin()));
    }
    return candidates;
}

// With 20 parts, 2 channels and 10 live positions the limit is 4000 x 40 x 10 = 1,600,000.
// Counting at least one live position keeps it above 0 when every position is a mute.
std::size_t workLimitOf(const SearchProblem& problem) {
    std::size_t live = 0;
    for (const long double target : problem.targetDb) {
        live += std::isfinite(target) ? 1 : 0;
    }
    const std::size_t slots = problem.groupOf.size() * static_cast<std::size_t>(problem.channels);
    return std::min(kMaxWork, kWorkPerSlotPosition * slots * std::max<std::size_t>(live, 1));
}

Matching finished(const Start& start, const std::vector<std::size_t>& candidates,
                  std::span<const MeasuredPart> measured) {
    // Starts from a copy, which carries the sorted pairing's score and the parts set aside. The
    // start itself is not changed, so several pairings can be finished from it.
    Matching matching = start.matching;
    matching.assignment = assignmentOf(start.plan, candidates);
    matching.positions = positionsOf(start.plan.problem, matching.assignment, measured);
    matching.score = scoreOf(matching.positions);
    matching.spares = sparesOf(start.plan, matching.assignment);
    return matching;
}

MatchError assignmentError(const std::string& message, int line = 0) {
    return MatchError{line, {}, "the assignment does not fit the list: " + message};
}

// The slots of `assignment` as the search numbers its candidates, or why it does not fit.
std::variant<std::vector<std::size_t>, MatchError>
candidatesOf(const Start& start, std::span<const MeasuredPart> measured,
             const Assignment& assignment, const MatchSettings& settings) {
    const SearchProblem& problem = start.plan.problem;
    const std::size_t partCount = problem.groupOf.size();
    const std::size_t slots = static_cast<std::size_t>(settings.channels) * partCount;
    // The shape is checked first, since the loop below reads one entry for each slot.
    if (assignment.channels != settings.channels || assignment.partCount != partCount ||
        assignment.measured.size() != slots) {
        return assignmentError("it is not one of " + std::to_string(partCount) + " parts in " +
                               std::to_string(settings.channels) + " channels");
    }
    std::vector<std::size_t> candidates(slots);
    std::vector<bool> used(measured.size());
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const std::size_t index = assignment.measured[slot];
        // Must come before the line number is read from the list. The message counts parts from 1,
        // so index 0 is called part 1.
        if (index >= measured.size()) {
            return assignmentError("it names part " + std::to_string(index + 1) + " of a list of " +
                                   std::to_string(measured.size()));
        }
        const std::string line = "line " + std::to_string(measured[index].line);
        if (used[index]) {
            return assignmentError(line + " is assigned twice", measured[index].line);
        }
        used[index] = true;
        const std::size_t part = slot % partCount;
        const std::vector<std::size_t>& group = start.plan.groups[problem.groupOf[part]].candidates;
        const auto found = std::ranges::find(group, index);
        // Catches both a part of another nominal value and one set aside for its tolerance, as
        // neither is among this group's candidates.
        if (found == group.end()) {
            const network::Part& wanted = problem.network->parts()[part];
            return assignmentError(line + " is no usable part of " +
                                       valueText(wanted.standardOhm, settings.decimalMark) +
                                       " for " + wanted.name,
                                   measured[index].line);
        }
        candidates[slot] = static_cast<std::size_t>(found - group.begin());
    }
    return candidates;
}

} // namespace

MatchingOrError matchParts(const network::Network& network,
                           const network::Surroundings& surroundings,
                           std::span<const MeasuredPart> measured, const MatchSettings& settings) {
    // Declared ahead of all the arithmetic and kept until the return, so that the whole
    // calculation runs within it.
    const FloatEnvironmentScope environment;
    std::variant<Start, MatchError> started = startOf(network, surroundings, measured, settings);
    if (auto* error = std::get_if<MatchError>(&started)) {
        return std::move(*error);
    }
    const Start& start = std::get<Start>(started);
    std::vector<Matching> starts;
    for (const StartingPairing pairing : kStartingPairings) {
        // Each pairing is worked out in full, so that they are compared by their real levels and
        // not by an estimate.
        starts.push_back(finished(start, pairingStart(start.plan, pairing), measured));
    }
    // On equal scores the pairing that comes first in kStartingPairings wins. `best` refers into
    // `starts`, which must not change while it is in use.
    const Matching& best = *std::ranges::min_element(starts, {}, &Matching::score);
    MatchSearch search(start.plan.problem, candidatesOf(start, best.assignment));
    const std::size_t workLimit = workLimitOf(start.plan.problem);
    // Only the descent's result decides whether the work limit is reported as reached; the
    // exploration that follows is given the same limit but does not affect the report.
    const bool descended = search.descend(workLimit);
    search.explore(workLimit, kExploreSeed);
    // Recomputes the levels from the search's assignment, so the two scores compared next come
    // from the same calculation.
    Matching matching = finished(start, search.assignment(), measured);
    // The search compares gains in double; where that differs from the levels in the last bits,
    // the start stays.
    if (best.score < matching.score) {
        matching = best;
    }
    // Set after the choice above, because taking over `best` replaces the whole matching, this
    // flag included.
    matching.workLimitReached = !descended;
    return matching;
}

MatchingOrError startingPairing(const network::Network& network,
                                const network::Surroundings& surroundings,
                                std::span<const MeasuredPart> measured,
                                const MatchSettings& settings, StartingPairing pairing) {
    const FloatEnvironmentScope environment;
    std::variant<Start, MatchError> started = startOf(network, surroundings, measured, settings);
    if (auto* error = std::get_if<MatchError>(&started)) {
        return std::move(*error);
    }
    const Start& start = std::get<Start>(started);
    // Ends at the pairing itself, without a search, so it shows what matchParts would begin from.
    return finished(start, pairingStart(start.plan, pairing), measured);
}

MatchingOrError sortedPairing(const network::Network& network,
                              const network::Surroundings& surroundings,
                              std::span<const MeasuredPart> measured,
                              const MatchSettings& settings) {
    return startingPairing(network, surroundings, measured, settings, StartingPairing::Sorted);
}

// Compares with the parts directly and by the same rule as the grouping, so its answer does not
// depend on a measured list.
bool designUses(const network::Network& network, long double nominalOhm) {
    return std::ranges::any_of(network.parts(), [&](const network::Part& part) {
        return sameValue(nominalOhm, part.standardOhm);
    });
}

// Sorts nothing and checks no inputs, so it also gives an answer for a list too short to be
// matched. There is one standing per measured part, in list order.
std::vector<PartStanding> partStandings(const network::Network& network,
                                        std::span<const MeasuredPart> measured,
                                        const std::optional<long double>& tolerance) {
    const FloatEnvironmentScope environment;
    std::vector<ValueGroup> groups = groupsOf(network);
    std::vector<PartStanding> standings;
    standings.reserve(measured.size());
    for (const MeasuredPart& part : measured) {
        // Asked before the tolerance: a part of an unused value is reported as not in the design
        // even if it is out of tolerance, whereas the matching would set it aside.
        if (groupOf(groups, part.nominalOhm) == nullptr) {
            standings.push_back(PartStanding::NotInDesign);
        } else if (beyondTolerance(part, tolerance)) {
            standings.push_back(PartStanding::OutOfTolerance);
        } else {
            standings.push_back(PartStanding::Usable);
        }
    }
    return standings;
}

MatchingOrError evaluateAssignment(const network::Network& network,
                                   const network::Surroundings& surroundings,
                                   std::span<const MeasuredPart> measured,
                                   const Assignment& assignment, const MatchSettings& settings) {
    const FloatEnvironmentScope environment;
    // Goes through the same checks as a matching, so a list with too few parts is refused before
    // the assignment is looked at.
    std::variant<Start, MatchError> started = startOf(network, surroundings, measured, settings);
    if (auto* error = std::get_if<MatchError>(&started)) {
        return std::move(*error);
    }
    const Start& start = std::get<Start>(started);
    std::variant<std::vector<std::size_t>, MatchError> candidates =
        candidatesOf(start, measured, assignment, settings);
    if (auto* error = std::get_if<MatchError>(&candidates)) {
        return std::move(*error);
    }
    // The given assignment is scored exactly as a computed one, and its result carries the sorted
    // pairing's score for comparison.
    return finished(start, std::get<std::vector<std::size_t>>(candidates), measured);
}

} // namespace stepatt::matching
