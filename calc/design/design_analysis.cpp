// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_analysis.h"

#include <limits>

namespace stepatt::design {
namespace {

PositionRow positionRow(const ChainRow& step) {
    PositionRow row;
    row.position = step.step + 1;
    row.step = step.step;
    row.desiredOhm = step.desiredOhm;
    row.standardOhm = step.standardOhm;
    row.errorPercent = step.errorPercent;
    row.targetDb = step.targetDb;
    row.tapDb = step.tapDb;
    return row;
}

// The columns that need the finished chain: what the builder measures and the impedances, and
// with a tolerance the worst case.
void addFigures(PositionRow& row, const network::PositionFigures& figures) {
    row.actualDb = figures.level.actualDb;
    row.deviationDb = figures.deviationDb;
    row.outputOhm = figures.level.outputOhm;
    row.inputOhm = figures.level.inputOhm;
    if (figures.worst) {
        row.worstLowDb = figures.worst->lowDb;
        row.worstHighDb = figures.worst->highDb;
    }
    row.matching = figures.matching;
}

void markUnfinished(PositionRow& row) {
    const long double none = std::numeric_limits<long double>::quiet_NaN();
    row.actualDb = row.deviationDb = row.outputOhm = row.inputOhm = none;
}

// The rows and the summary from the pipeline's chain and analysis.
void showWorked(DesignAnalysis& analysis) {
    const ChainDesign& worked = analysis.worked;
    const std::vector<network::PositionFigures>& positions = worked.analysis.positions;
    analysis.rows.clear();
    analysis.rows.reserve(worked.chain->rows().size());
    for (const ChainRow& step : worked.chain->rows()) {
        PositionRow row = positionRow(step);
        const auto index = static_cast<std::size_t>(step.step);
        if (index < positions.size()) {
            addFigures(row, positions[index]);
        } else {
            markUnfinished(row);
        }
        analysis.rows.push_back(row);
    }
    const network::NetworkSummary& summary = worked.analysis.summary;
    analysis.summary.maxErrorPercent = worked.chain->maxErrorPercent();
    analysis.summary.factTotalOhm = worked.chain->factTotalOhm();
    analysis.summary.maxDeviationDb = summary.maxDeviationDb;
    analysis.summary.maxOutputOhm = summary.maxOutputOhm;
    analysis.summary.worstBelowDb = summary.worstBelowDb;
    analysis.summary.worstAboveDb = summary.worstAboveDb;
    analysis.summary.worstMatchDb = summary.worstMatchDb;
    analysis.summary.unbuyable = worked.unbuyable;
}

} // namespace

DesignAnalysis analyseDesign(const Design& design) {
    DesignAnalysis analysis;
    analysis.design = design;
    const DesignInputs inputs(design);
    analysis.worked = designChain({inputs.inputs(), toleranceSettings(design)});
    showWorked(analysis);
    return analysis;
}

void addMatching(DesignAnalysis& analysis, std::vector<TapTolerance> taps) {
    addMatching(analysis.worked, std::move(taps));
    showWorked(analysis);
}

ChainExport designExport(const DesignAnalysis& analysis) {
    ChainExport out = designInputsExport(analysis.design);
    fillChainExport(out, analysis.worked);
    return out;
}

} // namespace stepatt::design
