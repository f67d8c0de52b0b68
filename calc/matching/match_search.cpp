// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/matching/match_search.h"

#include "calc/counter_random.h"

#include <algorithm>
#include <cmath>

namespace stepatt::matching {
namespace {

// Local search over assignments of candidates to slots, scored step by step rather than from
// scratch. assign() loads a whole assignment and scores all live positions; after that propose()
// writes one swap into the resistances, levels and score tree, and accept() or reject() must
// settle it before the next propose(), as one pending record holds the undo data. descend() sweeps
// the groups until nothing improves, and explore() alternates random kicks with descents and
// returns to the best assignment. Both measure their limit against the same running work count, so
// a limit is a total and not an allowance per call.
bool isLive(long double targetDb) {
    return std::isfinite(targetDb);
}

} // namespace

// Only a reference to the problem is kept, so it must outlive the search. The last step, assign(),
// reads m_live and m_groupSlots' counterpart tables through levelsOf() and scorePositions(), so
// the live positions have to be collected before it.
MatchSearch::MatchSearch(const SearchProblem& problem, std::vector<std::size_t> start)
    : m_problem(problem), m_slotOf(problem.candidateOhm.size()),
      m_groupSlots(problem.candidateOhm.size()), m_positionsOf(partCount()),
      m_ohm(static_cast<std::size_t>(problem.channels), std::vector<long double>(partCount())),
      m_levelDb(static_cast<std::size_t>(problem.channels),
                std::vector<long double>(positionCount())),
      m_tree(positionCount()) {
    for (std::size_t slot = 0; slot < start.size(); ++slot) {
        m_groupSlots[groupOfSlot(slot)].push_back(slot);
    }
    std::vector<network::Use> uses(partCount());
    for (std::size_t position = 0; position < positionCount(); ++position) {
        // Positions with a NaN or infinite target enter neither m_live nor m_positionsOf, so no
        // swap evaluates them and they have no part in the score.
        if (!isLive(problem.targetDb[position])) {
            continue;
        }
        m_live.push_back(position);
        problem.network->uses(position, uses);
        for (std::size_t part = 0; part < partCount(); ++part) {
            if (uses[part] != network::Use::None) {
                m_positionsOf[part].push_back(position);
            }
        }
    }
    assign(start);
}

void MatchSearch::assign(const std::vector<std::size_t>& candidates) {
    m_candidateOf = candidates;
    // Every candidate is first marked spare, then the slots claim theirs. A candidate may stand in
    // one slot at most, since m_slotOf has room for a single holder.
    for (std::size_t group = 0; group < m_slotOf.size(); ++group) {
        m_slotOf[group].assign(m_problem.candidateOhm[group].size(), kSpare);
    }
    // A slot number carries channel and part: with 5 parts, slot 7 is part 2 of channel 1 (7 / 5 =
    // 1, 7 % 5 = 2).
    for (std::size_t slot = 0; slot < m_candidateOf.size(); ++slot) {
        const std::size_t group = groupOfSlot(slot);
        m_slotOf[group][m_candidateOf[slot]] = slot;
        ohmOf(slot) = m_problem.candidateOhm[group][m_candidateOf[slot]];
    }
    for (int channel = 0; channel < m_problem.channels; ++channel) {
        levelsOf(channel, m_live);
    }
    scorePositions(m_live);
    m_score = treeScore();
}

bool MatchSearch::descend(std::size_t workLimit) {
    bool improved = true;
    while (improved) {
        improved = false;
        // A swap taken in one group can open an improvement in another, so one success anywhere
        // leads to another round over all the groups.
        for (std::size_t group = 0; group < m_groupSlots.size(); ++group) {
            if (m_work >= workLimit) {
                return false;
            }
            // The call stands left of the || so that the group is swept even when an earlier one
            // has already improved.
            improved = sweepGroup(group, workLimit) || improved;
        }
    }
    return true;
}

// Every swap of one of the group's slots with another candidate, each pair of slots once.
bool MatchSearch::sweepGroup(std::size_t group, std::size_t workLimit) {
    bool improved = false;
    for (const std::size_t slot : m_groupSlots[group]) {
        for (std::size_t candidate = 0; candidate < m_slotOf[group].size(); ++candidate) {
            const std::size_t other = m_slotOf[group][candidate];
            // A pair is looked at from its lower slot: slots 1 and 4 are tried when slot is 1 and
            // skipped when it is 4. Spares pass the test for every slot. Once the work limit is
            // reached the loops run out without proposing.
            if (other == slot || (other != kSpare && other < slot) || m_work >= workLimit) {
                continue;
            }
            // The comparison is strict, so a tie is undone; each swap taken lowers the score and
            // the descent can't go round in circles.
            if (propose(slot, candidate) < m_score) {
                accept();
                improved = true;
            } else {
                reject();
            }
        }
    }
    return improved;
}

void MatchSearch::explore(std::size_t workLimit, std::uint64_t seed) {
    // With no slots the draw below would divide by zero.
    if (m_candidateOf.empty()) {
        return;
    }
    std::vector<std::size_t> best = m_candidateOf;
    SearchScore bestScore = m_score;
    std::uint64_t draw = 0;
    // Each draw depends on the seed and a counter alone, so the same seed repeats the same
    // sequence.
    const auto random = [&](std::size_t count) {
        return static_cast<std::size_t>(splitMix64At(seed, draw++) % count);
    };
    // A round makes at least two proposals, each adding kProposalWork, so the work grows and the
    // loop ends. Rounds 0 to 4 kick with 2, 3, 4, 5 and again 2 swaps.
    for (std::size_t round = 0; m_work < workLimit; ++round) {
        const std::size_t swaps = kFewestKickSwaps + round % kKickSwapKinds;
        for (std::size_t kick = 0; kick < swaps; ++kick) {
            const std::size_t slot = random(m_candidateOf.size());
            // Any other candidate of the slot's group.
            std::size_t candidate = random(m_slotOf[groupOfSlot(slot)].size() - 1);
            // The draw is over one candidate fewer and steps over the slot's own: with 4
            // candidates and number 1 in the slot, draws 0, 1, 2 become 0, 2, 3.
            candidate += candidate >= m_candidateOf[slot] ? 1 : 0;
            propose(slot, candidate);
            // Kicks are taken whatever their score, since leaving a local optimum usually means
            // getting worse first.
            accept();
        }
        descend(workLimit);
        if (m_score < bestScore) {
            bestScore = m_score;
            best = m_candidateOf;
        } else {
            // A descent that ends no better is dropped, so the next kick starts from the best
            // assignment again.
            assign(best);
        }
    }
    if (m_candidateOf != best) {
        assign(best);
    }
}

SearchScore MatchSearch::propose(std::size_t slot, std::size_t candidate) {
    Pending& pending = m_pending;
    const std::size_t group = groupOfSlot(slot);
    const std::vector<long double>& ohm = m_problem.candidateOhm[group];
    pending.slot = slot;
    pending.candidate = candidate;
    pending.other = m_slotOf[group][candidate];
    pending.changes.clear();
    // The slot gets the candidate's value and the former holder, if there is one, gets the slot's.
    // m_candidateOf and m_slotOf stay as they were until accept().
    pending.changes.push_back({slot, ohm[candidate]});
    if (pending.other != kSpare) {
        pending.changes.push_back({pending.other, ohm[m_candidateOf[slot]]});
    }
    pending.oldValues.clear();
    // All new values go in before a level is computed, as both slots may belong to one channel.
    for (const Change& change : pending.changes) {
        pending.oldValues.push_back({change.slot, ohmOf(change.slot)});
        ohmOf(change.slot) = change.ohm;
    }
    pending.oldLevels.clear();
    pending.touched.clear();
    for (int channel = 0; channel < m_problem.channels; ++channel) {
        touchedPositions(channel, m_positions);
        for (const std::size_t position : m_positions) {
            // The old levels must be saved before levelsOf() overwrites them.
            pending.oldLevels.push_back({channel, position, m_levelDb[channel][position]});
        }
        levelsOf(channel, m_positions);
        pending.touched.insert(pending.touched.end(), m_positions.begin(), m_positions.end());
    }
    // Both channels of a swap can touch the same position: 2, 5 and 2, 7 become 2, 5, 7, so each
    // is scored once.
    std::ranges::sort(pending.touched);
    pending.touched.erase(std::unique(pending.touched.begin(), pending.touched.end()),
                          pending.touched.end());
    m_work += kProposalWork;
    pending.oldFigures.clear();
    // The tree's figures are read before scorePositions() replaces them; reject() puts them back
    // in the same order.
    for (const std::size_t position : pending.touched) {
        pending.oldFigures.push_back(m_tree.at(position));
    }
    scorePositions(pending.touched);
    pending.score = treeScore();
    return pending.score;
}

void MatchSearch::accept() {
    const Pending& pending = m_pending;
    const std::size_t group = groupOfSlot(pending.slot);
    // Values, levels and tree already hold the swap, so only the tables change. If slot 3 holds
    // candidate 0 and takes 2 from slot 5, slot 5 ends with 0; if 2 was a spare, 0 becomes the
    // spare.
    const std::size_t mine = m_candidateOf[pending.slot];
    m_score = pending.score;
    m_candidateOf[pending.slot] = pending.candidate;
    m_slotOf[group][pending.candidate] = pending.slot;
    m_slotOf[group][mine] = pending.other;
    if (pending.other != kSpare) {
        m_candidateOf[pending.other] = mine;
    }
}

void MatchSearch::reject() {
    const Pending& pending = m_pending;
    // m_score needs no restoring because propose() leaves it alone. The work spent on the look
    // stays counted.
    for (const Change& old : pending.oldValues) {
        ohmOf(old.slot) = old.ohm;
    }
    for (const OldLevel& old : pending.oldLevels) {
        m_levelDb[static_cast<std::size_t>(old.channel)][old.position] = old.levelDb;
    }
    setFigures(pending.touched, pending.oldFigures);
}

// The positions of `channel` whose level the pending changes move, into `positions`.
void MatchSearch::touchedPositions(int channel, std::vector<std::size_t>& positions) const {
    positions.clear();
    for (const Change& change : m_pending.changes) {
        if (change.slot / partCount() != static_cast<std::size_t>(channel)) {
            continue;
        }
        const std::vector<std::size_t>& uses = m_positionsOf[change.slot % partCount()];
        positions.insert(positions.end(), uses.begin(), uses.end());
    }
    // One part's list is already ascending and free of repeats; two parts of a channel can share
    // positions, hence the sort.
    if (m_pending.changes.size() > 1) {
        std::ranges::sort(positions);
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    }
}

// The levels of `channel` at `positions` with its present values: all at once when they are
// most of the positions, else one by one.
void MatchSearch::levelsOf(int channel, std::span<const std::size_t> positions) {
    const network::Network& network = *m_problem.network;
    std::vector<long double>& levels = m_levelDb[static_cast<std::size_t>(channel)];
    const std::vector<long double>& ohm = m_ohm[static_cast<std::size_t>(channel)];
    // Of 64 positions, 32 or more are computed together and counted as 64 units of work; 31 are
    // evaluated singly and counted as 31. A single position is never worth the full pass.
    if (positions.size() > 1 && positions.size() * 2 >= positionCount()) {
        const std::vector<Level> all = network.levels(ohm, m_problem.surroundings);
        for (const std::size_t position : positions) {
            levels[position] = all[position].actualDb;
        }
        m_work += positionCount();
        return;
    }
    for (const std::size_t position : positions) {
        levels[position] = network.evaluate(position, ohm, m_problem.surroundings).actualDb;
    }
    m_work += positions.size();
}

// The mismatch and the deviation of each of `positions` from the channels' levels.
void MatchSearch::scorePositions(std::span<const std::size_t> positions) {
    m_figures.clear();
    for (const std::size_t position : positions) {
        long double lowest = m_levelDb[0][position];
        long double highest = lowest;
        long double deviation = 0;
        for (const std::vector<long double>& levels : m_levelDb) {
            lowest = std::min(lowest, levels[position]);
            highest = std::max(highest, levels[position]);
            deviation =
                std::max(deviation, std::fabs(levels[position] - m_problem.targetDb[position]));
        }
        // Levels of -10.02 and -10.00 dB against a target of -10.01 give a mismatch of 0.02, a
        // deviation of 0.01 and a square of 0.0004.
        const long double mismatch = highest - lowest;
        m_figures.push_back({mismatch, deviation, mismatch * mismatch});
    }
    setFigures(positions, m_figures);
}

// A few positions one by one, many with one pass over the tree.
void MatchSearch::setFigures(std::span<const std::size_t> positions,
                             std::span<const PositionFigures> figures) {
    // With 64 positions, up to 7 are set singly (7 x 8 = 56) and 8 or more go through setOnly(),
    // which needs the rebuild() after it before the total is read.
    if (positions.size() * kBulkShare < positionCount()) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            m_tree.set(positions[i], figures[i]);
        }
        return;
    }
    for (std::size_t i = 0; i < positions.size(); ++i) {
        m_tree.setOnly(positions[i], figures[i]);
    }
    m_tree.rebuild();
}

SearchScore MatchSearch::treeScore() const {
    const PositionFigures& total = m_tree.total();
    return {total.mismatchDb, total.deviationDb, total.squaredMismatch};
}

} // namespace stepatt::matching
