// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/chain_export.h"
#include "calc/design/export_numbers.h"
#include "calc/design/worked_design.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stepatt::design {

// The parts of any network: part,role,position,desired_ohm,standard_ohm,error_percent (the
// position empty for a part every position uses).
inline constexpr std::string_view kPartsCsvColumns =
    "part,role,position,desired_ohm,standard_ohm,error_percent";
// A design asked for two-part values writes one line per physical part, the pair's parts named
// as the part with "a" and "b", each with the combined value's desired value and error and a
// last column `combination` (single, series, parallel).
std::string partsCsv(const WorkedDesign& design);

// Enough digits of a pair's result to tell it from the values of the series.
inline constexpr int kPairResultDigits = 6;

// The names of a part's physical parts: its own, or its name with "a" and "b" for a pair.
std::vector<std::string> physicalNames(const network::Part& part);

// A part's value as the tables show it: "4.7 kΩ", or a pair with its result to
// `resultDigits` significant digits, "1 kΩ ∥ 6.8 kΩ = 871.795 Ω".
std::string partValueText(const network::Part& part, std::string_view mark,
                          int resultDigits = kPairResultDigits);
// The same with a pair on three lines, written out as a sum: "1 kΩ\n∥ 6.8 kΩ\n= 871.795 Ω"; a
// single value on its one line.
std::string partValueLines(const network::Part& part, std::string_view mark,
                           int resultDigits = kPairResultDigits);

// A two-part value's members of a part's JSON object: "combination" ("series", "parallel") and
// "parts_ohm", both parts, the larger share first; nothing for a single value.
void addPairJson(ExportJson& json, const network::Part& part);

// The lines the report closes with for a design of two-part values: a heading, then each pair
// with its result and error; empty when no part is two.
std::string twoPartText(const network::Network& network, std::string_view mark);

// A SPICE netlist of the network set to `position` (counted from 0): a 1 V source behind the
// source impedance, the parts and wires of that position, the load and the capacitance, with an
// operating point and an AC sweep whose level it prints (in dB, or as the output's size for a
// position with no output), for ngspice (also `ngspice -b`) or any simulator that reads SPICE.
// Only for a position spiceProblem() finds nothing wrong with.
std::string spiceNetlist(const ExportInputs& inputs, const WorkedDesign& design,
                         std::size_t position);
// The same under a title of the caller's: "* stepatt: TITLE, series E24".
std::string spiceNetlist(const ExportInputs& inputs, const WorkedDesign& design,
                         std::size_t position, const std::string& title);

// SPICE reads and solves in double precision: a resistance far inside the double's range, and
// a level whose output voltage for 1 V in is one too.
inline constexpr long double kSpiceSmallestOhm = 1e-300L;
inline constexpr long double kSpiceLargestOhm = 1e300L;
inline constexpr long double kSpiceDeepestDb = 6000;

// Why no SPICE netlist can hold the position as designed: a part that is no resistor (0 or
// less), one beyond kSpiceSmallestOhm .. kSpiceLargestOhm, a level below -kSpiceDeepestDb;
// "code 1023 holds Rp10 of 1e-508 Ω, beyond ...". Nothing when the netlist holds it.
std::optional<std::string> spiceProblem(const WorkedDesign& design, std::size_t position);

} // namespace stepatt::design
