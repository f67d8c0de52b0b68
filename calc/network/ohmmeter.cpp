// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/ohmmeter.h"

#include "calc/float_environment.h"
#include "calc/network/circuit_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace stepatt::network {
namespace {

// The circuit's nodes, those joined by a wire (0 Ω) counted as one.
class NodeNumbers {
public:
    // Gives the node's current representative, adding an unknown name as a node of its own. A
    // later join() can change the representative, so a number kept across joins may be out of
    // date.
    std::size_t of(const std::string& name) {
        const auto [found, added] = m_number.try_emplace(name, m_parent.size());
        if (added) {
            m_parent.push_back(m_parent.size());
        }
        return root(found->second);
    }
    // Looks a name up without adding it, so a terminal the circuit lacks stays absent instead of
    // getting a number beyond the graph's size.
    std::optional<std::size_t> find(std::string_view name) {
        const auto found = m_number.find(std::string(name));
        if (found == m_number.end()) {
            return std::nullopt;
        }
        return root(found->second);
    }
    void join(std::size_t a, std::size_t b) { m_parent[root(a)] = root(b); }
    // Counts the names, joined ones included: a representative may be any of their numbers, so an
    // array indexed by it needs this size.
    std::size_t count() const { return m_parent.size(); }

private:
    std::size_t root(std::size_t node) {
        while (m_parent[node] != node) {
            // Each step also points the node at its grandparent, which shortens the chain for
            // later lookups.
            node = m_parent[node] = m_parent[m_parent[node]];
        }
        return node;
    }

    std::map<std::string, std::size_t> m_number;
    std::vector<std::size_t> m_parent;
};

// The resistors between the nodes, those between the same two nodes combined.
class ResistorGraph {
public:
    explicit ResistorGraph(std::size_t nodes) : m_edges(nodes) {}

    // Keeps the edge under both ends with the same value, which eliminate() relies on when it
    // removes a node from its neighbours. A second resistor between the same nodes goes in
    // parallel: 100 and then 100 leave 50.
    void add(std::size_t a, std::size_t b, long double ohm) {
        // A resistor with both ends on one node carries no current, and an edge to itself would
        // upset the elimination.
        if (a == b) {
            return;
        }
        const auto [found, added] = m_edges[a].try_emplace(b, ohm);
        if (!added) {
            found->second = found->second * ohm / (found->second + ohm);
        }
        m_edges[b][a] = found->second;
    }

    // Takes every node but the terminals out, so that only the resistors between them remain.
    void reduceTo(std::span<const std::size_t> terminals) {
        const auto isTerminal = [&](std::size_t node) {
            return std::ranges::find(terminals, node) != terminals.end();
        };
        // Ordered by degree and then by node number, so the first entry is the least connected
        // node left.
        std::set<std::pair<std::size_t, std::size_t>> byDegree;
        for (std::size_t node = 0; node < m_edges.size(); ++node) {
            // A name that a wire merged into another has no edges under its own number and needs
            // no elimination.
            if (!isTerminal(node) && !m_edges[node].empty()) {
                byDegree.emplace(m_edges[node].size(), node);
            }
        }
        while (!byDegree.empty()) {
            const std::size_t node = byDegree.begin()->second;
            byDegree.erase(byDegree.begin());
            eliminate(node, [&](std::size_t neighbour, std::size_t before) {
                if (!isTerminal(neighbour)) {
                    // The entry is keyed by the old degree, so it can be found only with that one;
                    // left in, the node would be queued twice.
                    byDegree.erase({before, neighbour});
                    byDegree.emplace(m_edges[neighbour].size(), neighbour);
                }
            });
        }
    }

