// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/optional_columns.h"

#include "calc/design/tolerance_texts.h"

#include <cmath>
#include <utility>

namespace stepatt::design {

// Builds the columns that follow a network's own in its table: noise, roll-off and tolerance, as
// the inputs and the design call for them. A column built here pairs a CSV function with a JSON
// one, and both read the design's analysis by row number when called. They hold the design by
// reference, so it must outlive the columns. A row past the end of the tolerance figures gives
// null, which also covers a list that is still empty.
const TapTolerance* toleranceOf(const WorkedDesign& design, std::size_t row) {
    const std::vector<TapTolerance>& taps = design.analysis.tolerance;
    return row < taps.size() ? &taps[row] : nullptr;
}

std::string csvFigure(long double value) {
    return csvNumber(value);
}

std::string csvMeaningfulFigure(long double value) {
    return std::isnan(value) ? std::string() : csvNumber(value);
}

ExportColumn figureColumn(std::string name, const WorkedDesign& design,
                          std::function<long double(const network::PositionFigures&)> figure,
                          std::string (*text)(long double)) {
    // `figure` and `text` are copied into the functions; only the design is held by reference.
    return {std::move(name),
            [&design, figure, text](std::size_t row) {
                return text(figure(design.analysis.positions[row]));
            },
            [&design, figure](std::size_t row) {
                return jsonNumber(figure(design.analysis.positions[row]));
            }};
}

void addOptionalColumns(std::vector<ExportColumn>& columns, const ExportInputs& inputs,
                        const WorkedDesign& design) {
    ExportColumn noise =
        figureColumn("noise_uv", design, [](const auto& figures) { return figures.noiseUv; });
    if (!inputs.noise) {
        // Without a CSV function the column is left to JSON alone.
        noise.csv = nullptr;
    }
    columns.push_back(std::move(noise));
    if (inputs.capacitancePf) {
        columns.push_back({"rolloff_hz",
                           [&design](std::size_t row) {
                               return csvNumber(design.analysis.positions[row].rolloffHz);
                           },
                           [&design](std::size_t row) {
                               return jsonNumber(design.analysis.positions[row].rolloffHz);
                           }});
    }
    if (design.tolerance) {
        // The lookup runs anew on each call, so no pointer into the list of figures is kept here.
        addToleranceColumns(columns,
                            [&design](std::size_t row) { return toleranceOf(design, row); });
    }
}

} // namespace stepatt::design
