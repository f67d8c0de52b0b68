// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/chain_export.h"
#include "calc/design/export_columns.h"
#include "calc/design/worked_design.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace stepatt::design {

// The Monte Carlo's figures of row `row` of a network's table; null before they are in.
const TapTolerance* toleranceOf(const WorkedDesign& design, std::size_t row);

// A figure's CSV text: the shortest that reads back (csvNumber), or empty for a figure without
// meaning (NaN: the deviation of a mute).
std::string csvFigure(long double value);
std::string csvMeaningfulFigure(long double value);

// The column `name` of a figure of each position of the design, a row per position: in CSV
// through `text`, in JSON as jsonNumber.
ExportColumn figureColumn(std::string name, const WorkedDesign& design,
                          std::function<long double(const network::PositionFigures&)> figure,
                          std::string (*text)(long double) = csvFigure);

// The columns a network's table has after its own: noise_uv (in CSV with the noise, in JSON
// always), rolloff_hz with a capacitance, the tolerance's four with one (empty, or null, before
// the Monte Carlo's figures are in).
void addOptionalColumns(std::vector<ExportColumn>& columns, const ExportInputs& inputs,
                        const WorkedDesign& design);

} // namespace stepatt::design
