// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

class QCustomPlot;
class QPlainTextEdit;

namespace stepatt::bench {

// "The look floor": what a plain Qt program costs for the same picture as the main window,
// with stock parts only. A window of the same size with a memo (the same font, colours, wrap
// and scroll bar) and a stock QCustomPlot (the same four axes, log scale, pens, markers, grid,
// gradient and legend, with the stock tickers and stock axis rescaling). An input change sets
// the precomputed report with setPlainText, scrolls to its end, sets the three graphs' points
// and asks for one queued replot.
class LookFloorWindow : public QWidget {
public:
    explicit LookFloorWindow(int steps);

    // Shows the run for the total of 100 (`run` 0) or 101 kilo-ohms (1).
    void showRun(int run);

    QPlainTextEdit* memo() const { return m_memo; }
    QCustomPlot* plot() const { return m_plot; }

private:
    struct Run {
        QString report;
        QVector<double> keys[3];
        QVector<double> values[3];
    };

    void createPlot();

    Run m_runs[2];
    QPlainTextEdit* m_memo = nullptr;
    QCustomPlot* m_plot = nullptr;
};

} // namespace stepatt::bench
