// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_analysis.h"

#include <qcustomplot.h>

namespace stepatt {

// The designer's chart: the deviation of every position from its target against the position,
// with the worst-case band and the channel-match band around it, and on the right-hand axis the
// output impedance, or for a table of codes (a relay's) the size of the step from the code
// before; the legend above the plot, whole positions on the axis below. The wheel zooms, dragging
// pans, a double click or resetView() fits the axes to the data again; until then new data keeps
// the view the user chose. Each position's circle shows where the positions are far enough apart on
// screen to tell them apart.
class DesignChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit DesignChart(QWidget* parent = nullptr);

    void setAnalysis(const design::DesignAnalysis& analysis);
    void resetView();
    // False once the user has zoomed or panned, until the view is reset.
    bool followsData() const { return m_followsData; }

    QCPGraph* deviationGraph() const { return m_deviation; }
    QCPGraph* worstLowGraph() const { return m_worstLow; }
    QCPGraph* worstHighGraph() const { return m_worstHigh; }
    QCPGraph* matchLowGraph() const { return m_matchLow; }
    QCPGraph* matchHighGraph() const { return m_matchHigh; }
    // The output impedance, or the step size over the codes.
    QCPGraph* rightGraph() const { return m_right; }

protected:
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void createGraphs();
    void applyPalette();
    void fitAxes();
    void userMovedView();
    void showScattersWhereTheyFit();
    void labelAxes(const design::DesignAnalysis& analysis, bool steps);

    QCPGraph* m_worstLow = nullptr;
    QCPGraph* m_worstHigh = nullptr;
    QCPGraph* m_matchLow = nullptr;
    QCPGraph* m_matchHigh = nullptr;
    QCPGraph* m_deviation = nullptr;
    QCPGraph* m_right = nullptr;
    QCPScatterStyle m_scatter;
    bool m_followsData = true;
};

} // namespace stepatt
