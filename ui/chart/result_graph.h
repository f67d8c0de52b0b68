// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/chart/marker_stamps.h"

#include <qcustomplot.h>

namespace stepatt {

// A line series of the result chart. Unlike a plain QCPGraph it
// - keeps points with equal x in the order they came,
// - draws lines and markers beyond the plot area instead of clipping them,
// - places a value of 0 or below on a logarithmic value axis at the axis's bottom end, or at
//   its middle when the chart says no value there is positive; the stored values stay true,
// - stamps its markers from pictures rendered once (MarkerStamps) instead of drawing each one.
class ResultGraph : public QCPGraph {
    Q_OBJECT
public:
    enum class NonPositivePlacement { AxisBottom, AxisMiddle };

    ResultGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);

    // Inserts after the last point whose x is not above `x`; returns the point's index.
    int insertPoint(double x, double y);

    void setNonPositivePlacement(NonPositivePlacement placement);

    // Where `value` is drawn on the value axis, in axis coordinates.
    double displayedValue(double value) const;

    // On by default; off, every marker is drawn as a shape of its own, as QCPGraph does.
    void setMarkerStamping(bool enabled) { m_markerStamping = enabled; }
    bool markerStamping() const { return m_markerStamping; }

protected:
    QRect clipRect() const override;
    void getOptimizedLineData(QVector<QCPGraphData>* lineData,
                              const QCPGraphDataContainer::const_iterator& begin,
                              const QCPGraphDataContainer::const_iterator& end) const override;
    void getOptimizedScatterData(QVector<QCPGraphData>* scatterData,
                                 QCPGraphDataContainer::const_iterator begin,
                                 QCPGraphDataContainer::const_iterator end) const override;
    void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                         const QCPScatterStyle& style) const override;

private:
    void placeValues(QVector<QCPGraphData>& points) const;

    NonPositivePlacement m_nonPositivePlacement = NonPositivePlacement::AxisBottom;
    bool m_markerStamping = true;
    mutable MarkerStamps m_markerStamps; // drawing fills it
};

} // namespace stepatt
