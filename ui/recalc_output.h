// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/recalculation.h"

#include <QStringList>

namespace stepatt {

class ReportMemo;
class ResultChart;

// Carries one recalculation's effects to the report memo and the chart. The report's lines
// are gathered and shown at once when the run ends, also when it fails, which looks the same
// as appending them one by one since nothing repaints during a run.
class RecalcOutput : public RecalcReceiver {
public:
    RecalcOutput(ReportMemo* memo, ResultChart* chart);

    // Runs the recalculation; its exception, if any, leaves after the report is shown.
    void run(const RecalcInputs& inputs);

    void clearReport() override;
    void clearSeries(ChartSeries series) override;
    void showChart() override;
    void appendRow(const ChainRow& row) override;
    void appendLine(std::string_view line) override;
    void appendPoint(ChartSeries series, double x, double y) override;

private:
    void showReport();

    ReportMemo* m_memo;
    ResultChart* m_chart;
    QStringList m_lines;
    bool m_replacesReport = false;
};

} // namespace stepatt
