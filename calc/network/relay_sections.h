// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// What the relay's network hands the tables and the bill through Network::switchedSections(),
// so that no writer needs to know the relay's class.
namespace stepatt::network {

// One section of a network whose sections are each switched in or bypassed by a relay of their
// own: its attenuation and its parts (indices into parts()).
struct SwitchedSection {
    long double db = 0;
    std::size_t seriesPart = 0;
    std::size_t shuntPart = 0;
};

// How a search chose the sections' values: the worst |deviation| over every position with the
// nearest values and with the values it chose (the same for nearest rounding), and whether it
// tried every combination.
struct SectionSearch {
    long double nearestWorstDb = 0;
    long double chosenWorstDb = 0;
    bool exhaustive = false;
};

// What such a network hands its tables and its bill: the sections from the input end, the
// termination across the output, the finest step, a closed contact's resistance, how a
// controller must switch the relays on a change of position, and the search of the values.
struct SwitchedSections {
    std::vector<SwitchedSection> sections;
    std::size_t terminationPart = 0;
    long double stepDb = 0;
    long double contactOhm = 0;
    std::string_view switchingRule;
    std::optional<SectionSearch> search;
};

} // namespace stepatt::network
