// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/matching/match_search.h"

#include "calc/counter_random.h"

#include <algorithm>
#include <cmath>

namespace stepatt::matching {
namespace {

// A local search deals measured candidates out to slots, where slot = channel * partCount() +
// part. The sweeps and the kicks write a move into m_pending.moves, propose() applies it to
// resistances, gains and score, and accept() or reject() has to follow before the next propose().
// accept() then brings m_candidateOf and m_slotOf, which mirror each other, up to date, while
// reject() puts the numbers back. descend() keeps improving moves only, and explore() alternates
// forced random moves with descents and returns to the best assignment through assign(). All of
// them draw on the one work count, m_work.
bool isLive(long double targetDb) {
    return std::isfinite(targetDb);
}

} // namespace

// `start` gives each slot an index into its group's candidates, no index twice within a group. The
// problem is held by reference and has to outlive the search. partCount() and positionCount() read
// m_problem, so it must stay declared ahead of the vectors sized with them.
MatchSearch::MatchSearch(const SearchProblem& problem, std::vector<std::size_t> start)
    : m_problem(problem), m_slotOf(problem.candidateOhm.size()),
      m_groupSlots(problem.candidateOhm.size()), m_groupParts(problem.candidateOhm.size()),
      m_ohm(static_cast<std::size_t>(problem.channels), std::vector<double>(partCount())),
      m_gain(static_cast<std::size_t>(problem.channels), std::vector<double>(positionCount())) {
    for (std::size_t slot = 0; slot < start.size(); ++slot) {
        m_groupSlots[groupOfSlot(slot)].push_back(slot);
    }
    for (std::size_t part = 0; part < partCount(); ++part) {
        m_groupParts[problem.groupOf[part]].push_back(part);
    }
    for (std::size_t position = 0; position < positionCount(); ++position) {
        const long double target = problem.targetDb[position];
        // A level in dB becomes a gain: -20 dB gives 10^(-20/20) = 0.1. A NaN target gives a NaN
        // gain, which is never read because the position stays out of m_live.
        m_targetGain.push_back(static_cast<double>(std::pow(10.0L, target / 20)));
        if (isLive(target)) {
            m_live.push_back(position);
        }
    }
    assign(start);
}

// Rebuilds all state from a list of candidates, evaluating every channel, so it adds channels *
// positions to the work, also during construction.
void MatchSearch::assign(const std::vector<std::size_t>& candidates) {
    m_candidateOf = candidates;
    for (std::size_t group = 0; group < m_slotOf.size(); ++group) {
        // Each candidate starts as spare and the loop below claims those in use. The length of
        // this list also serves the sweeps as the group's number of candidates.
        m_slotOf[group].assign(m_problem.candidateOhm[group].size(), kSpare);
    }
    for (std::size_t slot = 0; slot < m_candidateOf.size(); ++slot) {
        const std::size_t group = groupOfSlot(slot);
        m_slotOf[group][m_candidateOf[slot]] = slot;
        ohmOf(slot) = static_cast<double>(m_problem.candidateOhm[group][m_candidateOf[slot]]);
    }
    for (int channel = 0; channel < m_problem.channels; ++channel) {
        gainsOf(channel);
    }
    m_score = scoreOfGains();
}

// Rotations, the costliest sweep, are tried only after a full round of exchanges has found
// nothing. If one helps, the loop starts again with the cheap moves.
bool MatchSearch::descend(std::size_t workLimit) {
    bool improved = true;
    while (improved) {
        improved = false;
        for (std::size_t group = 0; group < m_groupSlots.size(); ++group) {
            if (m_work >= workLimit) {
                return false;
            }
            // The sweep stands left of `||` so that it still runs when `improved` is already true.
            improved = sweepSwaps(group, workLimit) || improved;
            improved = sweepPairs(group, workLimit) || improved;
        }
        if (improved) {
            continue;
        }
        for (std::size_t group = 0; group < m_groupSlots.size(); ++group) {
            improved = sweepRotations(group, workLimit) || improved;
        }
    }
    // The loop also ends when tryMove() refuses everything at the limit, so the work decides the
    // result, not the lack of improvements.
    return m_work < workLimit;
}

// Looks at the move in m_pending.moves and keeps it when it improves the score.
bool MatchSearch::tryMove(std::size_t workLimit) {
    // Checked before a move, not during it, so the work can pass the limit by the cost of one
    // move.
    if (m_work >= workLimit) {
        return false;
    }
    // Ties are rejected: each kept move lowers the score strictly, so the descent cannot go round
    // in circles. The comparison takes oldScore by reference and reads it after propose() has set
    // it.
    if (propose() < m_pending.oldScore) {
        accept();
        return true;
    }
    reject();
    return false;
}

// Every exchange of one of the group's slots with another candidate, each pair of slots once.
bool MatchSearch::sweepSwaps(std::size_t group, std::size_t workLimit) {
    bool improved = false;
    for (const std::size_t slot : m_groupSlots[group]) {
        for (std::size_t candidate = 0; candidate < m_slotOf[group].size(); ++candidate) {
            const std::size_t other = m_slotOf[group][candidate];
            // Skips the slot's own candidate and pairs already met from the lower slot: slot 0
            // tries the candidate of slot 3, and slot 3 then passes over that of slot 0.
            if (other == slot || (other != kSpare && other < slot)) {
                continue;
            }
            swapMove(slot, candidate);
            improved = tryMove(workLimit) || improved;
        }
    }
    return improved;
}

// Every exchange of two of the group's parts in all channels at once.
bool MatchSearch::sweepPairs(std::size_t group, std::size_t workLimit) {
    bool improved = false;
    const std::vector<std::size_t>& parts = m_groupParts[group];
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            pairMove(parts[i], parts[j]);
            improved = tryMove(workLimit) || improved;
        }
    }
    return improved;
}

