// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

namespace stepatt::matching {

// What one position adds to the score of an assignment.
struct PositionFigures {
    long double mismatchDb = 0;  // between the channels
    long double deviationDb = 0; // the worst channel's, from the target
    long double squaredMismatch = 0;
};

// Every position's figures and their totals: the largest mismatch, the largest deviation and
// the sum of the squared mismatches, kept up to date as positions change. One position costs
// the logarithm of their number; many at once are taken in with one pass over the tree. The
// totals depend on the figures alone, not on the order they came in.
class ScoreTree {
public:
    explicit ScoreTree(std::size_t size)
        : m_leaves(std::bit_ceil(std::max<std::size_t>(size, 1))), m_nodes(2 * m_leaves) {}

    const PositionFigures& at(std::size_t position) const { return m_nodes[m_leaves + position]; }
    const PositionFigures& total() const { return m_nodes[1]; }

    void set(std::size_t position, const PositionFigures& figures) {
        std::size_t node = m_leaves + position;
        m_nodes[node] = figures;
        for (node /= 2; node >= 1; node /= 2) {
            combine(node);
        }
    }
    // Sets a position's figures and leaves the totals to rebuild().
    void setOnly(std::size_t position, const PositionFigures& figures) {
        m_nodes[m_leaves + position] = figures;
    }
    void rebuild() {
        for (std::size_t node = m_leaves - 1; node >= 1; --node) {
            combine(node);
        }
    }

private:
    void combine(std::size_t node) {
        const PositionFigures& left = m_nodes[2 * node];
        const PositionFigures& right = m_nodes[2 * node + 1];
        m_nodes[node] = {std::max(left.mismatchDb, right.mismatchDb),
                         std::max(left.deviationDb, right.deviationDb),
                         left.squaredMismatch + right.squaredMismatch};
    }

    std::size_t m_leaves;
    std::vector<PositionFigures> m_nodes;
};

} // namespace stepatt::matching
