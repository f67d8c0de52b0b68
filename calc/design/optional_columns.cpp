// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/optional_columns.h"

#include "calc/design/export_numbers.h"

namespace stepatt::design {

const TapTolerance* toleranceOf(const ChainDesign& design, std::size_t row) {
    const std::vector<TapTolerance>& taps = design.analysis.tolerance;
    return row < taps.size() ? &taps[row] : nullptr;
}

std::string optionalCsvHeader(const ExportInputs& inputs, const ChainDesign& design) {
    std::string text;
    if (inputs.noise) {
        text += ",noise_uv";
    }
    if (inputs.capacitancePf) {
        text += ",rolloff_hz";
    }
    if (design.tolerance) {
        text += ',';
        text += kToleranceCsvColumns;
    }
    return text;
}

std::string optionalCsvFigures(const ExportInputs& inputs, const ChainDesign& design,
                               std::size_t row) {
    const network::PositionFigures& figures = design.analysis.positions[row];
    std::string text;
    if (inputs.noise) {
        text += ',' + csvNumber(figures.noiseUv);
    }
    if (inputs.capacitancePf) {
        text += ',' + csvNumber(figures.rolloffHz);
    }
    if (design.tolerance) {
        if (const TapTolerance* tap = toleranceOf(design, row)) {
            text += ',' + csvNumber(tap->worstLowDb) + ',' + csvNumber(tap->worstHighDb) + ',' +
                    csvNumber(tap->spreadP95Db) + ',' + csvNumber(tap->matchP95Db);
        } else {
            text += ",,,,";
        }
    }
    return text;
}

} // namespace stepatt::design
