// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_analysis.h"

#include "calc/design/design_chain.h"
#include "calc/design/extended_text.h"
#include "calc/tap_attenuation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stepatt::design {
namespace {

constexpr long double kPercent = 100;

// The columns that need the finished chain: what the builder measures and the impedances,
// from the core, and with a tolerance the worst case.
void addPhysics(std::vector<PositionRow>& rows, const DesignChain& chain, const Design& design) {
    long double total = 0;
    for (const long double ohms : chain.chainOhm) {
        total += ohms;
    }
    std::vector<long double> below(chain.chainOhm.size());
    long double sum = 0;
    for (std::size_t i = 0; i < chain.chainOhm.size(); ++i) {
        below[i] = sum += chain.chainOhm[i];
    }
    const std::optional<long double> tolerance =
        design.tolerancePercent ? std::optional(*design.tolerancePercent / kPercent) : std::nullopt;
    for (PositionRow& row : rows) {
        const auto step = static_cast<std::size_t>(row.step);
        const TapPhysics& tap = chain.physics[step];
        row.actualDb = tap.actualDb;
        row.deviationDb = tap.actualDb - row.targetDb;
        row.outputOhm = tap.outputOhm;
        row.inputOhm = tap.inputOhm;
        if (tolerance) {
            const DbRange worst = worstCaseDb(below[step], total, design.loadOhm, *tolerance);
            row.worstLowDb = worst.lowDb;
            row.worstHighDb = worst.highDb;
        }
    }
}

void markUnfinished(std::vector<PositionRow>& rows) {
    const long double none = std::numeric_limits<long double>::quiet_NaN();
    for (PositionRow& row : rows) {
        row.actualDb = row.deviationDb = row.outputOhm = row.inputOhm = none;
    }
}

DesignSummary summarise(const DesignChain& chain, const std::vector<PositionRow>& rows) {
    DesignSummary summary;
    summary.maxErrorPercent = chain.maxErrorPercent;
    summary.factTotalOhm = chain.factTotalOhm;
    for (const PositionRow& row : rows) {
        if (std::fabs(row.deviationDb) > std::fabs(summary.maxDeviationDb)) {
            summary.maxDeviationDb = row.deviationDb;
        }
        summary.maxOutputOhm = std::max(summary.maxOutputOhm, row.outputOhm);
        if (row.worstLowDb && row.worstHighDb) {
            summary.worstBelowDb =
                std::min(summary.worstBelowDb.value_or(0), *row.worstLowDb - row.actualDb);
            summary.worstAboveDb =
                std::max(summary.worstAboveDb.value_or(0), *row.worstHighDb - row.actualDb);
        }
    }
    return summary;
}

} // namespace

DesignAnalysis analyseDesign(const Design& design) {
    DesignAnalysis analysis;
    analysis.design = design;
    analysis.chain = designChain(design);
    const DesignChain& chain = analysis.chain;
    analysis.rows.reserve(chain.rows.size());
    for (const ChainRow& step : chain.rows) {
        PositionRow row;
        row.position = step.step + 1;
        row.step = step.step;
        row.desiredOhm = step.desiredOhm;
        row.standardOhm = step.standardOhm;
        row.errorPercent = step.errorPercent;
        row.targetDb = step.targetDb;
        row.tapDb = step.tapDb;
        analysis.rows.push_back(row);
    }
    if (analysis.complete()) {
        addPhysics(analysis.rows, chain, design);
    } else {
        markUnfinished(analysis.rows);
    }
    analysis.summary = summarise(chain, analysis.rows);
    return analysis;
}

ToleranceSettings toleranceSettings(const Design& design) {
    return {design.tolerancePercent.value_or(0) / kPercent, design.trials, design.seed};
}

void addMatching(DesignAnalysis& analysis, std::vector<TapTolerance> taps) {
    analysis.tolerance = std::move(taps);
    const std::vector<TapTolerance>& tolerance = analysis.tolerance;
    long double worst = 0;
    for (PositionRow& row : analysis.rows) {
        const auto step = static_cast<std::size_t>(row.step);
        if (step >= tolerance.size()) {
            continue;
        }
        row.matching = MatchFigures{tolerance[step].spreadP95Db, tolerance[step].matchP95Db};
        worst = std::max(worst, tolerance[step].matchP95Db);
    }
    analysis.summary.worstMatchDb = worst;
}

ChainExport designInputsExport(const Design& design) {
    ChainExport out;
    out.series = design.series;
    out.totalOhm = DesignInputs(design).inputs().totalOhm;
    out.loadOhm = design.loadOhm;
    if (const auto* uniform = std::get_if<EqualSteps>(&design.law)) {
        out.law = ExportedUniformLaw{uniform->positions - 1, shortestText(uniform->dbPerStep)};
    } else {
        out.law = std::get<TapList>(design.law).tapDb;
    }
    if (design.tolerancePercent) {
        out.tolerance = ExportedTolerance{*design.tolerancePercent, design.trials, design.seed, {}};
    }
    return out;
}

ChainExport designExport(const DesignAnalysis& analysis) {
    ChainExport out = designInputsExport(analysis.design);
    out.rows = analysis.chain.rows;
    out.physics = analysis.chain.physics;
    if (out.tolerance) {
        out.tolerance->taps = analysis.tolerance;
    }
    if (analysis.complete()) {
        out.maxErrorPercent = analysis.chain.maxErrorPercent;
        out.factTotalOhm = analysis.chain.factTotalOhm;
    } else {
        out.error = analysis.chain.failure;
    }
    return out;
}

} // namespace stepatt::design
