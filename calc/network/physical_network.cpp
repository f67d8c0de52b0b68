// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/physical_network.h"

#include <algorithm>

namespace stepatt::network {

// Presents a network's two-part values as separate physical parts, so that a caller can give each
// resistor its own ohms. The constructor flattens the wrapped network's parts into m_parts and
// records in m_first where each one starts; the methods below depend on that index. Values come in
// by physical part, are joined to one value per wrapped part, and go on to the wrapped network for
// the calculation. Roles and circuit elements travel the other way, from wrapped parts out to
// their pieces. physicalNetwork() makes the wrapper only when there is a pair to split.
PhysicalNetwork::PhysicalNetwork(std::shared_ptr<const Network> network)
    : m_network(std::move(network)) {
    m_failure = m_network->failure();
    for (const Part& part : m_network->parts()) {
        // Recorded before anything is pushed, so it is the index of this part's first piece. A
        // single, a pair and a single give m_first = 0, 1, 3 and four physical parts.
        m_first.push_back(m_parts.size());
        if (part.combination == Combination::Single) {
            m_parts.push_back(part);
            continue;
        }
        for (std::size_t i = 0; i < 2; ++i) {
            Part piece = part;
            piece.name += i == 0 ? 'a' : 'b';
            piece.standardOhm = part.pieceOhm[i];
            piece.combination = Combination::Single;
            // The piece now counts as a single value, so the pair's two ohms must not stay with
            // it.
            piece.pieceOhm = {};
            m_parts.push_back(piece);
        }
    }
}

template <typename Value>
void PhysicalNetwork::joinInto(std::span<const Value> partOhm, std::vector<Value>& values) const {
    // partOhm is indexed by physical part and must cover all of m_parts; values comes out with one
    // entry per wrapped part.
    const std::vector<Part>& parts = m_network->parts();
    values.resize(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Value a = partOhm[m_first[i]];
        switch (parts[i].combination) {
        case Combination::Single:
            values[i] = a;
            break;
        case Combination::Series:
            values[i] = a + partOhm[m_first[i] + 1];
            break;
        case Combination::Parallel:
            // Product over sum: 100k beside 25k joins to 20k.
            values[i] = a * partOhm[m_first[i] + 1] / (a + partOhm[m_first[i] + 1]);
            break;
        }
    }
}

template <typename Value>
std::vector<Value> PhysicalNetwork::joined(std::span<const Value> partOhm) const {
    std::vector<Value> values;
    joinInto(partOhm, values);
    return values;
}

Level PhysicalNetwork::evaluate(std::size_t position, std::span<const long double> partOhm,
                                const Surroundings& surroundings) const {
    return m_network->evaluate(position, joined(partOhm), surroundings);
}

std::vector<Level> PhysicalNetwork::levels(std::span<const long double> partOhm,
                                           const Surroundings& surroundings) const {
    return m_network->levels(joined(partOhm), surroundings);
}

void PhysicalNetwork::gains(std::span<const double> partOhm, const Surroundings& surroundings,
                            std::span<double> gains) const {
    // The matching's search asks for gains at every move it tries: no allocation per call.
    thread_local std::vector<double> joinedOhm;
    // The thread's buffer is resized and overwritten here, so nothing carries over from an earlier
    // call or another network.
    joinInto(partOhm, joinedOhm);
    m_network->gains(joinedOhm, surroundings, gains);
}

void PhysicalNetwork::uses(std::size_t position, std::span<Use> uses) const {
    std::vector<Use> own(m_network->parts().size());
    m_network->uses(position, own);
    for (std::size_t i = 0; i < own.size(); ++i) {
        // A part's pieces end where the next part's begin; the last part has no successor and ends
        // with the list.
        const std::size_t end = i + 1 < m_first.size() ? m_first[i + 1] : m_parts.size();
        // Both pieces of a pair take the role of the value they form.
        std::fill(uses.begin() + static_cast<std::ptrdiff_t>(m_first[i]),
                  uses.begin() + static_cast<std::ptrdiff_t>(end), own[i]);
    }
}

std::vector<CircuitElement> PhysicalNetwork::circuit(std::size_t position) const {
    // A pair in series through a node of its own, or side by side.
    std::vector<CircuitElement> elements;
    for (const CircuitElement& element : m_network->circuit(position)) {
        if (!element.part || m_network->parts()[*element.part].combination == Combination::Single) {
            CircuitElement same = element;
            if (element.part) {
                // The index must point into the physical list, where any pair ahead of this part
                // has shifted it.
                same.part = m_first[*element.part];
            }
            elements.push_back(same);
            continue;
        }
        const std::size_t first = m_first[*element.part];
        const bool series = m_network->parts()[*element.part].combination == Combination::Series;
        // The extra node takes its name from the element, which keeps the middles of differently
        // named pairs apart. A parallel pair needs none: both pieces run from `from` to `to`.
        const std::string middle = series ? element.name + "_mid" : element.to;
        elements.push_back({m_parts[first].name, element.from, middle, first});
        elements.push_back(
            {m_parts[first + 1].name, series ? middle : element.from, element.to, first + 1});
    }
    return elements;
}

std::shared_ptr<const Network> physicalNetwork(std::shared_ptr<const Network> network) {
    const bool pairs = network && std::ranges::any_of(network->parts(), [](const Part& part) {
                           return part.combination != Combination::Single;
                       });
    // A null network also ends here and is handed back as null.
    if (!pairs) {
        return network;
    }
    return std::make_shared<PhysicalNetwork>(std::move(network));
}

} // namespace stepatt::network
