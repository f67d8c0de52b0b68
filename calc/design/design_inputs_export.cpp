// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_inputs_export.h"

#include "calc/design/design_kinds.h"
#include "calc/design/design_pipeline.h"
#include "calc/design/extended_text.h"

namespace stepatt::design {

// Turns a design into the export's inputs, with its kind checked first, so an unknown one throws
// before anything is filled. The total comes from a temporary DesignInputs, so both use one
// conversion to ohms; only the number is kept. Equal steps are counted as intervals: 24 positions
// become 23.
ExportInputs designInputsExport(const Design& design) {
    ExportInputs out;
    const network::Kind* kind = &designKindNamed(design.kind).networkKind;
    out.kind = design.kind;
    out.series = design.series;
    out.totalOhm = DesignInputs(design).inputs().common.totalOhm;
    out.loadOhm = design.loadOhm;
    if (const auto* uniform = std::get_if<EqualSteps>(&design.law)) {
        out.law = ExportedUniformLaw{uniform->positions - 1, shortestText(uniform->dbPerStep)};
    } else {
        out.law = std::get<TapList>(design.law).tapDb;
    }
    if (design.tolerancePercent) {
        out.tolerance = ExportedTolerance{*design.tolerancePercent, design.trials, design.seed, {}};
    }
    for (const network::Parameter& row : kind->parameters()) {
        const network::ParameterValue value = design.parameters.value(row);
        const auto* number = std::get_if<long double>(&value);
        // A zero is left out only where the row's default is also zero; choices and empty values
        // are passed on.
        if (!(number && *number == 0 && row.defaultNumber == 0)) {
            out.parameters.set(row, value);
        }
    }
    out.capacitancePf = design.capacitancePf;
    return out;
}

} // namespace stepatt::design
