// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_inputs_export.h"

#include "calc/design/design_kinds.h"
#include "calc/design/design_pipeline.h"
#include "calc/design/extended_text.h"

namespace stepatt::design {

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
    if (kind->uses(network::Field::Impedance)) {
        out.impedanceOhm = design.impedanceOhm;
    }
    if (design.sourceOhm != 0) {
        out.sourceOhm = design.sourceOhm;
    }
    out.capacitancePf = design.capacitancePf;
    out.mute = design.mute;
    if (kind->uses(network::Field::Rounding)) {
        out.rounding = design.rounding;
    }
    if (kind->uses(network::Field::Sections)) {
        out.sections = design.sections;
        out.stepDb = design.stepDb;
        out.contactOhm = design.contactOhm;
        if (design.contactSpreadOhm != 0) {
            out.contactSpreadOhm = design.contactSpreadOhm;
        }
    }
    return out;
}

} // namespace stepatt::design
