// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/ohmmeter_netlist.h"

namespace stepatt::test {

// Gathers many circuits into one netlist and finds each one's resistance among the printed
// voltages. add() prefixes the nodes with the reading's index and keeps the red lead's node name,
// by which ohms() looks up the result; text() covers the readings added so far.
std::size_t OhmmeterNetlist::add(const std::vector<Branch>& circuit, const std::string& red,
                                 const std::string& black) {
    const std::size_t index = m_redNodes.size();
    // Appended rather than concatenated: g++ 12 warns of an overlap in "x" + std::string.
    std::string copy = "m";
    copy += std::to_string(index);
    const auto node = [&](const std::string& name) {
        // Tested before the ground's renaming, so a black lead on "0" keeps that node as SPICE's
        // ground.
        if (name == black) {
            return std::string("0");
        }
        return copy + "_" + (name == "0" ? std::string("gnd") : name);
    };
    m_elements += "* reading ";
    m_elements += copy + ": " + red + "-" + black + "\n";
    for (const Branch& branch : circuit) {
        m_elements += branchElements(copy + "_" + std::to_string(++m_branches), branch, node);
    }
    // A SPICE source drives current through itself from its first node to its second, hence "0"
    // first: 470 ohms then read as +470 V.
    m_elements += "I" + copy + "_meter 0 " + node(red) + " DC 1\n";
    m_redNodes.push_back(node(red));
    return index;
}

std::string OhmmeterNetlist::text() const {
    return operatingPointNetlist("the ohmmeter's readings", m_elements);
}

double OhmmeterNetlist::ohms(std::size_t index, const std::map<std::string, double>& prints) const {
    return printedValue(prints, m_redNodes.at(index));
}

} // namespace stepatt::test
