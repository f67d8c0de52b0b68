// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/recalculation.h"
#include "ui/chart/result_chart.h"

#include <QTest>

namespace stepatt::test {

// Runs the recalculation straight into a chart, as the window does, leaving out the report.
class ChartFeed : public RecalcReceiver {
public:
    explicit ChartFeed(ResultChart& chart) : m_chart(chart) {}

    void clearReport() override {}
    void clearSeries(ChartSeries series) override { m_chart.clearSeries(indexOf(series)); }
    void showChart() override { m_chart.makeVisible(); }
    void appendRow(const ChainRow&) override {}
    void appendLine(std::string_view) override {}
    void appendPoint(ChartSeries series, double x, double y) override {
        m_chart.appendPoint(indexOf(series), x, y);
    }

private:
    static int indexOf(ChartSeries series) {
        return series == ChartSeries::Desired    ? ResultChart::kDesiredSeries
               : series == ChartSeries::Standard ? ResultChart::kStandardSeries
                                                 : ResultChart::kErrorSeries;
    }

    ResultChart& m_chart;
};

inline void recalculate(ResultChart& chart, WindowInputs inputs = {}) {
    ChartFeed feed(chart);
    recalculate(recalcInputs(inputs), feed);
}

// Lets the queued repaint run.
inline bool settle(const ResultChart& chart) {
    return QTest::qWaitFor([&] { return !chart.isReplotPending(); });
}

// A chart of a fixed size on the offscreen screen, laid out and painted once.
inline void showChart(ResultChart& chart) {
    chart.resize(640, 480);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QVERIFY(settle(chart));
}

} // namespace stepatt::test
