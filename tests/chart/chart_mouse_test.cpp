// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/chart/chart_feed.h"
#include "tests/support/offscreen_main.h"
#include "ui/chart/result_chart.h"

#include <array>
#include <cmath>
#include <memory>

using stepatt::ResultChart;
using stepatt::test::recalculate;
using stepatt::test::settle;

namespace {

using Ranges = std::array<QCPRange, 4>;

// The order fixes what each index of a Ranges means, so rangesOf and rangesUnder must both go
// through here for same() to compare like with like.
std::array<QCPAxis*, 4> axesOf(const ResultChart& chart) {
    return {chart.xAxis, chart.xAxis2, chart.yAxis, chart.yAxis2};
}

Ranges rangesOf(const ResultChart& chart) {
    Ranges ranges;
    const auto axes = axesOf(chart);
    for (std::size_t i = 0; i < axes.size(); ++i) {
        ranges[i] = axes[i]->range();
    }
    return ranges;
}

// The ranges under a rectangle dragged from `from` to `to`.
Ranges rangesUnder(const ResultChart& chart, QPoint from, QPoint to) {
    // Uses the axes' present ranges, so call it before the drag: once the chart has zoomed, the
    // same pixels stand for other coordinates.
    Ranges ranges;
    const auto axes = axesOf(chart);
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const QCPAxis* axis = axes[i];
        // Pixel y grows downwards while the values grow upwards, so the bottom edge, to.y(), gives
        // the lower bound.
        ranges[i] = axis->orientation() == Qt::Horizontal
                        ? QCPRange(axis->pixelToCoord(from.x()), axis->pixelToCoord(to.x()))
                        : QCPRange(axis->pixelToCoord(to.y()), axis->pixelToCoord(from.y()));
    }
    return ranges;
}

bool same(const Ranges& a, const Ranges& b) {
    // The tolerance is relative: bounds near 100 may differ by 1e-7. Two zeros match, but a zero
    // matches nothing else.
    const auto close = [](double x, double y) {
        return std::abs(x - y) <= 1e-9 * std::max(std::abs(x), std::abs(y));
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!close(a[i].lower, b[i].lower) || !close(a[i].upper, b[i].upper)) {
            return false;
        }
    }
    return true;
}

