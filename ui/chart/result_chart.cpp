// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chart/result_chart.h"

#include "ui/chart/axis_auto_range.h"
#include "ui/chart/chart_look.h"
#include "ui/chart/chart_mouse_gestures.h"
#include "ui/chart/result_graph.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace stepatt {

namespace {

constexpr double kMarginFraction = 0.02;
constexpr int kZoomFrames = 8;
constexpr unsigned long kZoomFramePauseMs = 12;
// Ends the repetition in updateLayout when the plot area keeps moving from pass to pass.
constexpr int kMaxLayoutPasses = 3;

const QColor kLime(0, 255, 0);

// Goes from `from` at t = 0 to `to` at t = 1. Logarithmic bounds move by equal factors, which are
// equal distances on such an axis: from 1 to 100, t = 0.5 gives 10, not 50.5. They must be above
// 0.
QCPRange interpolated(const QCPRange& from, const QCPRange& to, double t, bool logarithmic) {
    if (logarithmic) {
        return QCPRange(from.lower * std::pow(to.lower / from.lower, t),
                        from.upper * std::pow(to.upper / from.upper, t));
    }
    return QCPRange(from.lower + (to.lower - from.lower) * t,
                    from.upper + (to.upper - from.upper) * t);
}

bool isLogarithmic(const QCPAxis* axis) {
    return axis->scaleType() == QCPAxis::stLogarithmic;
}

} // namespace

ResultChart::ResultChart(QWidget* parent) : QCustomPlot(parent) {
    setupLook();
    setupAxes();
    setupSeries();
    setupLegend();
    m_gestures = new ChartMouseGestures(this);
    connect(m_gestures, &ChartMouseGestures::zoomAsked, this, &ResultChart::zoomTo);
    connect(m_gestures, &ChartMouseGestures::undoZoomAsked, this, &ResultChart::undoZoom);
    connect(m_gestures, &ChartMouseGestures::scrollAsked, this, &ResultChart::scrollBy);
    fitToSize();
    // Any replot, also the one QCustomPlot queues for itself, shows every change made before it.
    connect(this, &QCustomPlot::beforeReplot, this, [this] { m_replotPending = false; });
}

void ResultChart::setupLook() {
    setFont(chartFont());
    axisRect()->setBackground(Qt::NoBrush);
}

void ResultChart::setupAxes() {
    styleAxis(yAxis, QStringLiteral("Resistor"),
              {.increment = 1000, .minorTickCount = 10, .format = "0.###", .separation = 20});
    yAxis->setScaleType(QCPAxis::stLogarithmic);
    yAxis->setTickLength(4, 4);
    styleAxis(yAxis2, QStringLiteral("Error"),
              {.increment = 0.5, .minorTickCount = 4, .format = "#0.##%", .separation = 10});
    styleAxis(xAxis, QStringLiteral("Step"),
              {.increment = 1, .minorTickCount = 3, .format = "#,##0", .separation = 10});
    styleAxis(xAxis2, QString(),
              {.increment = 1, .minorTickCount = 3, .format = "#,##0.###", .separation = 10});
}

// Created in list order on a layer above the axes, so that the error line lies on top.
void ResultChart::setupSeries() {
    addLayer(QStringLiteral("series"), layer(QStringLiteral("legend")), limAbove);
    // The desired and error points are keyed on the top axis, the standard points on the bottom
    // one, so the two step ranges are independent. Desired and standard values share the left
    // axis.
    m_series[kDesiredSeries] = new ResultGraph(xAxis2, yAxis);
    m_series[kStandardSeries] = new ResultGraph(xAxis, yAxis);
    m_series[kErrorSeries] = new ResultGraph(xAxis2, yAxis2);

    ResultGraph* desired = m_series[kDesiredSeries];
    desired->setName(QStringLiteral("Desire"));
    desired->setPen(QPen(Qt::red, 1));
    desired->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::black, 1), QBrush(Qt::red), 4));

    ResultGraph* standard = m_series[kStandardSeries];
    standard->setName(QStringLiteral("Real"));
    standard->setPen(QPen(Qt::black, 1));
    standard->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssPlus, QPen(Qt::black, 1), Qt::NoBrush, 6));

    ResultGraph* error = m_series[kErrorSeries];
    error->setName(QStringLiteral("Error"));
    error->setPen(QPen(kLime, 1));
    error->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));

    for (ResultGraph* graph : m_series) {
        graph->setLayer(QStringLiteral("series"));
        graph->setSelectable(QCP::stNone);
    }
}

