// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/match_chart.h"

#include "ui/designer/legend_above.h"
#include "ui/designer/matching_state.h"
#include "ui/designer/palette_colours.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <map>

namespace stepatt {

namespace {

// Draws per-position mismatch as bars, with a line for random parts over them. setMatching() turns
// the two results into plot data, joined by position number, then refits the axes and queues a
// redraw. Colours are separate from data: applyPalette() sets them at construction and again
// whenever the widget's palette changes.
constexpr double kValueMargin = 0.08;
constexpr double kLeastDbSpan = 0.01;
constexpr double kBarWidth = 0.7; // of a position
constexpr double kScatterSize = 5;

} // namespace

MatchChart::MatchChart(QWidget* parent) : QCustomPlot(parent) {
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    xAxis->setLabel(tr("Position (1 at the most attenuation)"));
    yAxis->setLabel(tr("Mismatch between channels (dB)"));
    xAxis->ticker()->setTickStepStrategy(QCPAxisTicker::tssReadability);
    placeLegendAbove(*this);
    m_matched = new QCPBars(xAxis, yAxis);
    m_matched->setName(tr("Matched parts, as assigned"));
    m_matched->setWidth(kBarWidth);
    m_random = addGraph(xAxis, yAxis);
    m_random->setName(tr("Random parts (95 %)"));
    // Both plottables must exist by now, since applyPalette() and fitAxes() use them without a
    // null check.
    applyPalette();
    fitAxes();
}

void MatchChart::applyPalette() {
    const QPalette& colours = palette();
    const bool dark = isDarkPalette(colours);
    setBackground(colours.brush(QPalette::Base));
    const QColor text = colours.color(QPalette::Text);
    for (QCPAxis* axis : {xAxis, yAxis}) {
        axis->setBasePen(QPen(text));
        axis->setTickPen(QPen(text));
        axis->setSubTickPen(QPen(text));
        axis->setTickLabelColor(text);
        axis->setLabelColor(text);
        axis->grid()->setPen(QPen(colours.color(QPalette::Mid), 0, Qt::DotLine));
    }
    legend->setBrush(Qt::NoBrush);
    legend->setBorderPen(Qt::NoPen);
    legend->setTextColor(text);
    // Lighter shades are taken on a dark background and darker ones on a light background, so that
    // bars and line stand out on either.
    const QColor matched = dark ? QColor(100, 181, 246) : QColor(21, 101, 192);
    const QColor random = dark ? QColor(129, 199, 132) : QColor(46, 125, 50);
    m_matched->setPen(QPen(matched));
    m_matched->setBrush(matched);
    m_random->setPen(QPen(random, 2));
    // The circles are filled with the background colour, so the line does not show through them.
    m_random->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, random,
                                              colours.color(QPalette::Base), kScatterSize));
    // A queued replot waits for the event loop, so several requests in a row end in one redraw.
    replot(rpQueuedReplot);
}

void MatchChart::setMatching(const MadeAssignment* made, const design::DesignAnalysis* random) {
    // These stay empty when `made` is null, and setting them below then clears the chart, even if
    // `random` has figures.
    QVector<double> x;
    QVector<double> mismatch;
    QVector<double> randomX;
    QVector<double> randomMatch;
    if (made != nullptr) {
        // Keyed by position number because the rows of the analysis and the positions of the
        // assignment are separate lists, whose indexes need not agree.
        std::map<long long, double> randomAt;
        if (random != nullptr) {
            for (const design::PositionRow& row : random->rows) {
                if (row.matching) {
                    randomAt[row.position] = static_cast<double>(row.matching->matchP95Db);
                }
            }
        }
        for (std::size_t p = 0; p < made->matching.positions.size(); ++p) {
            const long double db = made->matching.positions[p].mismatchDb;
            if (std::isnan(db)) {
                continue; // a mute: nothing to match
            }
            const auto number = made->network->positionNumber(p);
            x << static_cast<double>(number);
            mismatch << static_cast<double>(db);
            // A position without a random figure keeps its bar and adds no point, so the line runs
            // straight between the neighbours that have one.
            if (const auto found = randomAt.find(number); found != randomAt.end()) {
                randomX << found->first;
                randomMatch << found->second;
            }
        }
    }
    // `true` promises that the keys are already ascending and skips the sort, so positionNumber(p)
    // has to rise with p.
    m_matched->setData(x, mismatch, true);
    m_random->setData(randomX, randomMatch, true);
    if (randomMatch.isEmpty()) {
        // Without points the line would leave a legend entry for something not on the chart.
        // Adding it again later is harmless when it is already there.
        m_random->removeFromLegend();
    } else {
        m_random->addToLegend();
    }
    // New data drops any zoom or drag the user had made.
    fitAxes();
    replot(rpQueuedReplot);
}

void MatchChart::fitAxes() {
    bool found = false;
    QCPRange values = m_matched->getValueRange(found);
    bool ok = false;
    const QCPRange random = m_random->getValueRange(ok);
    if (ok) {
        values = found ? QCPRange(std::min(values.lower, random.lower),
                                  std::max(values.upper, random.upper))
                       : random;
        found = true;
    }
    // The floor keeps the axis from collapsing to no height when every mismatch is zero or tiny. A
    // largest value of 0.05 dB gives a top of 0.054; one of 0.002 dB gives 0.01 * 1.08 = 0.0108.
    const double top = found ? std::max(values.upper, kLeastDbSpan) : kLeastDbSpan;
    yAxis->setRange(0, top * (1 + kValueMargin));
    const QCPRange keys = m_matched->getKeyRange(ok);
    // Half a position is left free at either end, so the outer bars do not touch the frame. With
    // no bars the range falls back to 0 to 1.
    xAxis->setRange(ok ? QCPRange(keys.lower - 0.5, keys.upper + 0.5) : QCPRange(0, 1));
}

void MatchChart::mouseDoubleClickEvent(QMouseEvent* event) {
    QCustomPlot::mouseDoubleClickEvent(event);
    fitAxes();
    replot(rpQueuedReplot);
}

void MatchChart::changeEvent(QEvent* event) {
    QCustomPlot::changeEvent(event);
    // applyPalette() colours the plot's own elements and leaves the widget's palette alone, so it
    // does not set off another PaletteChange.
    if (event->type() == QEvent::PaletteChange) {
        applyPalette();
    }
}

} // namespace stepatt
