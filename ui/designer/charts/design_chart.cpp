// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/charts/design_chart.h"

#include "ui/designer/charts/legend_above.h"
#include "ui/designer/charts/whole_number_ticker.h"
#include "ui/designer/palette_colours.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace stepatt {

namespace {

// Turns a design analysis into plotted series and keeps axes, legend and colours in step with it.
// The constructor builds the graphs once and then colours them; after that setAnalysis swaps in
// new data, labels and legend entries, and refits the axes unless the user has moved the view.
// m_followsData carries that choice between the mouse handlers, setAnalysis and resetView. Updates
// end in a queued replot, so several in a row are drawn together, and just before drawing the
// chart decides whether the circles have room.
constexpr double kKiloOhm = 1000;
constexpr double kValueMargin = 0.08; // of the data's span, above and below
constexpr double kLeastDbSpan = 0.02; // so that a flat deviation still shows a scale
// Out of 255, so about 24 % opaque: the grid and the other band show through the fill.
constexpr int kBandAlpha = 60;
constexpr double kScatterSize = 6;
// Closer than this on screen, the circles would merge into a thick line: only the line shows.
constexpr double kLeastScatterSpacingPx = 2 * kScatterSize;

struct GraphColours {
    QColor deviation;
    QColor worstCase;
    QColor match;
    QColor output;
};

// The values fill GraphColours by position, so both lists must keep the order deviation,
// worstCase, match, output.
GraphColours graphColours(const QPalette& palette) {
    if (isDarkPalette(palette)) {
        return {QColor(100, 181, 246), QColor(255, 183, 77), QColor(129, 199, 132),
                QColor(206, 147, 216)};
    }
    return {QColor(21, 101, 192), QColor(230, 126, 34), QColor(46, 125, 50), QColor(123, 31, 162)};
}

void styleAxis(QCPAxis* axis, const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    QColor grid = palette.color(QPalette::Mid);
    axis->setBasePen(QPen(text));
    axis->setTickPen(QPen(text));
    axis->setSubTickPen(QPen(text));
    axis->setTickLabelColor(text);
    axis->setLabelColor(text);
    // A pen of width 0 is cosmetic in Qt: one pixel wide at any scale.
    axis->grid()->setPen(QPen(grid, 0, Qt::DotLine));
    axis->grid()->setZeroLinePen(QPen(grid, 0, Qt::SolidLine));
}

// The data's range with a margin, never thinner than `leastSpan`.
QCPRange paddedRange(double low, double high, double leastSpan) {
    // Written as a negation so that a NaN bound, which fails the comparison, takes this branch too
    // and never reaches an axis.
    if (!(low <= high)) {
        return {-leastSpan, leastSpan};
    }
    // The least span applies before the margin. From -0.1 to 0.3 the span 0.4 grows to 0.464,
    // giving -0.132 to 0.332; a flat 0 with a least span of 0.02 gives -0.0116 to 0.0116.
    double span = std::max(high - low, leastSpan);
    const double middle = (low + high) / 2;
    span *= 1 + 2 * kValueMargin;
    return {middle - span / 2, middle + span / 2};
}

} // namespace

DesignChart::DesignChart(QWidget* parent) : QCustomPlot(parent) {
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // QCustomPlot drags and zooms just the bottom and left axes by default; naming yAxis2 makes
    // the right-hand curve move along with the others.
    axisRect()->setRangeDragAxes({xAxis, yAxis, yAxis2});
    axisRect()->setRangeZoomAxes({xAxis, yAxis, yAxis2});
    yAxis->setLabel(tr("Deviation (dB)"));
    yAxis2->setVisible(true);
    xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new WholeNumberTicker));
    // The strategy belongs to the ticker object, so it has to be set after the new ticker is in
    // place.
    xAxis->ticker()->setTickStepStrategy(QCPAxisTicker::tssReadability);
    placeLegendAbove(*this);
    // The bands' edges are drawn by their own pens, which hide a fill's stepped edge; filling
    // a long band with antialiasing would take most of a replot.
    setNotAntialiasedElements(QCP::aeFills);
    // Affects solid pens only, here the deviation and the right-hand curve; the dashed band edges
    // are drawn as usual.
    setPlottingHint(QCP::phFastPolylines, true);
    createGraphs();
    applyPalette();
    // The signal comes before every replot, so zooming, resizing and new data all recheck the
    // spacing without calls of their own.
    connect(this, &QCustomPlot::beforeReplot, this, &DesignChart::showScattersWhereTheyFit);
    // A wheel turn or a drag is the user's choice of view, kept across new data.
    connect(this, &QCustomPlot::mouseWheel, this, &DesignChart::userMovedView);
    connect(this, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) {
        if (event->buttons() & Qt::LeftButton) {
            userMovedView();
        }
    });
}

