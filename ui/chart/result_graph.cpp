// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chart/result_graph.h"

#include <algorithm>
#include <cmath>

namespace stepatt {

// Stores points in x order and alters how they are drawn without touching the stored values. While
// painting, QCPGraph asks for line and scatter data through the overridden getters; these fill
// copies in which placeValues moves non-positive values to a visible spot on a logarithmic axis.
// The markers then go to a MarkerStamps cache held by the graph, or to QCPGraph when stamping is
// off. The result depends on the value axis's range at that moment, so ranges have to be set
// before drawing.
ResultGraph::ResultGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

int ResultGraph::insertPoint(double x, double y) {
    QSharedPointer<QCPGraphDataContainer> points = data();
    // QCPDataContainer::add puts a point before others of equal x; only appends keep order.
    if (points->isEmpty() || !(x < (points->constEnd() - 1)->key)) {
        points->add(QCPGraphData(x, y));
        return points->size() - 1;
    }
    // For keys 1, 2, 2, 5 a new 2 finds the 5 with upper_bound and lands at index 3, behind its
    // equals.
    QVector<QCPGraphData> sorted(points->constBegin(), points->constEnd());
    const auto at =
        std::upper_bound(sorted.begin(), sorted.end(), x,
                         [](double key, const QCPGraphData& point) { return key < point.key; });
    // Taken before the insertion, which invalidates the iterator.
    const auto index = static_cast<int>(at - sorted.begin());
    sorted.insert(at, QCPGraphData(x, y));
    // The flag says the data is sorted already, so the container does not sort again.
    points->set(sorted, true);
    return index;
}

void ResultGraph::setNonPositivePlacement(NonPositivePlacement placement) {
    m_nonPositivePlacement = placement;
}

double ResultGraph::displayedValue(double value) const {
    const QCPAxis* axis = valueAxis();
    // The negated test lets NaN through unchanged.
    if (!axis || axis->scaleType() != QCPAxis::stLogarithmic || !(value <= 0)) {
        return value;
    }
    const QCPRange range = axis->range();
    if (m_nonPositivePlacement == NonPositivePlacement::AxisMiddle) {
        // The geometric mean is the visual middle of a logarithmic axis: 10 to 1000 gives 100.
        return std::sqrt(range.lower * range.upper);
    }
    return range.lower;
}

QRect ResultGraph::clipRect() const {
    return mParentPlot ? mParentPlot->viewport() : QRect();
}

void ResultGraph::getOptimizedLineData(QVector<QCPGraphData>* lineData,
                                       const QCPGraphDataContainer::const_iterator& begin,
                                       const QCPGraphDataContainer::const_iterator& end) const {
    QCPGraph::getOptimizedLineData(lineData, begin, end);
    if (lineData) {
        placeValues(*lineData);
    }
}

// Every marker of the visible key range is drawn, also those above or below the plot area.
void ResultGraph::getOptimizedScatterData(QVector<QCPGraphData>* scatterData,
                                          QCPGraphDataContainer::const_iterator begin,
                                          QCPGraphDataContainer::const_iterator end) const {
    if (!scatterData) {
        return;
    }
    // Filled directly rather than by QCPGraph, whose version may thin out points.
    scatterData->clear();
    scatterData->reserve(static_cast<int>(end - begin));
    std::copy(begin, end, std::back_inserter(*scatterData));
    placeValues(*scatterData);
}

void ResultGraph::drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                                  const QCPScatterStyle& style) const {
    if (!m_markerStamping) {
        QCPGraph::drawScatterPlot(painter, scatters, style);
        return;
    }
    // Comes first because stamping is refused on a painter without anti-aliasing.
    applyScattersAntialiasingHint(painter);
    m_markerStamps.draw(*painter, scatters, style, mPen);
}

void ResultGraph::placeValues(QVector<QCPGraphData>& points) const {
    if (valueAxis()->scaleType() != QCPAxis::stLogarithmic) {
        return;
    }
    for (QCPGraphData& point : points) {
        point.value = displayedValue(point.value);
    }
}

} // namespace stepatt
