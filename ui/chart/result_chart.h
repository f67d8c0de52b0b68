#pragma once

#include <qcustomplot.h>

namespace stepatt {

// Chart1: desired and standard values against the step on a logarithmic scale, and the error
// of each step in percent on a second scale.
class ResultChart : public QCustomPlot {
    Q_OBJECT
public:
    static constexpr int DesiredSeries = 0; // Series1
    static constexpr int StandardSeries = 1; // Series2
    static constexpr int ErrorSeries = 2; // Series3

    explicit ResultChart(QWidget* parent = nullptr);

    // The operations the recalculation uses. Emptying series 0 or 1 empties series 2 with it.
    void clearSeries(int index);
    void appendPoint(int index, double x, double y);
    void makeVisible();

    QCPGraph* series(int index) const;

private:
    void requestReplot();

    QCPGraph* m_series[3] = {};
    bool m_replotQueued = false;
};

} // namespace stepatt
