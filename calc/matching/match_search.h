// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/network.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace stepatt::matching {

// What the search works on: the network in its surroundings, the channels, each position's
// target, the parts grouped by nominal value and each group's candidates (measured values).
struct SearchProblem {
    const network::Network* network = nullptr;
    network::Surroundings surroundings;
    int channels = 2;
    std::vector<long double> targetDb;                  // by position; NaN: no output to match
    std::vector<std::size_t> groupOf;                   // by part
    std::vector<std::vector<long double>> candidateOhm; // by group
};

// How good an assignment is, smaller first, in the order of the levels alone: the worst channel
// mismatch, then the worst deviation from the targets, then (to tell apart assignments that tie
// on both, so that the positions that are not the worst keep improving) the sum of the squared
// mismatches. Levels are gains here, compared as ratios (PositionFigures), never in dB.
struct SearchScore {
    double worstMismatch = 0;
    double worstDeviation = 0;
    double squaredMismatches = 0;

    friend auto operator<=>(const SearchScore&, const SearchScore&) = default;
};

// The search of the matching over assignments: slot c x parts + i holds a candidate of part
// i's group for channel c. Its moves, each within one group: two slots exchange their candidates
// (between positions, channels or both; for one part in two channels, the pair's channels
// exchanged), or a slot takes a spare; three slots pass their candidates round (or two slots and
// a spare); two parts exchange their candidates in every channel at once (a matched pair moved
// to another position). A move re-evaluates only the channels it touches. The network's gains
// are worked out in the floating-point environment of the caller, who sets it once for the
// whole search.
class MatchSearch {
public:
    MatchSearch(const SearchProblem& problem, std::vector<std::size_t> start);

    // Moves, the first improving one each time, until no move improves the score (true) or the
    // work done reaches `workLimit` (false).
    bool descend(std::size_t workLimit);
    // Iterated local search, until the work done reaches `workLimit`: from the best assignment so
    // far, a few moves drawn at random (from `seed`), then a descent; a better end is kept. Ends
    // at the best assignment it met.
    void explore(std::size_t workLimit, std::uint64_t seed);

    const std::vector<std::size_t>& assignment() const { return m_candidateOf; }
    const SearchScore& score() const { return m_score; }
    // The work done so far: every position of a channel evaluated counts one, every move looked
    // at kProposalWork more (for what a move costs beyond its evaluations).
    std::size_t work() const { return m_work; }

    static constexpr std::size_t kProposalWork = 8;

private:
    static constexpr std::size_t kSpare = static_cast<std::size_t>(-1);
    // A kick of the iterated local search makes 2, 3, 4 or 5 moves, in turn.
    static constexpr std::size_t kFewestKickMoves = 2;
    static constexpr std::size_t kKickMoveKinds = 4;
    // The kinds of move a kick draws from: exchanges, exchanges of parts, rounds of three.
    static constexpr std::size_t kMoveKinds = 3;
    // The descent passes three slots' candidates round only in groups of at most this many
    // slots (beyond, the triples are too many to try each; the kicks draw them).
    static constexpr std::size_t kRotationSlots = 8;

    // A slot given a candidate of its group.
    struct Reassign {
        std::size_t slot;
        std::size_t candidate;
    };
    // A move evaluated and not yet taken or undone: what it reassigns, and what was there.
    struct Pending {
        std::vector<Reassign> moves;
        std::vector<std::size_t> oldCandidates;    // of the slots of `moves`
        std::vector<int> channels;                 // the channels it touches, ascending
        std::vector<std::vector<double>> oldGains; // of `channels`
        SearchScore oldScore;
    };

    std::size_t partCount() const { return m_problem.groupOf.size(); }
    std::size_t positionCount() const { return m_problem.targetDb.size(); }
    std::size_t groupOfSlot(std::size_t slot) const {
        return m_problem.groupOf[slot % partCount()];
    }
    double& ohmOf(std::size_t slot) { return m_ohm[slot / partCount()][slot % partCount()]; }

    void assign(const std::vector<std::size_t>& candidates);
    bool sweepSwaps(std::size_t group, std::size_t workLimit);
    bool sweepPairs(std::size_t group, std::size_t workLimit);
    bool sweepRotations(std::size_t group, std::size_t workLimit);
    bool tryMove(std::size_t workLimit);
    void swapMove(std::size_t slot, std::size_t candidate);
    void rotationMove(std::size_t a, std::size_t b, std::size_t candidate);
    void pairMove(std::size_t first, std::size_t second);
    void randomMove(std::size_t kind, std::uint64_t bits);
    // Applies the move in m_pending.moves for a look: its score, until accept() keeps it or
    // reject() undoes it.
    SearchScore propose();
    void accept();
    void reject();
    void gainsOf(int channel);
    SearchScore scoreOfGains() const;

    const SearchProblem& m_problem;
    std::vector<double> m_targetGain;                   // by position; NaN: not live
    std::vector<std::size_t> m_candidateOf;             // by slot
    std::vector<std::vector<std::size_t>> m_slotOf;     // by group and candidate; kSpare
    std::vector<std::vector<std::size_t>> m_groupSlots; // by group
    std::vector<std::vector<std::size_t>> m_groupParts; // by group
    std::vector<std::size_t> m_live;                    // the positions with an output
    std::vector<std::vector<double>> m_ohm;             // by channel and part
    std::vector<std::vector<double>> m_gain;            // by channel and position
    SearchScore m_score;
    Pending m_pending;
    std::size_t m_work = 0;
};

} // namespace stepatt::matching