// Every passing round of three: two slots of a small group and a third candidate.
bool MatchSearch::sweepRotations(std::size_t group, std::size_t workLimit) {
    const std::vector<std::size_t>& slots = m_groupSlots[group];
    // A group has channels * parts slots: with two channels, four parts make 8 and are swept, five
    // make 10 and are not.
    if (slots.size() > kRotationSlots) {
        return false;
    }
    bool improved = false;
    for (const std::size_t a : slots) {
        for (const std::size_t b : slots) {
            for (std::size_t candidate = 0; candidate < m_slotOf[group].size(); ++candidate) {
                // Read afresh for each triple, since a kept move changes what `a` and `b` hold.
                // Both orders of `a` and `b` are tried because they pass the candidates round
                // differently.
                if (a == b || candidate == m_candidateOf[a] || candidate == m_candidateOf[b]) {
                    continue;
                }
                rotationMove(a, b, candidate);
                improved = tryMove(workLimit) || improved;
            }
        }
    }
    return improved;
}

// `slot` takes `candidate`; the slot that held it, if any, takes the slot's.
void MatchSearch::swapMove(std::size_t slot, std::size_t candidate) {
    std::vector<Reassign>& moves = m_pending.moves;
    moves.clear();
    moves.push_back({slot, candidate});
    const std::size_t other = m_slotOf[groupOfSlot(slot)][candidate];
    if (other != kSpare) {
        moves.push_back({other, m_candidateOf[slot]});
    }
}

// `a` takes the candidate of `b`, `b` takes `candidate`, and the slot that held it, if any,
// takes that of `a`.
void MatchSearch::rotationMove(std::size_t a, std::size_t b, std::size_t candidate) {
    std::vector<Reassign>& moves = m_pending.moves;
    moves.clear();
    moves.push_back({a, m_candidateOf[b]});
    moves.push_back({b, candidate});
    const std::size_t other = m_slotOf[groupOfSlot(a)][candidate];
    if (other != kSpare) {
        moves.push_back({other, m_candidateOf[a]});
    }
}

