// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/referee_netlist.h"

#include "tests/tools/ngspice_run.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace stepatt::test {
namespace {

// A value with every digit of a double.
std::string value(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", number);
    return text;
}

// The node `node` of one copy of a circuit: ground is shared, every other node its own.
std::string node(const std::string& copy, const std::string& node) {
    return node == "0" ? node : copy + "_" + node;
}

// "d12": a prefix and a number.
std::string numbered(const char* prefix, std::size_t number) {
    std::string name = prefix;
    name += std::to_string(number);
    return name;
}

std::string drivenCopy(std::size_t index) {
    return numbered("d", index);
}

std::string probedCopy(std::size_t index) {
    return numbered("p", index);
}

double printed(const std::map<std::string, double>& prints, const std::string& name) {
    const auto found = prints.find(name);
    if (found == prints.end()) {
        ADD_FAILURE() << "ngspice printed no " << name;
        return 0;
    }
    return found->second;
}

} // namespace

void RefereeNetlist::addBranch(const std::string& copy, const Branch& branch) {
    const std::string nodes = node(copy, branch.from) + ' ' + node(copy, branch.to);
    const std::string name = copy + "_" + std::to_string(++m_branches);
    if (branch.pieceOhm.size() == 2) {
        // A pair: in series through a node of its own, or side by side.
        const std::string middle = branch.parallel ? node(copy, branch.to) : node(copy, name);
        const std::string secondFrom = branch.parallel ? node(copy, branch.from) : middle;
        m_elements += "R" + name + "a " + node(copy, branch.from) + ' ' + middle + ' ' +
                      value(branch.pieceOhm[0]) + '\n';
        m_elements += "R" + name + "b " + secondFrom + ' ' + node(copy, branch.to) + ' ' +
                      value(branch.pieceOhm[1]) + '\n';
    } else if (branch.ohm) {
        m_elements += "R" + name + ' ' + nodes + ' ' + value(*branch.ohm) + '\n';
    } else {
        m_elements += "V" + name + ' ' + nodes + " DC 0\n";
    }
}

std::size_t RefereeNetlist::add(const std::vector<Branch>& circuit,
                                const Surroundings& surroundings) {
    const std::size_t index = m_count++;
    const std::string driven = drivenCopy(index);
    const std::string probed = probedCopy(index);
    m_elements += numbered("* position ", index) + '\n';
    const std::string drive = surroundings.sourceOhm > 0 ? "source" : "lead";
    m_elements += "V" + driven + "_drive " + node(driven, drive) + " 0 DC 1\n";
    if (surroundings.sourceOhm > 0) {
        addBranch(driven, {"source", "lead", surroundings.sourceOhm});
    }
    m_elements +=
        "V" + driven + "_sense " + node(driven, "lead") + ' ' + node(driven, "in") + " DC 0\n";
    for (const Branch& branch : circuit) {
        addBranch(driven, branch);
    }
    if (surroundings.loadOhm) {
        addBranch(driven, {"out", "0", *surroundings.loadOhm});
    }

    if (surroundings.sourceOhm > 0) {
        addBranch(probed, {"in", "0", surroundings.sourceOhm});
    } else {
        addBranch(probed, Branch::wire("in", "0"));
    }
    for (const Branch& branch : circuit) {
        addBranch(probed, branch);
    }
    m_elements += "I" + probed + "_probe 0 " + node(probed, "out") + " DC 1\n";

    return index;
}

std::string RefereeNetlist::text() const {
    return "* the referee's circuits\n" + m_elements + ".control\n" + kAllDigits + "op\n" +
           "print all\nquit\n.endc\n.end\n";
}

SpiceFigures RefereeNetlist::figures(std::size_t index,
                                     const std::map<std::string, double>& prints) const {
    const std::string driven = drivenCopy(index);
    // "print all" names a node's voltage by the node and a source's current by the source.
    return {printed(prints, node(driven, "out")), printed(prints, node(driven, "in")),
            printed(prints, "v" + driven + "_sense#branch"),
            printed(prints, node(probedCopy(index), "out"))};
}

} // namespace stepatt::test
