// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/recalc_output.h"

#include "ui/chart/result_chart.h"
#include "ui/report_memo.h"

namespace stepatt {

namespace {

// Passes a recalculation's callbacks on to two widgets. Series and points reach the chart as they
// arrive, while report lines gather in m_lines until run calls showReport. clearReport only marks
// the memo's text for replacement, so the old report stays up until then. chartIndex turns the
// calculation's series into the chart's own indices.
int chartIndex(ChartSeries series) {
    switch (series) {
    case ChartSeries::Desired:
        return ResultChart::kDesiredSeries;
    case ChartSeries::Standard:
        return ResultChart::kStandardSeries;
    case ChartSeries::Error:
        break;
    }
    return ResultChart::kErrorSeries;
}

} // namespace

RecalcOutput::RecalcOutput(ReportMemo* memo, ResultChart* chart) : m_memo(memo), m_chart(chart) {}

void RecalcOutput::run(const RecalcInputs& inputs) {
    try {
        recalculate(inputs, *this);
    } catch (...) {
        showReport();
        throw;
    }
    showReport();
}

void RecalcOutput::clearReport() {
    m_lines.clear();
    m_replacesReport = true;
}

void RecalcOutput::clearSeries(ChartSeries series) {
    m_chart->clearSeries(chartIndex(series));
}

void RecalcOutput::showChart() {
    m_chart->makeVisible();
}

// The memo shows the rows' report lines, which come right after them.
void RecalcOutput::appendRow(const ChainRow&) {}

void RecalcOutput::appendLine(std::string_view line) {
    m_lines.append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

void RecalcOutput::appendPoint(ChartSeries series, double x, double y) {
    m_chart->appendPoint(chartIndex(series), x, y);
}

void RecalcOutput::showReport() {
    const QString text = m_lines.join(QLatin1Char('\n'));
    // After a clear the memo is replaced even when no lines came, which empties it; without a
    // clear, a run that gave no lines leaves it untouched.
    if (m_replacesReport) {
        m_memo->replaceReport(text);
    } else if (!m_lines.isEmpty()) {
        m_memo->appendReport(text);
    } else {
        return;
    }
    m_lines.clear();
    m_replacesReport = false;
}

} // namespace stepatt
