// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/charts/match_chart.h"

#include "ui/designer/charts/legend_above.h"
#include "ui/designer/document/matching_state.h"
#include "ui/designer/palette_colours.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace stepatt {

namespace {

// The value axis is logarithmic, so that a matched mismatch of thousandths of a dB reads
// beside random parts' tenths: it spans the data with a margin of this factor at each end, at
// most kMostDecades below its top, and at least up to kLeastTopDb.
constexpr double kValueMargin = 1.3;
// With a top of 0.013 dB the axis goes no lower than 0.0000013 dB, so one tiny mismatch cannot
// squeeze the other bars together.
constexpr double kMostDecades = 4;
constexpr double kLeastTopDb = 0.01;
// Measured along the x axis, where positions are 1 apart, so a gap of 0.3 stays between bars at
// any zoom.
constexpr double kBarWidth = 0.7; // of a position
constexpr double kScatterSize = 5;

} // namespace

MatchChart::MatchChart(QWidget* parent) : QCustomPlot(parent) {
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    xAxis->setLabel(tr("Position (1 at the most attenuation)"));
    yAxis->setLabel(tr("Channel mismatch (dB)"));
    yAxis->setScaleType(QCPAxis::stLogarithmic);
    yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
    // Plain "g" replaces the default typeset powers of ten, so a label reads 0.001.
    yAxis->setNumberFormat(QStringLiteral("g"));
    xAxis->ticker()->setTickStepStrategy(QCPAxisTicker::tssReadability);
    placeLegendAbove(*this);
    // The plot takes ownership of the bars when they are constructed. Both series must exist
    // before applyPalette and fitAxes, which use them unchecked.
    m_matched = new QCPBars(xAxis, yAxis);
    m_matched->setName(tr("Matched parts, as assigned"));
    m_matched->setWidth(kBarWidth);
    m_random = addGraph(xAxis, yAxis);
    m_random->setName(tr("Random parts (95 %)"));
    applyPalette();
    // Gives the empty chart a range with a positive lower end, which a logarithmic axis needs.
    fitAxes();
}

// Runs at construction and on each palette change. Colours are stored in the pens and brushes, so
// they do not follow the palette by themselves.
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
    const QColor matched = dark ? QColor(100, 181, 246) : QColor(21, 101, 192);
    const QColor random = dark ? QColor(129, 199, 132) : QColor(46, 125, 50);
    m_matched->setPen(QPen(matched));
    m_matched->setBrush(matched);
    m_random->setPen(QPen(random, 2));
    m_random->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, random,
                                              colours.color(QPalette::Base), kScatterSize));
    replot(rpQueuedReplot);
}

// Rebuilds both series from scratch and refits the axes, so a view the user zoomed or dragged to
// lasts only until the next call. Either pointer may be null, but a non-null `made` must have its
// network set.
void MatchChart::setMatching(const MadeAssignment* made, const design::DesignAnalysis* random) {
    QVector<double> x;
    QVector<double> mismatch;
    QVector<double> randomX;
    QVector<double> randomMatch;
    // Cleared first, so that without an assignment fitAxes falls back to the range 0 to 1 and not
    // to the previous positions.
    m_positions.reset();
    if (made != nullptr && made->network->positionCount() > 0) {
        const network::Network& network = *made->network;
        m_positions =
            QCPRange(static_cast<double>(network.positionNumber(0)),
                     static_cast<double>(network.positionNumber(network.positionCount() - 1)));
        // Keeps the lower number first whichever end the numbering starts from, as fitAxes widens
        // the two ends outwards.
        m_positions->normalize();
        // Keyed by position number, because the analysis's rows and the assignment's positions are
        // separate lists whose indexes need not agree. Rows without Monte Carlo figures are left
        // out.
        std::map<long long, double> randomAt;
        if (random != nullptr) {
            for (const design::PositionRow& row : random->rows) {
                if (row.matching) {
                    randomAt[row.position] = static_cast<double>(row.matching->matchP95Db);
                }
            }
        }
        for (std::size_t p = 0; p < made->matching.positions.size(); ++p) {
            // A mute has nothing to match; a figure of 0 (the top position, the input in every
            // channel) has no place on a logarithmic scale.
            const long double db = made->matching.positions[p].mismatchDb;
            const auto number = made->network->positionNumber(p);
            // NaN fails this test as well, so a mute gets no bar.
            if (db > 0) {
                x << static_cast<double>(number);
                mismatch << static_cast<double>(db);
            }
            // The random figure has its own test: a position with a mismatch of 0 gets no bar but
            // still a point on the line if its random match is above 0, while a mute gets neither.
            if (const auto found = randomAt.find(number);
                !std::isnan(db) && found != randomAt.end() && found->second > 0) {
                randomX << found->first;
                randomMatch << found->second;
            }
        }
    }
    // The last argument promises that x is already ascending, so QCustomPlot does not sort; the
    // position numbers must therefore rise with p.
    m_matched->setData(x, mismatch, true);
    m_random->setData(randomX, randomMatch, true);
    if (randomMatch.isEmpty()) {
        m_random->removeFromLegend();
    } else {
        m_random->addToLegend();
    }
    fitAxes();
    replot(rpQueuedReplot);
}

// Works from the plotted data, which setMatching has limited to values above 0, so dividing by the
// margin keeps the lower end positive.
void MatchChart::fitAxes() {
    double lowest = std::numeric_limits<double>::infinity();
    double highest = kLeastTopDb;
    for (const QCPBarsData& bar : *m_matched->data()) {
        lowest = std::min(lowest, bar.value);
        highest = std::max(highest, bar.value);
    }
    for (const QCPGraphData& point : *m_random->data()) {
        lowest = std::min(lowest, point.value);
        highest = std::max(highest, point.value);
    }
    const double top = highest * kValueMargin;
    const double floor = top * std::pow(10.0, -kMostDecades);
    // Values from 0.002 to 0.15 give a top of 0.195 and a lower end of about 0.0015, well above
    // the floor of 0.0000195. With no data, lowest is still infinite and the axis runs from the
    // floor to 0.013.
    yAxis->setRange(std::isinf(lowest) ? floor : std::max(floor, lowest / kValueMargin), top);
    xAxis->setRange(m_positions ? QCPRange(m_positions->lower - 0.5, m_positions->upper + 0.5)
                                : QCPRange(0, 1));
}

// The base class handles the event first, so its own signals still go out before the axes are
// refitted.
void MatchChart::mouseDoubleClickEvent(QMouseEvent* event) {
    QCustomPlot::mouseDoubleClickEvent(event);
    fitAxes();
    replot(rpQueuedReplot);
}

void MatchChart::changeEvent(QEvent* event) {
    QCustomPlot::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyPalette();
    }
}

} // namespace stepatt