// Graphs on one layer are drawn in the order they are added, so the bands come first and the
// curves lie over them. All the pointers must be set before applyPalette runs, since it uses them
// unchecked.
void DesignChart::createGraphs() {
    m_worstLow = addGraph(xAxis, yAxis);
    m_worstHigh = addGraph(xAxis, yAxis);
    m_worstLow->setName(tr("Worst case"));
    m_worstHigh->removeFromLegend();
    // The low edge carries the fill up to the high edge and the one legend entry for the whole
    // band; setAnalysis and applyPalette rely on this division.
    m_worstLow->setChannelFillGraph(m_worstHigh);

    m_matchLow = addGraph(xAxis, yAxis);
    m_matchHigh = addGraph(xAxis, yAxis);
    m_matchLow->setName(tr("Channel match (95 %)"));
    m_matchHigh->removeFromLegend();
    m_matchLow->setChannelFillGraph(m_matchHigh);

    m_deviation = addGraph(xAxis, yAxis);
    m_deviation->setName(tr("Deviation"));
    m_right = addGraph(xAxis, yAxis2);
    labelAxes({}, false);
}

// What the axes show: the positions (counted as the table counts them), the deviation, and
// the output impedance or the step size.
void DesignChart::labelAxes(const design::DesignAnalysis& analysis, bool steps) {
    // The kind may be null, as it can be before the first analysis; the chart then takes the
    // ground end wording.
    const design::DesignKind* kind = analysis.kind;
    if (kind && kind->table == design::PositionTable::Codes) {
        xAxis->setLabel(tr("Code"));
    } else if (!kind || kind->table == design::PositionTable::Resistors) {
        xAxis->setLabel(tr("Position (1 at the ground end)"));
    } else {
        xAxis->setLabel(tr("Position (1 at the most attenuation)"));
    }
    yAxis2->setLabel(steps ? tr("Step size (dB)") : tr("Output impedance (kΩ)"));
    m_right->setName(steps ? tr("Step size") : tr("Output impedance"));
}

void DesignChart::applyPalette() {
    const QPalette& colours = palette();
    const GraphColours graph = graphColours(colours);
    setBackground(colours.brush(QPalette::Base));
    for (QCPAxis* axis : {xAxis, yAxis, yAxis2}) {
        styleAxis(axis, colours);
    }
    legend->setBrush(Qt::NoBrush);
    legend->setBorderPen(Qt::NoPen);
    legend->setTextColor(colours.color(QPalette::Text));

    const auto band = [](QCPGraph* low, QCPGraph* high, QColor colour) {
        QColor fill = colour;
        fill.setAlpha(kBandAlpha);
        for (QCPGraph* edge : {low, high}) {
            edge->setPen(QPen(colour, 1, Qt::DashLine));
        }
        // Only the low edge gets a brush, because it owns the channel fill; a brush on the high
        // edge would add a second fill of its own.
        low->setBrush(fill);
    };
    band(m_worstLow, m_worstHigh, graph.worstCase);
    band(m_matchLow, m_matchHigh, graph.match);
    m_deviation->setPen(QPen(graph.deviation, 2));
    // Kept in a member because showScattersWhereTheyFit removes the style from the graph and later
    // needs it back. Setting it here unconditionally is harmless: the check before the replot
    // drops it again if the circles are too close.
    m_scatter = QCPScatterStyle(QCPScatterStyle::ssCircle, graph.deviation,
                                colours.color(QPalette::Base), kScatterSize);
    m_deviation->setScatterStyle(m_scatter);
    m_right->setPen(QPen(graph.output, 1.5));
    replot(rpQueuedReplot);
}

