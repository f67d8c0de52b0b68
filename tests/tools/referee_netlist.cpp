// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/referee_netlist.h"

#include "tests/tools/ngspice_run.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace stepatt::test {
namespace {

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

// add() writes its node and element names through this prefix and figures() looks them up through
// it again, so the index alone is enough to find a position's results.
std::string drivenCopy(std::size_t index) {
    return numbered("d", index);
}

std::string probedCopy(std::size_t index) {
    return numbered("p", index);
}

} // namespace

std::string spiceValue(double number) {
    // Seventeen significant digits bring a double back unchanged. The longest text, such as
    // -1.7976931348623157e+308, is 24 characters and fits with its terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", number);
    return text;
}

std::string branchElements(const std::string& name, const Branch& branch,
                           const std::function<std::string(const std::string&)>& nodeOf) {
    const std::string from = nodeOf(branch.from);
    const std::string to = nodeOf(branch.to);
    if (branch.pieceOhm.size() == 2) {
        // In parallel, the middle becomes `to` and the second part starts at `from`, so both parts
        // span the same two nodes. In series, the branch d0_3 from in to out runs d0_in, d0_d0_3,
        // d0_out; the middle node is unique because the branch name is.
        const std::string middle = branch.parallel ? to : nodeOf(name);
        const std::string secondFrom = branch.parallel ? from : middle;
        return "R" + name + "a " + from + ' ' + middle + ' ' + spiceValue(branch.pieceOhm[0]) +
               "\nR" + name + "b " + secondFrom + ' ' + to + ' ' + spiceValue(branch.pieceOhm[1]) +
               '\n';
    }
    // Tested after the pair, because a two-part branch may carry its combined `ohm` as well.
    if (branch.ohm) {
        return "R" + name + ' ' + from + ' ' + to + ' ' + spiceValue(*branch.ohm) + '\n';
    }
    return "V" + name + ' ' + from + ' ' + to + " DC 0\n";
}

std::string operatingPointNetlist(const std::string& title, const std::string& elements) {
    // SPICE takes the first line as the title, so the elements must start on the second. Each
    // element has to end its own line.
    return "* " + title + "\n" + elements + ".control\n" + kAllDigits + "op\n" +
           "print all\nquit\n.endc\n.end\n";
}

double printedValue(const std::map<std::string, double>& prints, const std::string& name) {
    const auto found = prints.find(name);
    if (found == prints.end()) {
        // This failure does not stop the test: the caller goes on with 0 in place of the figure.
        ADD_FAILURE() << "ngspice printed no " << name;
        return 0;
    }
    return found->second;
}

void RefereeNetlist::addBranch(const std::string& copy, const Branch& branch) {
    // One counter runs through both copies and all positions, which keeps element names distinct
    // across the netlist.
    const std::string name = copy + "_" + std::to_string(++m_branches);
    m_elements += branchElements(name, branch, [&](const std::string& n) { return node(copy, n); });
}

std::size_t RefereeNetlist::add(const std::vector<Branch>& circuit,
                                const Surroundings& surroundings) {
    const std::size_t index = m_count++;
    const std::string driven = drivenCopy(index);
    const std::string probed = probedCopy(index);
    m_elements += numbered("* position ", index) + '\n';
    // Without a source resistance there is no "source" node, and the 1 V drives "lead" directly.
    const std::string drive = surroundings.sourceOhm > 0 ? "source" : "lead";
    m_elements += "V" + driven + "_drive " + node(driven, drive) + " 0 DC 1\n";
    if (surroundings.sourceOhm > 0) {
        addBranch(driven, {"source", "lead", surroundings.sourceOhm});
    }
    // SPICE counts a source's current from its first node through it to the second, so with "lead"
    // first, current into the input reads positive.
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
    // The current flows through the source from ground to the output. With 1 A, the volts at "out"
    // equal the ohms seen there; swapped nodes would turn the sign.
    m_elements += "I" + probed + "_probe 0 " + node(probed, "out") + " DC 1\n";

    return index;
}

std::string RefereeNetlist::text() const {
    return operatingPointNetlist("the referee's circuits", m_elements);
}

SpiceFigures RefereeNetlist::figures(std::size_t index,
                                     const std::map<std::string, double>& prints) const {
    // For index 0 the names looked up are d0_out, d0_in, vd0_sense#branch and p0_out. The element
    // is written with a capital V, but ngspice prints names in lower case.
    const std::string driven = drivenCopy(index);
    // "print all" names a node's voltage by the node and a source's current by the source.
    return {printedValue(prints, node(driven, "out")), printedValue(prints, node(driven, "in")),
            printedValue(prints, "v" + driven + "_sense#branch"),
            printedValue(prints, node(probedCopy(index), "out"))};
}

} // namespace stepatt::test