// Candidate indices count within a group, so both parts must belong to the same one. With 5 parts,
// parts 1 and 3 exchange slots 1 and 3 in channel 0, and slots 6 and 8 in channel 1.
void MatchSearch::pairMove(std::size_t first, std::size_t second) {
    std::vector<Reassign>& moves = m_pending.moves;
    moves.clear();
    for (std::size_t c = 0; c < m_ohm.size(); ++c) {
        const std::size_t a = c * partCount() + first;
        const std::size_t b = c * partCount() + second;
        moves.push_back({a, m_candidateOf[b]});
        moves.push_back({b, m_candidateOf[a]});
    }
}

// One of the moves, drawn from `bits`: an exchange, a round of three, or where the group has
// several parts an exchange of parts, in turn as `kind` counts; an exchange where the group
// has no other.
void MatchSearch::randomMove(std::size_t kind, std::uint64_t bits) {
    // Takes digits off `bits`: 23 with a count of 5 gives 3 and leaves 4 for the next draw. The
    // count must not be zero, so the group needs at least two candidates.
    const auto draw = [&bits](std::size_t count) {
        const auto value = static_cast<std::size_t>(bits % count);
        bits /= count;
        return value;
    };
    // Any element of `list` but `mine` (which it holds once).
    const auto other = [&draw](const std::vector<std::size_t>& list, std::size_t mine) {
        // Draws from all but the last element and lets the last stand in for `mine`: from {2, 5,
        // 9} without 5, index 0 gives 2 and index 1 gives 9.
        const std::size_t drawn = list[draw(list.size() - 1)];
        return drawn == mine ? list.back() : drawn;
    };
    const std::size_t slot = draw(m_candidateOf.size());
    const std::size_t group = groupOfSlot(slot);
    const std::vector<std::size_t>& slots = m_groupSlots[group];
    const std::vector<std::size_t>& parts = m_groupParts[group];
    const std::size_t candidates = m_slotOf[group].size();
    if (kind % kMoveKinds == 1 && parts.size() > 1) {
        const std::size_t part = slot % partCount();
        pairMove(part, other(parts, part));
        return;
    }
    if (kind % kMoveKinds == 2 && candidates > 2) {
        const std::size_t b = other(slots, slot);
        std::size_t candidate = draw(candidates - 2);
        const auto [low, high] = std::minmax(m_candidateOf[slot], m_candidateOf[b]);
        // Steps over the two held candidates, the lower first. With 5 candidates and 1 and 3 held,
        // the draws 0, 1 and 2 become 0, 2 and 4.
        candidate += candidate >= low ? 1 : 0;
        candidate += candidate >= high ? 1 : 0;
        rotationMove(slot, b, candidate);
        return;
    }
    std::size_t candidate = draw(candidates - 1);
    candidate += candidate >= m_candidateOf[slot] ? 1 : 0;
    swapMove(slot, candidate);
}

// The start counts as the first best. Every proposal adds work, so the loop ends, and `draw` runs
// on across rounds to give each kick move its own random number.
void MatchSearch::explore(std::size_t workLimit, std::uint64_t seed) {
    if (m_candidateOf.empty()) {
        return;
    }
    std::vector<std::size_t> best = m_candidateOf;
    SearchScore bestScore = m_score;
    std::uint64_t draw = 0;
    for (std::size_t round = 0; m_work < workLimit; ++round) {
        const std::size_t moves = kFewestKickMoves + round % kKickMoveKinds;
        for (std::size_t kick = 0; kick < moves; ++kick) {
            randomMove(draw, splitMix64At(seed, draw));
            ++draw;
            // Kept whatever the score, to leave the local optimum that the descent would otherwise
            // fall back to.
            propose();
            accept();
        }
        descend(workLimit);
        if (m_score < bestScore) {
            bestScore = m_score;
            best = m_candidateOf;
        } else {
            assign(best);
        }
    }
    if (m_candidateOf != best) {
        assign(best);
    }
}

