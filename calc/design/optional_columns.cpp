// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/optional_columns.h"

namespace stepatt::design {

const TapTolerance* toleranceOf(const WorkedDesign& design, std::size_t row) {
    const std::vector<TapTolerance>& taps = design.analysis.tolerance;
    return row < taps.size() ? &taps[row] : nullptr;
}

std::string optionalCsvHeader(const ExportInputs& inputs, const WorkedDesign& design) {
    return optionalCsvColumns(inputs, design.tolerance.has_value());
}

std::string optionalCsvFigures(const ExportInputs& inputs, const WorkedDesign& design,
                               std::size_t row) {
    const network::PositionFigures& figures = design.analysis.positions[row];
    return optionalCsvFields(inputs, figures.noiseUv, figures.rolloffHz,
                             design.tolerance.has_value(), toleranceOf(design, row));
}

} // namespace stepatt::design