void DesignChart::setAnalysis(const design::DesignAnalysis& analysis) {
    const auto count = static_cast<qsizetype>(analysis.rows.size());
    // The analysis's list of figures, not its kind, decides what the right-hand axis shows.
    const bool steps =
        std::ranges::find(analysis.figures, design::Figure::Step) != analysis.figures.end();
    QVector<double> x(count), deviation(count);
    QVector<double> rightX, right, worstLow, worstHigh, matchLow, matchHigh;
    for (qsizetype i = 0; i < count; ++i) {
        const design::PositionRow& row = analysis.rows[static_cast<std::size_t>(i)];
        x[i] = row.position;
        deviation[i] = static_cast<double>(row.deviationDb);
        if (!steps) {
            rightX << x[i];
            right << static_cast<double>(row.outputOhm) / kKiloOhm;
        } else if (row.stepDb) {
            rightX << x[i];
            // The sign is turned, so a stored step of -0.5 dB is plotted as 0.5.
            right << -static_cast<double>(*row.stepDb);
        }
        if (row.worstLowDb && row.worstHighDb) {
            // The limits are levels, so the target is taken off to set them beside the deviation:
            // a low limit of -10.2 dB at a target of -10 dB becomes -0.2.
            worstLow << static_cast<double>(*row.worstLowDb - row.targetDb);
            worstHigh << static_cast<double>(*row.worstHighDb - row.targetDb);
        }
        if (row.matching) {
            // The match is a full width, centred on the deviation: 0.04 dB around a deviation of
            // 0.05 gives a band from 0.03 to 0.07.
            const double half = static_cast<double>(row.matching->matchP95Db) / 2;
            matchLow << deviation[i] - half;
            matchHigh << deviation[i] + half;
        }
    }
    labelAxes(analysis, steps);
    // Every series is sorted by position already.
    m_deviation->setData(x, deviation, true);
    m_right->setData(rightX, right, true);
    // A band is shown only when all rows have it. Otherwise the empty x leaves the graph without
    // points, however many values were gathered. Checking the low edge is enough, as both edges
    // grow together.
    const bool worstCase = worstLow.size() == count;
    m_worstLow->setData(worstCase ? x : QVector<double>(), worstLow, true);
    m_worstHigh->setData(worstCase ? x : QVector<double>(), worstHigh, true);
    const bool match = matchLow.size() == count;
    m_matchLow->setData(match ? x : QVector<double>(), matchLow, true);
    m_matchHigh->setData(match ? x : QVector<double>(), matchHigh, true);
    // The high edges never have a legend entry. Adding an entry that is there, or removing one
    // that is not, changes nothing.
    for (QCPGraph* graph : {m_worstLow, m_matchLow}) {
        if (graph->data()->isEmpty()) {
            graph->removeFromLegend();
        } else {
            graph->addToLegend();
        }
    }
    if (m_followsData) {
        fitAxes();
    }
    replot(rpQueuedReplot);
}

// Bands without data report no range and are skipped, so the left axis covers just the curves that
// are shown.
void DesignChart::fitAxes() {
    double low = 0;
    double high = 0;
    bool found = false;
    for (QCPGraph* graph : {m_deviation, m_worstLow, m_worstHigh, m_matchLow, m_matchHigh}) {
        bool ok = false;
        const QCPRange range = graph->getValueRange(ok);
        if (!ok) {
            continue;
        }
        low = found ? std::min(low, range.lower) : range.lower;
        high = found ? std::max(high, range.upper) : range.upper;
        found = true;
    }
    yAxis->setRange(found ? paddedRange(low, high, kLeastDbSpan) : QCPRange(-1, 1));
    bool ok = false;
    const QCPRange positions = m_deviation->getKeyRange(ok);
    // Half a position of room at each end keeps the outer circles off the frame: positions 1 to 24
    // give 0.5 to 24.5.
    xAxis->setRange(ok ? QCPRange(positions.lower - 0.5, positions.upper + 0.5) : QCPRange(0, 1));
    const QCPRange right = m_right->getValueRange(ok);
    // This axis starts at 0, so heights compare directly: a largest value of 5 gives 0 to 5.4.
    yAxis2->setRange(ok && right.upper > 0 ? QCPRange(0, right.upper * (1 + kValueMargin))
                                           : QCPRange(0, 1));
}

void DesignChart::showScattersWhereTheyFit() {
    // Pixels per position. With 480 pixels, 24 positions are 20 apart and get circles; 48 are 10
    // apart, under the limit of 12, and get the bare line. The lower bound on the range avoids a
    // division by zero.
    const double spacing = axisRect()->width() / std::max(xAxis->range().size(), 1e-9);
    const bool fit = spacing >= kLeastScatterSpacingPx;
    if (fit != !m_deviation->scatterStyle().isNone()) {
        m_deviation->setScatterStyle(fit ? m_scatter : QCPScatterStyle());
    }
}

void DesignChart::resetView() {
    m_followsData = true;
    fitAxes();
    replot(rpQueuedReplot);
}

// Reached from the wheel and from moves with the left button held; it changes no range itself, it
// just stops setAnalysis from refitting.
void DesignChart::userMovedView() {
    m_followsData = false;
}

void DesignChart::mouseDoubleClickEvent(QMouseEvent* event) {
    QCustomPlot::mouseDoubleClickEvent(event);
    // Comes last, so it overrides a view change noted during the clicks.
    resetView();
}

void DesignChart::changeEvent(QEvent* event) {
    QCustomPlot::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyPalette();
    }
}

} // namespace stepatt
