// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_chain.h"

#include "calc/design/extended_text.h"
#include "calc/float_faults.h"
#include "calc/series_table.h"

#include <exception>

namespace stepatt::design {
namespace {

// Keeps the rows; the report lines and chart points are not wanted here.
class RowReceiver : public RecalcReceiver {
public:
    std::vector<ChainRow> rows;

    void clearReport() override {}
    void clearSeries(ChartSeries) override {}
    void showChart() override {}
    void appendRow(const ChainRow& row) override { rows.push_back(row); }
    void appendLine(std::string_view) override {}
    void appendPoint(ChartSeries, double, double) override {}
};

} // namespace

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

DesignChain designChain(const Design& design) {
    DesignChain chain;
    const DesignInputs inputs(design);
    if (!inputs.inputs().series) {
        chain.failure = "There is no series " + design.series + ".";
        return chain;
    }
    RowReceiver receiver;
    try {
        RunResult result = recalculate(inputs.inputs(), receiver);
        chain.physics = tapPhysics(result.standardOhm, design.loadOhm);
        chain.chainOhm = std::move(result.standardOhm);
        chain.factTotalOhm = result.factTotal;
        chain.maxErrorPercent = result.maxError;
    } catch (const std::exception& error) {
        chain.failure = withFullStop(error.what());
    }
    chain.rows = std::move(receiver.rows);
    return chain;
}

} // namespace stepatt::design
