// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/bill_of_materials.h"
#include "calc/design/cascade_design.h"
#include "calc/design/chain_export.h"

#include <optional>
#include <string>
#include <string_view>

namespace stepatt::design {

// The inputs of a cascade as the writers name them: the coarse stage's kind, law and impedance
// or total; the fine stage's with everything around it (the series, the load, the source, the
// capacitance, the tolerance, the noise column).
struct CascadeExport {
    ExportInputs coarse;
    ExportInputs fine;
};

// The combined positions, sorted by target, deepest first:
//   coarse,fine,target_db,actual_db,deviation_db,input_ohm,output_ohm
// then the optional columns every network's table has (noise_uv, rolloff_hz, the tolerance's).
std::string cascadeCsv(const CascadeExport& inputs, const WorkedCascade& cascade);

// The parts of both stages: stage,part,role,position,... as any network's parts list, the
// position the stage's own.
std::string cascadePartsCsv(const WorkedCascade& cascade);

// Both stages (their inputs, parts and own positions), the grid of combined positions and the
// summary, as one JSON document; a failure after the design (the Monte Carlo's) as "error".
std::string cascadeJson(const CascadeExport& inputs, const WorkedCascade& cascade,
                        const std::optional<std::string>& error);

// The text report: the combined positions, the summary line, the seams, the interaction, the
// parts against a single switch and the notes.
std::string cascadeReport(const CascadeExport& inputs, const WorkedCascade& cascade);

// "Combined: 36 positions from 0 to -35 dB; largest deviation 0.225 dB at coarse 2, fine 3;
// monotonic" (or "not monotonic from coarse i, fine j", the first position whose level lies
// above the next one's).
std::string combinedSummaryLine(const WorkedCascade& cascade, std::string_view mark);
// Where the coarse step and the fine range do not meet evenly: "The combined targets overlap by
// up to 1 dB where the coarse stage steps." or "... leave gaps of up to 2 dB ..."; empty if even.
std::string seamsLine(const WorkedCascade& cascade, std::string_view mark);
// The stages' worst interaction, and where it exceeds a quarter of the fine step the ladder as
// the fine stage that removes it.
std::string interactionLine(const WorkedCascade& cascade, std::string_view mark);
// "A single series chain would need 42 positions and 42 resistors per channel; this cascade
// needs 2 switches of 7 and 6 positions and 13 resistors."
std::string partsComparisonLine(const network::PartsComparison& comparison);

// The order list of a cascade as billCsv writes one: every resistor of both stages by value,
// to buy `partsPerPart` for each one the channels take, then the coarse stage's switch and the
// fine stage's, each noted with its stage.
std::string cascadeBillCsv(const WorkedCascade& cascade, const std::string& series,
                           std::optional<long double> tolerancePercent, int partsPerPart);

// A SPICE netlist of the cascade set to combined position `position` (counted from 0), as
// spiceNetlist() writes one of any network.
std::string cascadeSpiceNetlist(const CascadeExport& inputs, const WorkedCascade& cascade,
                                std::size_t position);

} // namespace stepatt::design
