// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_inputs_export.h"

#include "calc/design/design_kinds.h"
#include "calc/design/design_pipeline.h"
#include "calc/design/extended_text.h"
#include "calc/network/relay.h"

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
    const network::ParameterValues& values = design.parameters;
    if (kind->takes(network::kImpedanceParameter)) {
        out.impedanceOhm = values.optionalDecimal(network::kImpedanceParameter);
    }
    if (values.decimal(network::kSourceParameter) != 0) {
        out.sourceOhm = values.decimal(network::kSourceParameter);
    }
    out.capacitancePf = design.capacitancePf;
    out.mute = values.flag(network::kMuteParameter);
    if (kind->takes(network::kRoundingParameter)) {
        out.rounding = values.choice(network::kRoundingParameter);
    }
    if (kind->takes(network::kRelaySectionsParameter)) {
        out.sections = static_cast<int>(values.wholeNumber(network::kRelaySectionsParameter));
        out.stepDb = values.decimal(network::kRelayStepParameter);
        out.contactOhm = values.decimal(network::kRelayContactParameter);
        if (values.decimal(network::kRelayContactSpreadParameter) != 0) {
            out.contactSpreadOhm = values.decimal(network::kRelayContactSpreadParameter);
        }
    }
    return out;
}

} // namespace stepatt::design
