// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_pipeline.h"

#include "calc/design/extended_text.h"
#include "calc/design/quoted_text.h"
#include "calc/input_error.h"
#include "calc/network/balanced_parameters.h"
#include "calc/series_table.h"

#include <stdexcept>

namespace stepatt::design {

// Carries a design through to its worked figures: DesignInputs holds the converted inputs,
// designRequest() adds the kind and what to analyse with, and workDesign() designs and analyses
// the network. The Monte Carlo is a separate step on the finished result, whose figures
// addMatching() puts back. The law points into the text or taps stored in DesignInputs, so these
// are filled before the law is set, and the object must outlive every use of the request.
DesignInputs::DesignInputs(const Design& design) {
    RecalcInputs& common = m_inputs.common;
    // The decimal the total was typed or stored as, times 1000, rounded once.
    common.totalOhm = parseJsonNumber(shortestText(design.totalKohm) + "e3").value_or(0);
    if (const auto* uniform = std::get_if<EqualSteps>(&design.law)) {
        m_dbText = shortestText(uniform->dbPerStep);
        common.law = stepatt::UniformLaw{uniform->positions - 1, m_dbText};
    } else {
        m_taps = std::get<TapList>(design.law).tapDb;
        common.law = TapLaw{m_taps};
    }
    common.series = findSeries(design.series);
    common.loadOhm = design.loadOhm;
    common.decimalMark = ".";
    m_inputs.parameters = design.parameters;
    if (design.twoPartAbovePercent) {
        const TwoPartRule defaults;
        // The minimum share follows the design's own tolerance where it has one; otherwise the
        // rule's default stands.
        m_inputs.twoPart =
            TwoPartRule{*design.twoPartAbovePercent,
                        design.tolerancePercent ? toleranceFraction(*design.tolerancePercent)
                                                : defaults.minimumShare};
    }
}

std::optional<ToleranceSettings> toleranceSettings(const Design& design) {
    if (!design.tolerancePercent) {
        return std::nullopt;
    }
    return ToleranceSettings{toleranceFraction(*design.tolerancePercent), design.trials,
                             design.seed};
}

std::optional<network::BalancedInputs> balancedInputs(const Design& design) {
    const std::optional<network::BalancedForm> form =
        network::balancedFormNamed(design.parameters.choice(network::kBalancedParameter));
    // A choice that names no balanced form means an unbalanced design, and its common-mode
    // impedance is then not looked at.
    if (!form) {
        return std::nullopt;
    }
    return network::BalancedInputs{
        *form, design.parameters.optionalDecimal(network::kCommonModeParameter)};
}

DesignRequest designRequest(const Design& design, const DesignInputs& inputs) {
    return {&designKindNamed(design.kind).networkKind, inputs.inputs(), toleranceSettings(design),
            design.capacitancePf, balancedInputs(design)};
}

WorkedDesign workDesign(const DesignRequest& request, RecalcReceiver* tee) {
    WorkedDesign design;
    // Looked up before any design work, so an unknown kind throws before the tee receives
    // anything.
    design.kind = &designKindOf(*request.kind);
    if (request.balanced) {
        std::shared_ptr<const network::BalancedNetwork> balanced =
            network::designBalanced(*request.kind, request.inputs, *request.balanced, tee);
        // The plain pointer is taken before the move empties `balanced`. Both members then refer
        // to one object, which `network` keeps alive.
        design.balanced = balanced.get();
        design.network = std::move(balanced);
    } else {
        design.network = request.kind->design(request.inputs, tee);
    }
    design.surroundings = {request.inputs.common.loadOhm, network::sourceOhmOf(request.inputs)};
    design.tolerance = request.tolerance;
    design.twoPart = request.inputs.twoPart;
    // The analysis takes only the tolerance itself; trials and seed wait in design.tolerance for
    // runMonteCarlo().
    const std::optional<long double> tolerance =
        request.tolerance ? std::optional(request.tolerance->tolerance) : std::nullopt;
    design.analysis = network::analyseNetwork(*design.network, design.surroundings,
                                              {tolerance, request.capacitancePf});
    // An incomplete network gets no list of unbuyable parts; its analysis above is still made.
    if (design.complete()) {
        const bool hasTotal = request.kind->uses(network::Field::Total);
        // The total is passed on only for a kind that uses it, since the inputs carry one whatever
        // the kind.
        design.unbuyable =
            unbuyableParts(*design.network, *request.inputs.common.series,
                           hasTotal ? std::optional(request.inputs.common.totalOhm) : std::nullopt,
                           request.inputs.common.loadOhm);
    }
    return design;
}

ToleranceAnalysis runMonteCarlo(const WorkedDesign& design, int threads, std::stop_token stop) {
    // A logic_error, not an InputError: callers must test for a tolerance and a complete network
    // beforehand.
    if (!design.tolerance || !design.complete()) {
        throw std::logic_error("a Monte Carlo needs a complete network and a tolerance");
    }
    return design.network->monteCarlo(design.surroundings, *design.tolerance, threads,
                                      std::move(stop));
}

void addMatching(WorkedDesign& design, std::vector<TapTolerance> taps) {
    // The figures join the analysis workDesign() made, so that call comes first.
    network::addMatching(design.analysis, std::move(taps));
}

} // namespace stepatt::design