// The legend stands right of the plot area, at its top, as narrow and low as its rows allow.
void ResultChart::setupLegend() {
    legend->setVisible(true);
    legend->setBrush(Qt::white);
    legend->setBorderPen(QPen(Qt::black, 1));
    legend->setFont(chartFont());
    legend->setTextColor(Qt::black);
    legend->setIconSize(20, 10);
    legend->setSelectableParts(QCPLegend::spNone);
    legend->setMargins(QMargins(4, 3, 6, 3));
    legend->setRowSpacing(0);
    // The graphs entered themselves in the legend when they were created, so setupSeries has to
    // run before this loop.
    for (int row = 0; row < legend->itemCount(); ++row) {
        legend->item(row)->setMargins(QMargins(2, 1, 2, 1));
    }
    // An element belongs to one layout at a time; take() releases the legend without deleting it,
    // so that the new column can own it.
    axisRect()->insetLayout()->take(legend);

    auto* column = new QCPLayoutGrid;
    plotLayout()->addElement(0, 1, column);
    // Stretch factors must be above 0; one this small leaves practically all spare width to the
    // plot area's column.
    plotLayout()->setColumnStretchFactor(1, 0.001);
    column->addElement(0, 0, legend);
    // The empty element takes the height left below the legend, so that the legend's row can stay
    // at its smallest.
    column->addElement(1, 0, new QCPLayoutElement(this));
    column->setRowStretchFactor(0, 0.001);
}

// The margins and the gradient both depend on the size, so this runs again after every resize. A
// chart 500 pixels wide gets 10 pixels at the left and the right.
void ResultChart::fitToSize() {
    const int horizontal = int(std::lround(width() * kMarginFraction));
    const int vertical = int(std::lround(height() * kMarginFraction));
    plotLayout()->setMargins(QMargins(horizontal, vertical, horizontal, vertical));
    setBackground(chartBackground(height()));
}

void ResultChart::resizeEvent(QResizeEvent*) {
    setViewport(rect());
    fitToSize();
    requestReplot();
}

QCPGraph* ResultChart::series(int index) const {
    return resultSeries(index);
}

// Null for an index outside the series; clearSeries and appendPoint rely on that to ignore such an
// index.
ResultGraph* ResultChart::resultSeries(int index) const {
    return index >= 0 && index < kSeriesCount ? m_series[index] : nullptr;
}

void ResultChart::clearSeries(int index) {
    ResultGraph* graph = resultSeries(index);
    if (!graph) {
        return;
    }
    graph->data()->clear();
    // The errors go with either of the other two series, so that none stay behind for points that
    // are gone. Clearing the error series leaves the others as they are.
    if (index != kErrorSeries) {
        m_series[kErrorSeries]->data()->clear();
    }
    requestReplot();
}

int ResultChart::appendPoint(int index, double x, double y) {
    ResultGraph* graph = resultSeries(index);
    if (!graph) {
        return -1;
    }
    const int at = graph->insertPoint(x, y);
    requestReplot();
    return at;
}

void ResultChart::makeVisible() {
    setVisible(true);
    requestReplot();
}

// The timer fires once control is back in the event loop, so a run of appendPoint calls costs one
// replot instead of one for each point.
void ResultChart::requestReplot() {
    if (m_replotPending) {
        return;
    }
    m_replotPending = true;
    QTimer::singleShot(0, this, &ResultChart::replotNow);
}

// A chart squeezed to nothing has no picture to paint; the resize that opens it asks again.
void ResultChart::replotNow() {
    if (!m_replotPending) {
        return; // a replot since the request has shown it
    }
    // Cleared for an empty chart too: if it stayed set, requestReplot would return early and the
    // resize that opens the chart could not schedule its replot.
    m_replotPending = false;
    if (!rect().isEmpty()) {
        replot();
    }
}

// Every replot spans the axes afresh (unless a zoom holds them). Marker room and label steps
// depend on the plot area, which the layout itself may move: repeat until it stands still.
void ResultChart::updateLayout() {
    // setupSeries creates the error series last, so once it is set all three can be read.
    if (!m_series[kErrorSeries]) {
        QCustomPlot::updateLayout();
        return;
    }
    updateNonPositivePlacement();
    for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
        const QRect area = axisRect()->rect();
        if (!m_fixedRanges) {
            applyAutoRanges();
        }
        QCustomPlot::updateLayout();
        // The ranges were computed for `area`. If the layout left it unchanged they fit; if, say,
        // wider labels narrowed it, the next pass computes them for the new size.
        if (axisRect()->rect() == area) {
            break;
        }
    }
}

namespace {

// Joins the keys or the values of several series in one span, which stays empty when none of them
// holds a point.
ValueSpan spanOf(const ResultChart& chart, std::initializer_list<int> series, bool keys) {
    ValueSpan span;
    for (int index : series) {
        const QCPGraphDataContainer& points = *chart.series(index)->data();
        for (auto it = points.constBegin(); it != points.constEnd(); ++it) {
            span.include(keys ? it->key : it->value);
        }
    }
    return span;
}

// Room for the markers of the series that hold points: half a marker and its outline.
double markerRoom(const ResultChart& chart, std::initializer_list<int> series) {
    double room = 0;
    for (int index : series) {
        const QCPGraph* graph = chart.series(index);
        if (!graph->data()->isEmpty() && !graph->scatterStyle().isNone()) {
            // The largest need counts, not the sum: the desired circles of size 4 need 3 pixels,
            // the standard crosses of size 6 need 4, so the left axis leaves 4 when both have
            // points.
            room = std::max(room, graph->scatterStyle().size() / 2 + 1);
        }
    }
    return room;
}

} // namespace

