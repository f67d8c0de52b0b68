// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/cascade_design.h"

namespace stepatt::design {

// Designs a cascade of two stages, then analyses its combined positions as one network. The
// analysis needs the finished cascade, and the summary needs the analysis, so the steps keep this
// order. addCascadeMonteCarlo is a separate, later step on the result.
WorkedCascade workCascade(const CascadeRequest& request) {
    WorkedCascade worked;
    worked.coarseKind = request.inputs.coarse.kind;
    worked.fineKind = request.inputs.fine.kind;
    worked.cascade = network::designCascade(request.inputs);
    WorkedDesign& design = worked.design;
    // Shares ownership with worked.cascade, so both point at the same network.
    design.network = worked.cascade;
    design.surroundings = request.inputs.surroundings;
    design.tolerance = request.tolerance;
    design.twoPart = request.inputs.fine.inputs.twoPart;
    const std::optional<long double> tolerance =
        request.tolerance ? std::optional(request.tolerance->tolerance) : std::nullopt;
    design.analysis = network::analyseNetwork(*worked.cascade, design.surroundings,
                                              {tolerance, request.capacitancePf});
    worked.summary = network::summariseCascade(*worked.cascade, design.analysis);
    worked.parts = network::compareParts(request.inputs, *worked.cascade);
    return worked;
}

bool addCascadeMonteCarlo(WorkedCascade& cascade, int threads, std::stop_token stop) {
    ToleranceAnalysis analysis = runMonteCarlo(cascade.design, threads, std::move(stop));
    // Returning before addMatching leaves the cascade's figures as they were, so a cancelled run
    // adds no partial results.
    if (analysis.outcome == ToleranceOutcome::Cancelled) {
        return false;
    }
    addMatching(cascade.design, std::move(analysis.taps));
    return true;
}

} // namespace stepatt::design
