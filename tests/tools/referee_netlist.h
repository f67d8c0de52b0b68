// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace stepatt::test {

// One branch of a position's circuit as the physics has it: a resistor between two nodes, or
// a wire (no resistance at all). The nodes are "in" (where the source drives), "out" (where the
// load hangs), "0" (ground) and any others a kind needs.
struct Branch {
    std::string from;
    std::string to;
    std::optional<double> ohm; // none: a wire
    // A value of two parts: both, in series through a node of their own or in parallel; `ohm`
    // is then their result, which the netlist does not use.
    std::vector<double> pieceOhm = {};
    bool parallel = false;

    static Branch wire(std::string from, std::string to) {
        return {std::move(from), std::move(to), std::nullopt};
    }
};

// A value with every digit of a double, as the netlists write it.
std::string spiceValue(double number);

// The elements of `branch`, named after `name`, between the nodes `nodeOf` gives for the
// branch's: a resistor; the two parts of a pair, in series through the node nodeOf(name) or
// side by side; a wire as a 0 V source, the way SPICE joins two nodes.
std::string branchElements(const std::string& name, const Branch& branch,
                           const std::function<std::string(const std::string&)>& nodeOf);

// A netlist of `elements` under the title `title`, with one operating point and the print of
// every node and current.
std::string operatingPointNetlist(const std::string& title, const std::string& elements);

// What ngspice printed as `name`; fails the test when it printed none.
double printedValue(const std::map<std::string, double>& prints, const std::string& name);

// What the attenuator sits between.
struct Surroundings {
    std::optional<double> loadOhm; // none: nothing across the output
    double sourceOhm = 0;
};

// What ngspice finds for one position.
struct SpiceFigures {
    double outputVolt = 0;  // at the output, driven by 1 V behind the source, into the load
    double inputVolt = 0;   // at the input then
    double inputAmpere = 0; // into the input then
    double probeVolt = 0;   // at the output, the source shorted to its resistance, the load
                            // removed, with 1 A into the output: the output impedance
};

// The netlist of many positions, for one ngspice run. Each position's circuit goes in twice,
// on nodes of its own: driven by a 1 V source behind the source resistance into the load, with
// a 0 V source in the input lead to measure the current; and probed, the source shorted to its
// resistance and the load removed, by a 1 A source into the output. A wire is a 0 V source, the
// way SPICE joins two nodes.
class RefereeNetlist {
public:
    // Adds a position's circuit; its index, for figures().
    std::size_t add(const std::vector<Branch>& circuit, const Surroundings& surroundings);
    // The whole netlist, with one operating point and the print of every node and current.
    std::string text() const;
    // The figures of the position `index` among what ngspice printed.
    SpiceFigures figures(std::size_t index, const std::map<std::string, double>& prints) const;

private:
    void addBranch(const std::string& copy, const Branch& branch);

    std::string m_elements;
    std::size_t m_count = 0;
    int m_branches = 0;
};

} // namespace stepatt::test