void ResultChart::applyAutoRanges() {
    const QRect area = axisRect()->rect();
    const auto top = {kDesiredSeries, kErrorSeries};
    const auto bottom = {kStandardSeries};
    const auto left = {kDesiredSeries, kStandardSeries};
    const auto right = {kErrorSeries};
    xAxis2->setRange(
        linearAutoRange(spanOf(*this, top, true), markerRoom(*this, top), area.width()));
    xAxis->setRange(
        linearAutoRange(spanOf(*this, bottom, true), markerRoom(*this, bottom), area.width()));
    yAxis->setRange(
        logarithmicAutoRange(spanOf(*this, left, false), markerRoom(*this, left), area.height()));
    // The error line has no markers, so it may run right up to the ends of its axis.
    yAxis2->setRange(linearAutoRange(spanOf(*this, right, false), 0, area.height()));
}

// A logarithmic axis has no place for 0 or below. Such values go to its bottom as long as either
// series has a positive value, otherwise to its middle. Both series share the axis and so get the
// same placement.
void ResultChart::updateNonPositivePlacement() {
    const bool anyPositive = spanOf(*this, {kDesiredSeries, kStandardSeries}, false).anyPositive;
    const auto placement = anyPositive ? ResultGraph::NonPositivePlacement::AxisBottom
                                       : ResultGraph::NonPositivePlacement::AxisMiddle;
    m_series[kDesiredSeries]->setNonPositivePlacement(placement);
    m_series[kStandardSeries]->setNonPositivePlacement(placement);
}

void ResultChart::zoomTo(const QRect& area) {
    const std::array<QCPAxis*, 4> axes = {xAxis, xAxis2, yAxis, yAxis2};
    std::array<QCPRange, 4> from;
    std::array<QCPRange, 4> to;
    for (std::size_t i = 0; i < axes.size(); ++i) {
        QCPAxis* axis = axes[i];
        from[i] = axis->range();
        // Pixel rows count downwards, so the rectangle's bottom gives the lower bound of a
        // vertical axis.
        to[i] = axis->orientation() == Qt::Horizontal
                    ? QCPRange(axis->pixelToCoord(area.left()), axis->pixelToCoord(area.right()))
                    : QCPRange(axis->pixelToCoord(area.bottom()), axis->pixelToCoord(area.top()));
        // All four targets are computed and checked before the first axis changes: one unusable
        // range leaves the whole chart as it was, and pixelToCoord still works with the old
        // ranges.
        if (!QCPRange::validRange(to[i])) {
            return;
        }
    }
    // Has to be set before the first replot, since updateLayout would otherwise put the automatic
    // ranges back in every frame.
    m_fixedRanges = true;
    for (int frame = 1; frame <= kZoomFrames; ++frame) {
        const double t = double(frame) / kZoomFrames;
        for (std::size_t i = 0; i < axes.size(); ++i) {
            // The last frame takes the target itself, so that no rounding from the interpolation
            // remains in the range.
            axes[i]->setRange(frame == kZoomFrames
                                  ? to[i]
                                  : interpolated(from[i], to[i], t, isLogarithmic(axes[i])));
        }
        // The loop does not return to the event loop, so each frame must be painted at once to be
        // seen. The window is blocked meanwhile: 7 pauses of 12 ms, 84 ms, plus the drawing.
        replot(rpImmediateRefresh);
        if (frame < kZoomFrames) {
            QThread::msleep(kZoomFramePauseMs);
        }
    }
}

void ResultChart::scrollBy(const QPoint& delta) {
    m_fixedRanges = true;
    for (QCPAxis* axis : {xAxis, xAxis2, yAxis, yAxis2}) {
        const int shift = axis->orientation() == Qt::Horizontal ? delta.x() : delta.y();
        const QCPRange range = axis->range();
        // Shifting both bounds in pixels suits linear and logarithmic axes alike. After a drag of
        // 10 pixels to the right, the edge at pixel 50 gets the coordinate that was at pixel 40,
        // so the points follow the pointer.
        axis->setRange(QCPRange(axis->pixelToCoord(axis->coordToPixel(range.lower) - shift),
                                axis->pixelToCoord(axis->coordToPixel(range.upper) - shift)));
    }
    requestReplot();
}

// Ends a scroll as well, since both hold the ranges by the same flag. The ranges are set at once,
// so a gesture that comes before the replot already starts from them.
void ResultChart::undoZoom() {
    m_fixedRanges = false;
    applyAutoRanges();
    requestReplot();
}

} // namespace stepatt
