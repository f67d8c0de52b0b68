// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/tools/referee_netlist.h"

#include <map>
#include <string>
#include <vector>

namespace stepatt::test {

// Many ohmmeter readings of circuits with nothing else connected, for one ngspice run: each
// circuit on nodes of its own, the node the meter's black lead touches made SPICE's ground (and
// the circuit's own ground a node like any other), a 1 A test current into the red lead's node,
// whose voltage is then the resistance between the two.
class OhmmeterNetlist {
public:
    // Adds a reading between `red` and `black` ("in", "out" or "0"); its index, for ohms().
    std::size_t add(const std::vector<Branch>& circuit, const std::string& red,
                    const std::string& black);
    // The whole netlist, with one operating point and the print of every node.
    std::string text() const;
    // The resistance of the reading `index` among what ngspice printed.
    double ohms(std::size_t index, const std::map<std::string, double>& prints) const;

private:
    std::string m_elements;
    std::vector<std::string> m_redNodes;
    int m_branches = 0;
};

} // namespace stepatt::test