    // The resistor between two nodes; infinite for none.
    long double edge(std::size_t a, std::size_t b) const {
        const auto found = m_edges[a].find(b);
        return found == m_edges[a].end() ? std::numeric_limits<long double>::infinity()
                                         : found->second;
    }

private:
    // Takes `node` out, its resistors replaced by the mesh between its neighbours;
    // `reconnected(neighbour, degree before)` for each neighbour whose degree may have changed.
    template <typename Reconnected> void eliminate(std::size_t node, Reconnected reconnected) {
        // The arms are taken out first because add() changes the neighbours' maps while the loops
        // below still read them.
        const std::map<std::size_t, long double> arms = std::move(m_edges[node]);
        m_edges[node].clear();
        std::vector<std::pair<std::size_t, std::size_t>> degrees;
        for (const auto& arm : arms) {
            degrees.emplace_back(arm.first, m_edges[arm.first].size());
            m_edges[arm.first].erase(node);
        }
        // A node with a single arm is a dead end and just disappears. Two arms are summed
        // directly, which avoids the rounding of the reciprocals in the general formula.
        if (arms.size() == 2) {
            add(arms.begin()->first, arms.rbegin()->first,
                arms.begin()->second + arms.rbegin()->second);
        } else if (arms.size() > 2) {
            const long double conductance = std::accumulate(
                arms.begin(), arms.end(), 0.0L,
                [](long double sum, const auto& arm) { return sum + 1 / arm.second; });
            for (auto a = arms.begin(); a != arms.end(); ++a) {
                for (auto b = std::next(a); b != arms.end(); ++b) {
                    // The mesh resistor is the product of its two arms times the sum of all the
                    // arms' conductances: three arms of 100 sum to 0.03, so each side becomes 100
                    // * 100 * 0.03 = 300.
                    add(a->first, b->first, a->second * b->second * conductance);
                }
            }
        }
        // Reported only now, when the whole mesh is in and the neighbours' degrees are final.
        for (const auto& [neighbour, before] : degrees) {
            reconnected(neighbour, before);
        }
    }

    std::vector<std::map<std::size_t, long double>> m_edges;
};

} // namespace

// Works in two passes: the first numbers the nodes and joins those linked by 0 ohms, the second
// adds the other resistors between the final representatives. The graph is then reduced to the
// terminals and read pair by pair.
TerminalReadings ohmmeterReadings(std::span<const CircuitElement> circuit,
                                  std::span<const long double> partOhm, long double spreadShare) {
    const FloatEnvironmentScope environment;
    NodeNumbers nodes;
    std::vector<long double> ohms;
    for (const CircuitElement& element : circuit) {
        const long double ohm =
            element.part ? partOhm[*element.part] : element.ohm + spreadShare * element.spreadOhm;
        ohms.push_back(ohm);
        const std::size_t a = nodes.of(element.from);
        const std::size_t b = nodes.of(element.to);
        // A zero must become a join and not an edge, since the star-mesh step divides by each
        // arm's resistance.
        if (ohm == 0) {
            nodes.join(a, b);
        }
    }
    // Sized once every name is known; the calls of of() below only find names that already exist.
    ResistorGraph graph(nodes.count());
    for (std::size_t i = 0; i < circuit.size(); ++i) {
        if (ohms[i] != 0) {
            graph.add(nodes.of(circuit[i].from), nodes.of(circuit[i].to), ohms[i]);
        }
    }
    // The order input, output, ground is what the index arithmetic in `reading` and the calls at
    // the end depend on.
    const std::array<std::optional<std::size_t>, 3> terminal{nodes.find("in"), nodes.find("out"),
                                                             nodes.find("0")};
    std::vector<std::size_t> kept;
    for (const std::optional<std::size_t>& node : terminal) {
        if (node) {
            // Terminals joined by a wire appear here twice, which does no harm as the list is only
            // searched.
            kept.push_back(*node);
        }
    }
    graph.reduceTo(kept);
    // What is left is a triangle between the three (or fewer, where a wire joins two): the
    // reading between two corners is their side in parallel with the other two in series.
    const auto reading = [&](std::size_t a, std::size_t b) -> std::optional<long double> {
        // The indices 0, 1 and 2 add up to 3, so this is the remaining terminal: for input and
        // ground (0 and 2) it is the output (1).
        const std::size_t c = 3 - a - b;
        if (!terminal[a] || !terminal[b]) {
            return std::nullopt;
        }
        // Joined terminals have no edge between them, so without this case they would read as open
        // instead of 0.
        if (*terminal[a] == *terminal[b]) {
            return 0.0L;
        }
        const long double side = graph.edge(*terminal[a], *terminal[b]);
        long double around = std::numeric_limits<long double>::infinity();
        if (terminal[c] && *terminal[c] != *terminal[a] && *terminal[c] != *terminal[b]) {
            // A missing edge is infinite and makes the whole detour infinite. With a side of 300
            // and a detour of 100 + 200, the reading is 150.
            around =
                graph.edge(*terminal[a], *terminal[c]) + graph.edge(*terminal[c], *terminal[b]);
        }
        const long double ohm = parallel(side, around);
        return std::isinf(ohm) ? std::nullopt : std::optional(ohm);
    };
    return {reading(0, 2), reading(1, 2), reading(0, 1)};
}

} // namespace stepatt::network
