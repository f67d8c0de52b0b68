// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qcustomplot.h>

namespace stepatt {

class ChartMouseGestures;
class ResultGraph;

// Chart1: desired and standard values against the step on a logarithmic scale, and the error
// of each step in percent on a second scale. The recalculation feeds it through three
// operations, each of which only marks the chart for one queued repaint. The user zooms and
// scrolls it with the mouse (ChartMouseGestures); a zoom or scroll fixes the axis ranges until
// it is undone.
class ResultChart : public QCustomPlot {
    Q_OBJECT
public:
    static constexpr int kDesiredSeries = 0;  // Series1, "Desire"
    static constexpr int kStandardSeries = 1; // Series2, "Real"
    static constexpr int kErrorSeries = 2;    // Series3, "Error"
    static constexpr int kSeriesCount = 3;

    explicit ResultChart(QWidget* parent = nullptr);

    // The operations the recalculation uses. Emptying series 0 or 1 empties series 2 with it;
    // appending to them leaves it alone. appendPoint keeps each series sorted by x (equal x in
    // their order of arrival) and returns the point's index.
    void clearSeries(int index);
    int appendPoint(int index, double x, double y);
    void makeVisible();

    // The series in list order; their data hold the true values appended.
    QCPGraph* series(int index) const;
    ResultGraph* resultSeries(int index) const;

    // True while a zoom or scroll holds the axis ranges.
    bool hasFixedRanges() const { return m_fixedRanges; }
    // Zooms all four axes to the value ranges under `area` (widget pixels), in animated steps.
    void zoomTo(const QRect& area);
    // Shifts all four axes so that the picture follows the mouse by `delta` pixels.
    void scrollBy(const QPoint& delta);
    // Back to the automatic ranges.
    void undoZoom();

    // True between a change and the queued repaint that shows it.
    bool isReplotPending() const { return m_replotPending; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateLayout() override;

private:
    void setupLook();
    void setupAxes();
    void setupSeries();
    void setupLegend();
    void fitToSize();

    void requestReplot();
    void replotNow();
    void applyAutoRanges();
    void updateNonPositivePlacement();

    ResultGraph* m_series[kSeriesCount] = {};
    ChartMouseGestures* m_gestures = nullptr;
    bool m_replotPending = false;
    bool m_fixedRanges = false;
};

} // namespace stepatt
