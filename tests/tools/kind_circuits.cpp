// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/kind_circuits.h"

#include <gtest/gtest.h>

namespace stepatt::test {
namespace {

// The branch of the part with `role` at `position` between two nodes, a pair's two parts as
// they are wired; a failure when the tool lists none.
Branch partBranch(std::string from, std::string to, const ToolPart* part, const std::string& role,
                  long long position) {
    if (!part) {
        ADD_FAILURE() << "no " << role << " part at position " << position;
        // ADD_FAILURE does not end the test, so a branch of 0 ohms stands in and the caller can
        // finish its circuit.
        return {std::move(from), std::move(to), 0};
    }
    return {std::move(from), std::move(to), part->standardOhm, part->pieceOhm, part->parallel};
}

// A part the physics has no place for at `position`.
void expectNone(const ToolDesign& design, const std::string& role, long long position) {
    EXPECT_FALSE(design.partOhm(role, position))
        << "a " << role << " part at position " << position;
}

bool isTop(const ToolDesign& design, std::size_t row) {
    // One is added to the row rather than taken from the size, which is unsigned and would wrap
    // around for an empty table.
    return row + 1 == design.rows.size();
}

bool isMute(const DesignCase& designCase, std::size_t row) {
    return designCase.mute && row == 0;
}

// The tap above part `place` of a string of `top` parts, counted from the ground end. With three
// parts, places 0 to 3 are "0", "t1", "t2" and "in", so the string's ends fall on the circuit's
// own nodes.
std::string tap(long long place, long long top) {
    if (place == 0) {
        return "0";
    }
    if (place == top) {
        return "in";
    }
    std::string name = "t";
    name += std::to_string(place);
    return name;
}

// The node between section `section` and the next, counted from 1; "in" before the first.
std::string sectionNode(long long section, long long sections) {
    if (section == 0) {
        return "in";
    }
    if (section == sections) {
        return "out";
    }
    // With three sections the nodes run "in", "s1", "s2", "out", so the cascade's last section
    // ends on the output itself.
    std::string name = "s";
    name += std::to_string(section);
    return name;
}

Branch closedContact(std::string from, std::string to, double contactOhm) {
    if (contactOhm == 0) {
        return Branch::wire(std::move(from), std::move(to));
    }
    return {std::move(from), std::move(to), contactOhm};
}

// N for 2^N codes; a failure when the table has some other number of rows.
long long sectionsOf(const ToolDesign& design) {
    // The smallest N whose 2^N reaches the row count: 8 rows give 3. Six rows also stop at 3, and
    // the check after the loop then fails on 8 against 6 without ending the test.
    long long sections = 0;
    while ((std::size_t{1} << sections) < design.rows.size()) {
        ++sections;
    }
    EXPECT_EQ(std::size_t{1} << sections, design.rows.size()) << "codes";
    return sections;
}

} // namespace

// The case is unnamed because the chain takes nothing from it; the parameter stays so that the
// function fits KindCircuit.
std::vector<Branch> seriesChainCircuit(const ToolDesign& design, const DesignCase&,
                                       std::size_t row) {
    const auto parts = static_cast<long long>(design.parts.size());
    std::vector<Branch> branches;
    for (long long place = 1; place <= parts; ++place) {
        branches.push_back(partBranch(tap(place - 1, parts), tap(place, parts), design.part(place),
                                      "chain", place));
    }
    // The tap follows the step number in the table, not the row index. In a string of three parts,
    // step 0 puts the output on "t1" and step 2 on "in", the full input.
    const long long step = design.rows.at(row).number;
    branches.push_back(Branch::wire(tap(step + 1, parts), "out"));
    return branches;
}

std::vector<Branch> shuntCircuit(const ToolDesign& design, const DesignCase& designCase,
                                 std::size_t row) {
    const long long position = design.rows.at(row).number;
    std::vector<Branch> branches{partBranch("in", "out", design.sharedPart("series"), "series", 0)};
    // Both end rows must list no shunt, but only the mute ties the output to ground; at the top
    // the series resistor is left alone. The mute's wire still has that resistor between it and
    // the input.
    if (isTop(design, row) || isMute(designCase, row)) {
        expectNone(design, "shunt", position);
        if (isMute(designCase, row)) {
            branches.push_back(Branch::wire("out", "0"));
        }
        return branches;
    }
    branches.push_back(partBranch("out", "0", design.part("shunt", position), "shunt", position));
    return branches;
}

std::vector<Branch> ladderCircuit(const ToolDesign& design, const DesignCase& designCase,
                                  std::size_t row) {
    const long long position = design.rows.at(row).number;
    std::vector<Branch> branches;
    // The two arms are decided separately: the top row replaces only the series arm by a wire and
    // still needs its shunt, while the mute replaces only the shunt arm and still needs its series
    // part.
    if (isTop(design, row)) {
        expectNone(design, "series", position);
        branches.push_back(Branch::wire("in", "out"));
    } else {
        branches.push_back(
            partBranch("in", "out", design.part("series", position), "series", position));
    }
    if (isMute(designCase, row)) {
        expectNone(design, "shunt", position);
        branches.push_back(Branch::wire("out", "0"));
    } else {
        branches.push_back(
            partBranch("out", "0", design.part("shunt", position), "shunt", position));
    }
    return branches;
}

std::vector<Branch> relayCircuit(const ToolDesign& design, const DesignCase& designCase,
                                 std::size_t row) {
    const long long sections = sectionsOf(design);
    const long long code = design.rows.at(row).number;
    std::vector<Branch> branches;
    for (long long section = 1; section <= sections; ++section) {
        const std::string from = sectionNode(section - 1, sections);
        const std::string to = sectionNode(section, sections);
        // Section 1 belongs to the lowest bit. For three sections and code 5 (binary 101),
        // sections 1 and 3 put in their pads, and section 2 is only a contact from "s1" to "s2".
        if ((code >> (section - 1) & 1) == 0) {
            branches.push_back(closedContact(from, to, designCase.contactOhm));
            continue;
        }
        // Named after the section's far node, which no other section ends on, so each shunt has a
        // contact node of its own: "ks1" for section 1 of 3, "kout" for the last.
        const std::string contact = std::string("k") + to; // between Rp and its contact
        branches.push_back(partBranch(from, to, design.part("series", section), "series", section));
        branches.push_back(
            partBranch(to, contact, design.part("shunt", section), "shunt", section));
        branches.push_back(closedContact(contact, "0", designCase.contactOhm));
    }
    // Added outside the loop because the termination stays across the output for every code, code
    // 0 included.
    branches.push_back(partBranch("out", "0", design.sharedPart("shunt"), "termination", 0));
    return branches;
}

} // namespace stepatt::test
