// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/chain_export.h"
#include "calc/design/worked_design.h"

#include <cstddef>
#include <string>

namespace stepatt::design {

// The Monte Carlo's figures of row `row` of a network's table; null before they are in.
const TapTolerance* toleranceOf(const WorkedDesign& design, std::size_t row);

// The optional columns a network's CSV table has after its own, each with a leading comma:
// noise_uv with the noise, rolloff_hz with a capacitance, the tolerance's four with one.
std::string optionalCsvHeader(const ExportInputs& inputs, const WorkedDesign& design);
// The figures of those columns for `row`, the tolerance's empty before they are in.
std::string optionalCsvFigures(const ExportInputs& inputs, const WorkedDesign& design,
                               std::size_t row);

} // namespace stepatt::design