SearchScore MatchSearch::propose() {
    Pending& pending = m_pending;
    pending.oldScore = m_score;
    pending.oldCandidates.clear();
    pending.channels.clear();
    for (const Reassign& move : pending.moves) {
        pending.oldCandidates.push_back(m_candidateOf[move.slot]);
        const std::size_t group = groupOfSlot(move.slot);
        ohmOf(move.slot) = static_cast<double>(m_problem.candidateOhm[group][move.candidate]);
        pending.channels.push_back(static_cast<int>(move.slot / partCount()));
    }
    // Each channel may appear once only. A second entry would save gains that are already the new
    // ones, and reject() would bring those back.
    std::ranges::sort(pending.channels);
    pending.channels.erase(std::unique(pending.channels.begin(), pending.channels.end()),
                           pending.channels.end());
    pending.oldGains.resize(pending.channels.size());
    for (std::size_t i = 0; i < pending.channels.size(); ++i) {
        const int channel = pending.channels[i];
        pending.oldGains[i] = m_gain[static_cast<std::size_t>(channel)];
        gainsOf(channel);
    }
    m_work += kProposalWork;
    m_score = scoreOfGains();
    return m_score;
}

void MatchSearch::accept() {
    const Pending& pending = m_pending;
    for (const Reassign& move : pending.moves) {
        // All old candidates are released before any is claimed. In an exchange done move by move,
        // the second slot would release the candidate that the first had just taken and mark it
        // spare.
        m_slotOf[groupOfSlot(move.slot)][m_candidateOf[move.slot]] = kSpare;
    }
    for (const Reassign& move : pending.moves) {
        m_candidateOf[move.slot] = move.candidate;
        m_slotOf[groupOfSlot(move.slot)][move.candidate] = move.slot;
    }
}

// propose() leaves m_candidateOf and m_slotOf alone, so only resistances, gains and score go back.
// The gains are swapped in without a new evaluation, and the work spent stays counted.
void MatchSearch::reject() {
    const Pending& pending = m_pending;
    for (std::size_t i = 0; i < pending.moves.size(); ++i) {
        const std::size_t slot = pending.moves[i].slot;
        ohmOf(slot) = static_cast<double>(
            m_problem.candidateOhm[groupOfSlot(slot)][pending.oldCandidates[i]]);
    }
    for (std::size_t i = 0; i < pending.channels.size(); ++i) {
        m_gain[static_cast<std::size_t>(pending.channels[i])].swap(m_pending.oldGains[i]);
    }
    m_score = pending.oldScore;
}

// Every position's gain in `channel` with its present values.
void MatchSearch::gainsOf(int channel) {
    const auto c = static_cast<std::size_t>(channel);
    m_problem.network->gains(m_ohm[c], m_problem.surroundings, m_gain[c]);
    m_work += positionCount();
}

// The score of the present gains: at each live position the highest gain over the lowest, the
// mismatch, and the farther of the highest over the target and the target over the lowest, the
// deviation, each less 1.
SearchScore MatchSearch::scoreOfGains() const {
    // Starting at 1 makes the score zero when no position is live. For gains 0.5 and 0.505 with
    // target 0.5, the ratio is 1.01, so mismatch and deviation are both 0.01 and the square adds
    // 0.0001.
    double worstRatio = 1;
    double worstDeviation = 1;
    double squared = 0;
    for (const std::size_t position : m_live) {
        double lowest = m_gain[0][position];
        double highest = lowest;
        for (std::size_t c = 1; c < m_gain.size(); ++c) {
            lowest = std::min(lowest, m_gain[c][position]);
            highest = std::max(highest, m_gain[c][position]);
        }
        const double ratio = highest / lowest;
        const double target = m_targetGain[position];
        worstRatio = std::max(worstRatio, ratio);
        worstDeviation = std::max({worstDeviation, highest / target, target / lowest});
        squared += (ratio - 1) * (ratio - 1);
    }
    return {worstRatio - 1, worstDeviation - 1, squared};
}

} // namespace stepatt::matching
