// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"
#include "calc/design/design_inputs_export.h"
#include "calc/design/design_pipeline.h"

#include <string>
#include <utility>
#include <vector>

namespace stepatt::design::test {

// A design of the kind named, of 10 kOhm into 47 kOhm in E96.
inline Design kindDesign(const std::string& kind) {
    Design design;
    design.kind = kind;
    design.parameters.set(network::kImpedanceParameter, 10000);
    design.loadOhm = 47000;
    design.series = "E96";
    return design;
}

// A design worked out through the pipeline, with its inputs as the writers name them.
struct Worked {
    Design design;
    DesignInputs inputs;
    WorkedDesign worked;
    ExportInputs exported;

    explicit Worked(Design designed)
        : design(std::move(designed)), inputs(design),
          worked(workDesign(designRequest(design, inputs))), exported(designInputsExport(design)) {}
    // A design of the kind named of `ohm` with the taps `tapDb` in E24, nothing across the
    // output and an ideal source.
    Worked(const std::string& kind, long double ohm, std::vector<long double> tapDb)
        : Worked(tapsDesign(kind, ohm, std::move(tapDb))) {}

    static Design tapsDesign(const std::string& kind, long double ohm,
                             std::vector<long double> tapDb) {
        Design design;
        design.kind = kind;
        design.totalKohm = ohm / 1000;
        design.parameters.set(network::kImpedanceParameter, ohm);
        design.law = TapList{std::move(tapDb)};
        return design;
    }
};

} // namespace stepatt::design::test
