// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_analysis.h"

#include "calc/design/network_texts.h"
#include "calc/float_faults.h"
#include "calc/input_error.h"
#include "calc/network/series_chain.h"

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

// The columns that need the finished network: what the builder measures and the impedances,
// the arms, the noise, and with a tolerance the worst case.
void addFigures(PositionRow& row, const network::PositionFigures& figures,
                const network::Network& network) {
    const auto index = static_cast<std::size_t>(row.step);
    row.targetDb = figures.targetDb;
    row.actualDb = figures.level.actualDb;
    row.deviationDb = figures.deviationDb;
    row.outputOhm = figures.level.outputOhm;
    row.inputOhm = figures.level.inputOhm;
    row.seriesOhm = network.armOhm(index, network::Arm::Series);
    row.shuntOhm = network.armOhm(index, network::Arm::Shunt);
    row.noiseUv = figures.noiseUv;
    row.rolloffHz = figures.rolloffHz;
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

// The series chain's rows: one per resistor the run delivered, with its tap's figures.
std::vector<PositionRow> chainRows(const network::SeriesChain& chain,
                                   const std::vector<network::PositionFigures>& positions) {
    std::vector<PositionRow> rows;
    rows.reserve(chain.rows().size());
    for (const ChainRow& step : chain.rows()) {
        PositionRow row = positionRow(step);
        const auto index = static_cast<std::size_t>(step.step);
        if (index < positions.size()) {
            addFigures(row, positions[index], chain);
            row.targetDb = step.targetDb;
        } else {
            markUnfinished(row);
        }
        rows.push_back(row);
    }
    return rows;
}

// Any other kind's rows: one per position.
std::vector<PositionRow> networkRows(const network::Network& network,
                                     const std::vector<network::PositionFigures>& positions) {
    const long double none = std::numeric_limits<long double>::quiet_NaN();
    std::vector<PositionRow> rows;
    rows.reserve(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        PositionRow row;
        row.position = static_cast<int>(network.positionNumber(i));
        row.step = static_cast<int>(i);
        row.desiredOhm = row.standardOhm = row.errorPercent = row.tapDb = none;
        addFigures(row, positions[i], network);
        rows.push_back(row);
    }
    return rows;
}

// The rows and the summary from the pipeline's network and analysis.
void showWorked(DesignAnalysis& analysis) {
    const ChainDesign& worked = analysis.worked;
    const std::vector<network::PositionFigures>& positions = worked.analysis.positions;
    const auto* chain = dynamic_cast<const network::SeriesChain*>(worked.network.get());
    analysis.rows = chain ? chainRows(*chain, positions) : networkRows(*worked.network, positions);
    const network::NetworkSummary& summary = worked.analysis.summary;
    if (chain) {
        analysis.summary.maxErrorPercent = chain->maxErrorPercent();
        analysis.summary.factTotalOhm = chain->factTotalOhm();
    }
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
    try {
        analysis.worked = designChain(designRequest(design, inputs));
    } catch (const InputError& error) {
        analysis.refusal = withFullStop(error.what());
        return analysis;
    }
    showWorked(analysis);
    return analysis;
}

void addMatching(DesignAnalysis& analysis, std::vector<TapTolerance> taps) {
    addMatching(analysis.worked, std::move(taps));
    showWorked(analysis);
}

} // namespace stepatt::design
