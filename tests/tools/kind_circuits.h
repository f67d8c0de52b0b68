// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/tools/design_case.h"
#include "tests/tools/referee_netlist.h"
#include "tests/tools/tool_design.h"

#include <vector>

namespace stepatt::test {

// The circuit the row `row` of a design's table makes, from the kind's physics and the standard
// values the tool designed: the branches between the input, the output and ground, without the
// source and the load. A part the physics needs that the tool did not list fails the test.
using KindCircuit = std::vector<Branch> (*)(const ToolDesign& design, const DesignCase& designCase,
                                            std::size_t row);

// A string of resistors from the input to ground, parts 1, 2, ... from the ground end; the
// row of step s has the wiper on the tap at the top of part s + 1.
std::vector<Branch> seriesChainCircuit(const ToolDesign& design, const DesignCase& designCase,
                                       std::size_t row);

// One series resistor from the input to the output, and the position's shunt from the output
// to ground: none at the top (the last row), a wire at the mute (the first row, with a mute).
std::vector<Branch> shuntCircuit(const ToolDesign& design, const DesignCase& designCase,
                                 std::size_t row);

// An L-pad per position: its series arm from the input to the output (a wire at the top) and its
// shunt arm from the output to ground (a wire at the mute).
std::vector<Branch> ladderCircuit(const ToolDesign& design, const DesignCase& designCase,
                                  std::size_t row);

// N L-pad sections in cascade from the input (section 1, the finest) to the output, and the
// termination Rt across the output. Code c switches in the sections of its set bits (bit i:
// section i + 1): the section's Rs along the path and its Rp across it through a closed contact;
// a bypassed section is a closed contact in place of its pad. A closed contact has the design's
// contact resistance (a wire when it has none).
std::vector<Branch> relayCircuit(const ToolDesign& design, const DesignCase& designCase,
                                 std::size_t row);

} // namespace stepatt::test