// Positions are in the chart widget's pixels. The stop halfway gives the chart a move before the
// one that reaches the end.
void drag(ResultChart& chart, Qt::MouseButton button, QPoint from, QPoint to) {
    QTest::mousePress(&chart, button, {}, from);
    QTest::mouseMove(&chart, (from + to) / 2);
    QTest::mouseMove(&chart, to);
    QTest::mouseRelease(&chart, button, {}, to);
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so every case
// starts with a new chart, filled from the default inputs and showing its automatic ranges.
class ChartMouseTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_chart = std::make_unique<ResultChart>();
        stepatt::test::showChart(*m_chart);
        recalculate(*m_chart);
        QVERIFY(settle(*m_chart));
        // Read only after the repaint has run, as the reference for every "undone" check. It holds
        // for the default inputs only.
        m_automatic = rangesOf(*m_chart);
        m_inside = m_chart->axisRect()->rect().topLeft() + QPoint(60, 40);
    }
    void cleanup() { m_chart.reset(); }

    void aZoomHoldsAcrossRecalculationsUntilUndone() {
        const QPoint to = m_inside + QPoint(200, 150);
        // Worked out before the drag, while the pixels still map to the automatic ranges.
        const Ranges zoomed = rangesUnder(*m_chart, m_inside, to);
        drag(*m_chart, Qt::LeftButton, m_inside, to);
        QVERIFY(m_chart->hasFixedRanges());
        QVERIFY(same(rangesOf(*m_chart), zoomed));

        recalculate(*m_chart, {.steps = 20});
        QVERIFY(settle(*m_chart));
        // 20 steps give 21 points, counting both ends. This proves that new data arrived, so the
        // unchanged ranges below mean the zoom held.
        QCOMPARE(m_chart->series(ResultChart::kErrorSeries)->dataCount(), 21);
        QVERIFY(same(rangesOf(*m_chart), zoomed));

        // Back to the default inputs, as m_automatic was taken with them.
        recalculate(*m_chart);
        drag(*m_chart, Qt::LeftButton, to, m_inside);
        QVERIFY(!m_chart->hasFixedRanges());
        QVERIFY(settle(*m_chart));
        QVERIFY(same(rangesOf(*m_chart), m_automatic));
    }

    // "zoomed" says whether fixed ranges remain after the second drag. The unsteady click expects
    // true because the first zoom must survive it.
    void leftDragDirections_data() {
        QTest::addColumn<QPoint>("drag");
        QTest::addColumn<bool>("zoomed");
        QTest::newRow("lower right zooms further") << QPoint(80, 60) << true;
        QTest::newRow("upper left undoes") << QPoint(-80, -60) << false;
        QTest::newRow("upper right undoes") << QPoint(80, -60) << false;
        QTest::newRow("lower left undoes") << QPoint(-80, 60) << false;
        QTest::newRow("straight left undoes") << QPoint(-80, 0) << false;
        QTest::newRow("an unsteady click changes nothing") << QPoint(1, 1) << true;
    }

    void leftDragDirections() {
        // This local variable hides the helper function of the same name, hence the calls to
        // ::drag.
        QFETCH(QPoint, drag);
        QFETCH(bool, zoomed);
        ::drag(*m_chart, Qt::LeftButton, m_inside, m_inside + QPoint(300, 250));
        const Ranges first = rangesOf(*m_chart);
        // From the centre there is room for a drag in each of the directions.
        const QPoint from = m_chart->axisRect()->rect().center();
        const Ranges further = rangesUnder(*m_chart, from, from + drag);

        ::drag(*m_chart, Qt::LeftButton, from, from + drag);
        QCOMPARE(m_chart->hasFixedRanges(), zoomed);
        QVERIFY(settle(*m_chart));
        // Three outcomes: an undo returns to the automatic ranges; (80, 60), with a Manhattan
        // length of 140, must give the smaller rectangle; (1, 1), with a length of 2, must leave
        // the first zoom as it was.
        if (!zoomed) {
            QVERIFY(same(rangesOf(*m_chart), m_automatic));
        } else if (drag.manhattanLength() > 4) {
            QVERIFY(same(rangesOf(*m_chart), further));
        } else {
            QVERIFY(same(rangesOf(*m_chart), first));
        }
    }

    void rightDragScrollsThePictureWithTheMouse() {
        const QPoint delta(30, -20);
        const auto axes = axesOf(*m_chart);
        // The coordinate under the mouse on each axis before the drag. Scrolling with the mouse
        // means that the same coordinate is under it afterwards, which can be checked without
        // knowing the new ranges.
        std::array<double, 4> underMouse;
        for (std::size_t i = 0; i < axes.size(); ++i) {
            underMouse[i] = axes[i]->pixelToCoord(
                axes[i]->orientation() == Qt::Horizontal ? m_inside.x() : m_inside.y());
        }

        drag(*m_chart, Qt::RightButton, m_inside, m_inside + delta);
        QVERIFY(m_chart->hasFixedRanges());
        const QPoint now = m_inside + delta;
        for (std::size_t i = 0; i < axes.size(); ++i) {
            const int expected = axes[i]->orientation() == Qt::Horizontal ? now.x() : now.y();
            // After the drag by (30, -20) the remembered coordinate must lie 30 pixels further
            // right or 20 further up, to within a hundredth of a pixel.
            QVERIFY(std::abs(axes[i]->coordToPixel(underMouse[i]) - expected) < 0.01);
        }
    }

    void rightDragOutsideThePlotAreaDoesNothing() {
        // Close to the widget's top left corner, in the margin around the axis rectangle; the
        // press there decides the case.
        const QPoint outside(2, 2);
        drag(*m_chart, Qt::RightButton, outside, outside + QPoint(40, 40));
        QVERIFY(!m_chart->hasFixedRanges());
        QVERIFY(same(rangesOf(*m_chart), m_automatic));
    }

private:
    std::unique_ptr<ResultChart> m_chart;
    Ranges m_automatic;
    // A point in the plot area, in widget pixels, 60 right of and 40 below its top left corner.
    QPoint m_inside;
};

STEPATT_QTEST_MAIN(ChartMouseTest)
#include "chart_mouse_test.moc"
