// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/matching/score_tree.h"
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

// How good an assignment is, smaller first: the worst channel mismatch, then the worst
// deviation from the targets, then (to tell apart assignments that tie on both, so that the
// positions that are not the worst keep improving) the sum of the squared mismatches.
struct SearchScore {
    long double worstMismatchDb = 0;
    long double worstDeviationDb = 0;
    long double squaredMismatches = 0;

    friend auto operator<=>(const SearchScore&, const SearchScore&) = default;
};

// The search of the matching over assignments: slot c x parts + i holds a candidate of part
// i's group for channel c. A swap exchanges the candidates of two slots of a group (between
// positions, channels or both), or puts a spare of the group in a slot. A swap re-evaluates only
// the channels it touches at the positions that use the parts it moves.
class MatchSearch {
public:
    MatchSearch(const SearchProblem& problem, std::vector<std::size_t> start);

    // Swaps, the first improving one each time, until no swap improves the score (true) or the
    // work done reaches `workLimit` (false).
    bool descend(std::size_t workLimit);
    // Iterated local search, until the work done reaches `workLimit`: from the best assignment so
    // far, a few swaps drawn at random (from `seed`), then a descent; a better end is kept. Ends
    // at the best assignment it met.
    void explore(std::size_t workLimit, std::uint64_t seed);

    const std::vector<std::size_t>& assignment() const { return m_candidateOf; }
    const SearchScore& score() const { return m_score; }
    // The work done so far: every position evaluated counts one, every swap looked at
    // kProposalWork more (for what a swap costs beyond its evaluations).
    std::size_t work() const { return m_work; }

    static constexpr std::size_t kProposalWork = 8;

private:
    static constexpr std::size_t kSpare = static_cast<std::size_t>(-1);
    // Positions that change together beyond one in this many are taken in with one pass.
    static constexpr std::size_t kBulkShare = 8;
    // A kick of the iterated local search makes 2, 3, 4 or 5 swaps, in turn.
    static constexpr std::size_t kFewestKickSwaps = 2;
    static constexpr std::size_t kKickSwapKinds = 4;

    struct Change {
        std::size_t slot;
        long double ohm;
    };
    struct OldLevel {
        int channel;
        std::size_t position;
        long double levelDb;
    };
    // A swap evaluated and not yet taken or undone: what it changed, and what was there.
    struct Pending {
        std::size_t slot = 0;
        std::size_t candidate = 0;
        std::size_t other = kSpare; // the slot that held the candidate
        std::vector<Change> changes;
        std::vector<Change> oldValues;
        std::vector<OldLevel> oldLevels;
        std::vector<std::size_t> touched;        // positions, ascending
        std::vector<PositionFigures> oldFigures; // of `touched`
        SearchScore score;                       // with the swap
    };

    std::size_t partCount() const { return m_problem.groupOf.size(); }
    std::size_t positionCount() const { return m_problem.targetDb.size(); }
    std::size_t groupOfSlot(std::size_t slot) const {
        return m_problem.groupOf[slot % partCount()];
    }
    long double& ohmOf(std::size_t slot) { return m_ohm[slot / partCount()][slot % partCount()]; }

    void assign(const std::vector<std::size_t>& candidates);
    bool sweepGroup(std::size_t group, std::size_t workLimit);
    // Applies the swap of `slot` to `candidate` for a look: its score, until accept() keeps it
    // or reject() undoes it.
    SearchScore propose(std::size_t slot, std::size_t candidate);
    void accept();
    void reject();
    void touchedPositions(int channel, std::vector<std::size_t>& positions) const;
    void levelsOf(int channel, std::span<const std::size_t> positions);
    void scorePositions(std::span<const std::size_t> positions);
    void setFigures(std::span<const std::size_t> positions,
                    std::span<const PositionFigures> figures);
    SearchScore treeScore() const;

    const SearchProblem& m_problem;
    std::vector<std::size_t> m_candidateOf;              // by slot
    std::vector<std::vector<std::size_t>> m_slotOf;      // by group and candidate; kSpare
    std::vector<std::vector<std::size_t>> m_groupSlots;  // by group
    std::vector<std::size_t> m_live;                     // the positions with an output
    std::vector<std::vector<std::size_t>> m_positionsOf; // by part: the live ones using it
    std::vector<std::vector<long double>> m_ohm;         // by channel and part
    std::vector<std::vector<long double>> m_levelDb;     // by channel and position
    ScoreTree m_tree;                                    // by position
    SearchScore m_score;
    Pending m_pending;
    std::vector<std::size_t> m_positions;   // scratch
    std::vector<PositionFigures> m_figures; // scratch
    std::size_t m_work = 0;
};

} // namespace stepatt::matching
