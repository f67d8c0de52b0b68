// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_chain.h"

#include "calc/design/extended_text.h"
#include "calc/series_table.h"

#include <stdexcept>

namespace stepatt::design {

// Turns a design into the core's inputs, runs the chain and its analysis from them, and fills an
// export with the figures. The law and its text live in DesignInputs, so that object has to stay
// in place for as long as its inputs are read. designChain gives everything but the Monte Carlo,
// whose figures runMonteCarlo returns and addMatching then puts into the same ChainDesign. An
// export is made in two steps: designInputsExport writes the inputs, and fillChainExport adds the
// results to them.
DesignInputs::DesignInputs(const Design& design) {
    // The decimal the total was typed or stored as, times 1000, rounded once.
    m_inputs.totalOhm = parseJsonNumber(shortestText(design.totalKohm) + "e3").value_or(0);
    if (const auto* uniform = std::get_if<EqualSteps>(&design.law)) {
        m_dbText = shortestText(uniform->dbPerStep);
        m_inputs.law = stepatt::UniformLaw{uniform->positions - 1, m_dbText};
    } else {
        m_taps = std::get<TapList>(design.law).tapDb;
        m_inputs.law = TapLaw{m_taps};
    }
    m_inputs.series = findSeries(design.series);
    m_inputs.loadOhm = design.loadOhm;
    m_inputs.decimalMark = ".";
}

std::optional<ToleranceSettings> toleranceSettings(const Design& design) {
    if (!design.tolerancePercent) {
        return std::nullopt;
    }
    return ToleranceSettings{toleranceFraction(*design.tolerancePercent), design.trials,
                             design.seed};
}

ChainDesign designChain(const ChainRequest& request, RecalcReceiver* tee) {
    ChainDesign design;
    design.chain = std::make_shared<const network::SeriesChain>(request.inputs, tee);
    design.surroundings.loadOhm = request.inputs.loadOhm;
    design.tolerance = request.tolerance;
    // Only the fraction goes into this analysis; the trials and the seed wait in design.tolerance
    // for runMonteCarlo.
    const std::optional<long double> tolerance =
        request.tolerance ? std::optional(request.tolerance->tolerance) : std::nullopt;
    design.analysis = network::analyseNetwork(*design.chain, design.surroundings, tolerance);
    // The series is dereferenced only for a complete chain; an incomplete one keeps its default
    // unbuyable parts.
    if (design.complete()) {
        design.unbuyable = unbuyableParts(*design.chain, *request.inputs.series,
                                          request.inputs.totalOhm, request.inputs.loadOhm);
    }
    return design;
}

ToleranceAnalysis runMonteCarlo(const ChainDesign& design, int threads, std::stop_token stop) {
    if (!design.tolerance || !design.complete()) {
        throw std::logic_error("a Monte Carlo needs a complete chain and a tolerance");
    }
    return design.chain->monteCarlo(design.surroundings, *design.tolerance, threads,
                                    std::move(stop));
}

void addMatching(ChainDesign& design, std::vector<TapTolerance> taps) {
    network::addMatching(design.analysis, std::move(taps));
}

ChainExport designInputsExport(const Design& design) {
    ChainExport out;
    out.series = design.series;
    // Taken through DesignInputs so that the export has the very total the chain is run with: 4.7
    // becomes "4.7e3", read as 4700.
    out.totalOhm = DesignInputs(design).inputs().totalOhm;
    out.loadOhm = design.loadOhm;
    if (const auto* uniform = std::get_if<EqualSteps>(&design.law)) {
        out.law = ExportedUniformLaw{uniform->positions - 1, shortestText(uniform->dbPerStep)};
    } else {
        out.law = std::get<TapList>(design.law).tapDb;
    }
    if (design.tolerancePercent) {
        // The empty braces are the figures per tap, which fillChainExport sets later.
        out.tolerance = ExportedTolerance{*design.tolerancePercent, design.trials, design.seed, {}};
    }
    return out;
}

void fillChainExport(ChainExport& out, const ChainDesign& design) {
    const network::SeriesChain& chain = *design.chain;
    // An incomplete chain still exports its rows, with the failure beside them.
    out.rows = chain.rows();
    if (chain.complete()) {
        for (const network::PositionFigures& position : design.analysis.positions) {
            out.physics.push_back(position.level);
        }
        out.maxErrorPercent = chain.maxErrorPercent();
        out.unbuyable = design.unbuyable;
        out.factTotalOhm = chain.factTotalOhm();
    } else {
        out.error = chain.failure();
    }
    // Asks the export, not the design, for a tolerance. The list copied is what addMatching has
    // taken in so far, so call that first.
    if (out.tolerance) {
        out.tolerance->taps = design.analysis.tolerance;
    }
}

} // namespace stepatt::design
