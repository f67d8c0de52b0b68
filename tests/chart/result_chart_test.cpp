// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/axis_label_format.h"
#include "calc/text/decimal_mark.h"
#include "tests/chart/chart_feed.h"
#include "tests/support/offscreen_main.h"
#include "ui/chart/result_chart.h"
#include "ui/chart/result_graph.h"
#include "ui/chart/step_ticker.h"

#include <QSignalSpy>
#include <cmath>
#include <memory>

using stepatt::RecalcInputs;
using stepatt::ResultChart;
using stepatt::ResultGraph;
using stepatt::test::recalculate;
using stepatt::test::settle;
using stepatt::test::showChart;

namespace {

// Feeds a shown ResultChart with runs and checks what it then holds: stored points, axis ranges,
// pixel positions, tick labels, legend and colours. A run goes in through recalculate, which fills
// the series but leaves the replot pending, so settle has to come before axis ranges, pixel
// positions or labels are read; stored points can be read at once. The helpers read the chart
// back: pointsOf returns the values as stored, which for negative resistances differ from the ones
// drawn, and labelsOf checks each label while collecting it. Every test works on a new chart under
// a fixed locale.
QVector<QPointF> pointsOf(const ResultChart& chart, int series) {
    QVector<QPointF> points;
    const QCPGraphDataContainer& data = *chart.series(series)->data();
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        points.append(QPointF(it->key, it->value));
    }
    return points;
}

// Needs at least one point. The span starts at the first value instead of an empty range, since a
// start at 0 would pull 0 into spans that lie wholly above or below it.
QCPRange valueSpan(const QVector<QPointF>& points) {
    QCPRange span(points.front().y(), points.front().y());
    for (const QPointF& p : points) {
        span.expand(p.y());
    }
    return span;
}

// Gives the pixel coordinate of the middle of the axis. QRect's bottom() is top() + height() - 1,
// so an area from 10 with height 101 ends at 110 and the vertical centre is 110 - 50.5 = 59.5.
double centreOf(const QCPAxis* axis) {
    const QRect area = axis->axisRect()->rect();
    // QCustomPlot maps a vertical axis from the area's bottom() row upwards
    return axis->orientation() == Qt::Horizontal ? area.left() + area.width() / 2.0
                                                 : area.bottom() - area.height() / 2.0;
}

// The label texts an axis shows, each checked against its tick value and format.
QStringList labelsOf(const QCPAxis* axis, const char* format) {
    QStringList shown;
    const QVector<double> ticks = axis->tickVector();
    const QVector<QString> labels = axis->tickVectorLabels();
    // Ticks and labels are parallel lists, so one index serves both.
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        // A tick without text is left out of both the check and the result.
        if (labels[i].isEmpty()) {
            continue;
        }
        // The separator comes from the default locale, which init() pins, so it is a comma on
        // every machine.
        const std::string separator = QLocale().groupSeparator().toStdString();
        if (labels[i].toStdString() !=
            stepatt::formatAxisLabel(format, ticks[i], separator, stepatt::DecimalMark())) {
            // A wrong label becomes the only entry returned, so a caller looking for a certain
            // label does not find it, and one that prints the list shows the text and its tick.
            return {QStringLiteral("label %1 of %2 is wrong").arg(labels[i]).arg(ticks[i])};
        }
        shown.append(labels[i]);
    }
    return shown;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for each row of a
// data-driven one. A slot ending in _data supplies the rows for the slot of the same name.
class ResultChartTest : public QObject {
    Q_OBJECT

private slots:
    // The locale is set before the chart exists, so that nothing the chart formats can follow the
    // settings of the machine running the test.
    void init() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_chart = std::make_unique<ResultChart>();
        showChart(*m_chart);
    }
    // Destroying the chart here keeps points, ranges and a pending replot from reaching the next
    // test.
    void cleanup() { m_chart.reset(); }

    // Alternates a short run with the default one, so leftovers of either would show. A run of n
    // steps gives n + 1 points: if they piled up, three rounds would leave 3 * (6 + 28) = 102
    // instead of 28.
    void defaultRunFillsEachSeriesOncePerResistor() {
        for (int run = 0; run < 3; ++run) {
            recalculate(*m_chart, {.steps = 5});
            recalculate(*m_chart);
        }
        const auto desired = pointsOf(*m_chart, ResultChart::kDesiredSeries);
        const auto standard = pointsOf(*m_chart, ResultChart::kStandardSeries);
        const auto error = pointsOf(*m_chart, ResultChart::kErrorSeries);
        QCOMPARE(desired.size(), 28);
        QCOMPARE(standard.size(), 28);
        QCOMPARE(error.size(), 28);
        for (int i = 0; i < 28; ++i) {
            QCOMPARE(desired[i].x(), double(i));
            QCOMPARE(standard[i].x(), double(i));
            QCOMPARE(error[i].x(), double(i));
        }
        QVERIFY(std::abs(desired.front().y() - 199.526) < 1e-3);
        QCOMPARE(standard.front().y(), 200.0);
        QCOMPARE(desired.back().y(), 20409.0);
        QCOMPARE(standard.back().y(), 20000.0);
        // Errors are in percent of the desired value: the last one is (20000 - 20409) / 20409 =
        // -2.0040 %.
        QVERIFY(std::abs(error.front().y() - 0.2374) < 1e-4);
        QVERIFY(std::abs(error.back().y() - -2.0040) < 1e-4);
    }

    // The dependence runs one way and concerns clearing only: appending to a source leaves the
    // error series as it is, while clearing either source empties it.
    void errorSeriesFollowsOnlyTheEmptyingOfItsSources() {
        m_chart->appendPoint(ResultChart::kErrorSeries, 0, 1);
        m_chart->appendPoint(ResultChart::kDesiredSeries, 0, 100);
        m_chart->appendPoint(ResultChart::kStandardSeries, 0, 110);
        QCOMPARE(pointsOf(*m_chart, ResultChart::kErrorSeries), QVector<QPointF>{QPointF(0, 1)});

        // The other direction: clearing the error series must leave its sources alone.
        m_chart->clearSeries(ResultChart::kErrorSeries);
        QCOMPARE(m_chart->series(ResultChart::kDesiredSeries)->dataCount(), 1);
        QCOMPARE(m_chart->series(ResultChart::kStandardSeries)->dataCount(), 1);

        for (int source : {ResultChart::kDesiredSeries, ResultChart::kStandardSeries}) {
            // The error series is empty at this point of each pass, so it gets a new point;
            // otherwise the second source would be tested against a series that was already empty.
            m_chart->appendPoint(ResultChart::kErrorSeries, 1, 2);
            m_chart->clearSeries(source);
            QCOMPARE(m_chart->series(source)->dataCount(), 0);
            QCOMPARE(m_chart->series(ResultChart::kErrorSeries)->dataCount(), 0);
        }
    }

    void pointsStaySortedByXWithEqualXInArrivalOrder() {
        const QVector<QPointF> arriving = {{2, 10}, {1, 20}, {2, 30}, {1, 40}, {0, 50}, {5, 60}};
        QVector<int> indexes;
        for (const QPointF& p : arriving) {
            indexes.append(m_chart->appendPoint(ResultChart::kStandardSeries, p.x(), p.y()));
        }
        // Each index is the place at the moment of insertion, and later points can shift it: (2,
        // 10) goes in at 0 but ends at 3, after (0, 50), (1, 20) and (1, 40) have gone in before
        // it.
        QCOMPARE(indexes, (QVector<int>{0, 0, 2, 1, 0, 5}));
        const QVector<QPointF> expected = {{0, 50}, {1, 20}, {1, 40}, {2, 10}, {2, 30}, {5, 60}};
        QCOMPARE(pointsOf(*m_chart, ResultChart::kStandardSeries), expected);
    }

    void aRecalculationIsPaintedOnceAfterwards() {
        // The spy is attached after init() has shown the chart and counts finished replots. None
        // may happen while the run is being fed, and the whole run must end in a single one.
        QSignalSpy painted(m_chart.get(), &QCustomPlot::afterReplot);
        recalculate(*m_chart);
        QVERIFY(m_chart->isReplotPending());
        QCOMPARE(painted.count(), 0);
        QVERIFY(settle(*m_chart));
        QCOMPARE(painted.count(), 1);
    }

    void defaultRunAxes() {
        recalculate(*m_chart);
        QVERIFY(settle(*m_chart));
        const auto error = pointsOf(*m_chart, ResultChart::kErrorSeries);

        // right axis: exactly the errors, labels at a step of the 0.5, 1, 2, 5 sequence
        const QCPAxis* right = m_chart->yAxis2;
        // The right axis gets no marker room, unlike the left one: its ends are the smallest and
        // the largest error themselves.
        QCOMPARE(right->range().lower, valueSpan(error).lower);
        QCOMPARE(right->range().upper, valueSpan(error).upper);
        QVERIFY(std::abs(right->range().lower - -4.31) < 0.01);
        QVERIFY(std::abs(right->range().upper - 4.49) < 0.01);
        const QStringList errorLabels = labelsOf(right, "#0.##%");
        // Both labels together pin the step to 0.5 or 1: over -4.31..4.49 a step of 2 would give
        // -4, -2, 0, 2, 4 and lose -3%.
        QVERIFY2(errorLabels.contains("4%") && errorLabels.contains("-3%"),
                 qPrintable(errorLabels.join(' ')));

        // left axis: logarithmic over 51..20409 with room for the markers at both ends
        const QCPAxis* left = m_chart->yAxis;
        const QRect area = m_chart->axisRect()->rect();
        QCOMPARE(left->scaleType(), QCPAxis::stLogarithmic);
        // Pixels count downwards, so the smallest value sits 4 pixels above the bottom row and the
        // largest 4 pixels below the upper end.
        QVERIFY(std::abs(left->coordToPixel(51) - (area.bottom() - 4)) < 0.5);
        QVERIFY(std::abs(left->coordToPixel(20409) - (area.bottom() - area.height() + 4)) < 0.5);
        const QStringList resistorLabels = labelsOf(left, "0.###");
        QVERIFY2(resistorLabels.contains("20000"), qPrintable(resistorLabels.join(' ')));
        // Although the scale is logarithmic and starts near 51, there is no tick at 100: each one
        // is a multiple of 1000.
        for (double tick : left->tickVector()) {
            QVERIFY2(std::fmod(tick, 1000) == 0, qPrintable(QString::number(tick)));
        }

        // horizontal axes: 0..27 with marker room, integer labels
        QVERIFY(std::abs(m_chart->xAxis->coordToPixel(0) - (area.left() + 4)) < 0.5);
        QVERIFY(std::abs(m_chart->xAxis->coordToPixel(27) - (area.left() + area.width() - 4)) <
                0.5);
        // The two horizontal axes differ in room. The numbers equal half the marker size plus one
        // pixel: 4 / 2 + 1 = 3 for the circles on xAxis2, 6 / 2 + 1 = 4 for the crosses on xAxis.
        QVERIFY(std::abs(m_chart->xAxis2->coordToPixel(0) - (area.left() + 3)) < 0.5);
        QVERIFY(labelsOf(m_chart->xAxis, "#,##0").contains("0"));
        QVERIFY(!labelsOf(m_chart->xAxis2, "#,##0.###").isEmpty());
    }

    // Each row gives the right axis less height than the one before, while the errors stay the
    // same, so the fit is tested under growing pressure.
    void labelStepWidensOnlyAsFarAsTheLabelsNeed_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("large") << QSize(900, 700);
        QTest::newRow("default test size") << QSize(640, 480);
        QTest::newRow("small") << QSize(400, 220);
        QTest::newRow("tiny") << QSize(300, 140);
    }

    // The right axis's labels fit with their 10-pixel separation at the chosen step of
    // 0.5, 1, 2, 5, 10, ..., and would not at the step before it.
    void labelStepWidensOnlyAsFarAsTheLabelsNeed() {
        QFETCH(QSize, size);
        m_chart->resize(size);
        recalculate(*m_chart);
        QVERIFY(settle(*m_chart));
        const QCPAxis* right = m_chart->yAxis2;
        auto* ticker = dynamic_cast<stepatt::StepTicker*>(right->ticker().data());
        QVERIFY(ticker);
        const double length = m_chart->axisRect()->height();
        const double perLabel = QFontMetricsF(right->tickLabelFont()).height() + 10;
        // Counts the multiples of step within the range. For -4.31..4.49 and step 2 that is
        // floor(2.245) - ceil(-2.155) + 1 = 2 + 2 + 1 = 5. The 1e-9 keeps a multiple lying on an
        // end of the range from being lost to rounding.
        const auto labelCount = [&](double step) {
            return std::floor(right->range().upper / step + 1e-9) -
                   std::ceil(right->range().lower / step - 1e-9) + 1;
        };
        QVector<double> sequence = {0.5};
        // Rebuilds the sequence up to the ticker's step. The factor 0.999 stops a rounding
        // difference from adding one step too many.
        while (sequence.back() < ticker->step() * 0.999) {
            sequence.append(stepatt::StepTicker::nextStep(sequence.back()));
        }
        // Fails for a step outside the sequence: with 3 the loop would run on to 5.
        QVERIFY(std::abs(sequence.back() - ticker->step()) < 1e-12);
        QVERIFY(labelCount(ticker->step()) * perLabel <= length);
        // At 0.5 there is no narrower step to compare with.
        if (sequence.size() > 1) {
            QVERIFY(labelCount(sequence[sequence.size() - 2]) * perLabel > length);
        }
        QCOMPARE(right->tickVector().size(), int(labelCount(ticker->step())));
    }

    void negativeStepsLeaveEverySeriesEmptyButTheLegendWhole() {
        recalculate(*m_chart);
        // The full run before this one gives the series points to lose. Negative steps must then
        // empty them, even with a dB text that is no number.
        recalculate(*m_chart, {.steps = -3, .dbText = "not a number"});
        QVERIFY(settle(*m_chart));
        for (int series = 0; series < ResultChart::kSeriesCount; ++series) {
            QCOMPARE(m_chart->series(series)->dataCount(), 0);
        }
        const QCPLegend* legend = m_chart->legend;
        QVERIFY(legend->visible());
        QCOMPARE(legend->itemCount(), 3);
        const QStringList rows = {"Desire", "Real", "Error"};
        for (int row = 0; row < 3; ++row) {
            auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(row));
            QVERIFY(item);
            QCOMPARE(item->plottable()->name(), rows[row]);
        }
        // With no data left to derive them from, the ranges must still be usable: validRange
        // rejects, among others, a range without width.
        for (const QCPAxis* axis : m_chart->axisRect()->axes()) {
            QVERIFY(axis->visible());
            QVERIFY(QCPRange::validRange(axis->range()));
        }
    }

    // A single point spans no width on either axis, so the chart has to widen the ranges evenly
    // around it for the point to land in the middle.
    void zeroStepsPutTheSinglePointsAtTheCentre() {
        recalculate(*m_chart, {.steps = 0});
        QVERIFY(settle(*m_chart));
        for (int series = 0; series < ResultChart::kSeriesCount; ++series) {
            const auto points = pointsOf(*m_chart, series);
            QCOMPARE(points.size(), 1);
            QCOMPARE(points.front().x(), 0.0);
            // The axes are taken from the graph because the series do not share them all.
            const QCPGraph* graph = m_chart->series(series);
            QVERIFY(std::abs(graph->keyAxis()->coordToPixel(0) - centreOf(graph->keyAxis())) < 0.5);
            QVERIFY(std::abs(graph->valueAxis()->coordToPixel(points.front().y()) -
                             centreOf(graph->valueAxis())) < 0.5);
        }
    }

    // A logarithmic axis has no place for negative values. The stored points stay negative, and
    // displayedValue gives the value that is drawn in their place, here at mid-height for each
    // point.
    void negativeTotalDrawsAtMidHeightWithAFlatErrorLine() {
        recalculate(*m_chart, {.total = -5, .steps = 5});
        QVERIFY(settle(*m_chart));
        for (int series : {ResultChart::kDesiredSeries, ResultChart::kStandardSeries}) {
            const ResultGraph* graph = m_chart->resultSeries(series);
            const auto points = pointsOf(*m_chart, series);
            QCOMPARE(points.size(), 6);
            for (const QPointF& p : points) {
                QVERIFY(p.y() < 0);
                const double drawnAt = m_chart->yAxis->coordToPixel(graph->displayedValue(p.y()));
                QVERIFY(std::abs(drawnAt - centreOf(m_chart->yAxis)) < 0.5);
            }
        }
        // The error axis is not logarithmic in its treatment here: the stored errors go to
        // coordToPixel directly, and all of them land on the same height.
        for (const QPointF& p : pointsOf(*m_chart, ResultChart::kErrorSeries)) {
            QVERIFY(std::abs(m_chart->yAxis2->coordToPixel(p.y()) - centreOf(m_chart->yAxis2)) <
                    0.5);
        }
    }

    // Mixes a negative desired value with a positive one of 100000. The stored -2000 is kept, but
    // it is drawn at 1 ohm, the lower end of the scale.
    void aNegativeResistorStartsTheScaleAtOneOhm() {
        recalculate(*m_chart, {.total = 98, .steps = 1, .dbText = "0.1"});
        QVERIFY(settle(*m_chart));
        const auto desired = pointsOf(*m_chart, ResultChart::kDesiredSeries);
        QCOMPARE(desired.size(), 2);
        QCOMPARE(desired.back().y(), -2000.0);
        QCOMPARE(m_chart->yAxis->range().lower, 1.0);
        // The upper end lies beyond 100000 because of the marker room checked at the end of this
        // test.
        QVERIFY(m_chart->yAxis->range().upper > 100000);
        const int bottom = m_chart->axisRect()->rect().bottom();
        for (int series : {ResultChart::kDesiredSeries, ResultChart::kStandardSeries}) {
            const double shown = m_chart->resultSeries(series)->displayedValue(-2000);
            QCOMPARE(shown, 1.0);
            // The lower end gets no marker room here: 1 ohm lies on the bottom row itself, where
            // the default run keeps 4 pixels.
            QVERIFY(std::abs(m_chart->yAxis->coordToPixel(shown) - bottom) < 0.5);
        }
        // the largest value keeps room for its marker
        const QRect area = m_chart->axisRect()->rect();
        QVERIFY(std::abs(m_chart->yAxis->coordToPixel(100000) -
                         (area.bottom() - area.height() + 4)) < 0.5);
    }

    // Pins the appearance that no run changes. The margins checked last depend on the chart's
    // size: at 640 x 480, 2 % is 12.8 and 9.6, rounded to 13 and 10.
    void theLookIsFixed() {
        const QCPGraph* desired = m_chart->series(ResultChart::kDesiredSeries);
        const QCPGraph* standard = m_chart->series(ResultChart::kStandardSeries);
        const QCPGraph* error = m_chart->series(ResultChart::kErrorSeries);
        QCOMPARE(desired->pen().color(), QColor(255, 0, 0));
        QCOMPARE(desired->scatterStyle().shape(), QCPScatterStyle::ssCircle);
        QCOMPARE(desired->scatterStyle().size(), 4.0);
        QCOMPARE(desired->scatterStyle().brush().color(), QColor(255, 0, 0));
        QCOMPARE(desired->scatterStyle().pen().color(), QColor(0, 0, 0));
        QCOMPARE(standard->pen().color(), QColor(0, 0, 0));
        QCOMPARE(standard->scatterStyle().shape(), QCPScatterStyle::ssPlus);
        QCOMPARE(standard->scatterStyle().size(), 6.0);
        QCOMPARE(error->pen().color(), QColor(0, 255, 0));
        QVERIFY(error->scatterStyle().isNone());

        // Both resistor series share the left axis, so their heights can be compared directly; the
        // error has the right axis to itself.
        QCOMPARE(desired->keyAxis(), m_chart->xAxis2);
        QCOMPARE(desired->valueAxis(), m_chart->yAxis);
        QCOMPARE(standard->keyAxis(), m_chart->xAxis);
        QCOMPARE(standard->valueAxis(), m_chart->yAxis);
        QCOMPARE(error->keyAxis(), m_chart->xAxis2);
        QCOMPARE(error->valueAxis(), m_chart->yAxis2);

        // series above the frame, ticks and grid, in list order
        QVERIFY(desired->layer()->index() > m_chart->layer("axes")->index());
        // A layer paints its children in list order, so the last one, the error line, ends up on
        // top. The list holds non-const pointers, hence the cast in the search.
        const QList<QCPLayerable*> onTop = desired->layer()->children();
        QCOMPARE(onTop.indexOf(const_cast<QCPGraph*>(error)), onTop.size() - 1);

        QCOMPARE(m_chart->yAxis->label(), QString("Resistor"));
        QCOMPARE(m_chart->yAxis2->label(), QString("Error"));
        QCOMPARE(m_chart->xAxis->label(), QString("Step"));
        QCOMPARE(m_chart->xAxis2->label(), QString());
        QCOMPARE(m_chart->yAxis->tickLengthIn(), 4);
        QCOMPARE(m_chart->yAxis->grid()->pen().style(), Qt::DotLine);

        // the legend sits outside the plot area, to its right
        QVERIFY(m_chart->legend->outerRect().left() > m_chart->axisRect()->outerRect().right());
        QCOMPARE(m_chart->legend->brush().color(), QColor(255, 255, 255));
        QCOMPARE(m_chart->legend->borderPen().color(), QColor(0, 0, 0));

        // 2 % margins
        QCOMPARE(m_chart->plotLayout()->margins(), QMargins(13, 10, 13, 10));
    }

private:
    // Set only between init() and cleanup(), and owned here; pointers to axes, graphs or the
    // legend must not outlive the test that took them.
    std::unique_ptr<ResultChart> m_chart;
};

STEPATT_QTEST_MAIN(ResultChartTest)
#include "result_chart_test.moc"
