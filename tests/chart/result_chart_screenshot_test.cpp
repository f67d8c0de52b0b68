// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/chart/chart_feed.h"
#include "tests/chart/marker_comparison.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/pixel_checks.h"
#include "ui/chart/result_chart.h"
#include "ui/chart/result_graph.h"

#include <QDir>
#include <QImage>

using stepatt::ResultChart;
using stepatt::test::countNearColour;
using stepatt::test::describeColour;
using stepatt::test::nearColour;

namespace {

constexpr int kMarkerSeries[] = {ResultChart::kDesiredSeries, ResultChart::kStandardSeries};

// A chart of `size`, shown, fed with one run and painted.
void showRun(ResultChart& chart, QSize size, stepatt::WindowInputs inputs) {
    chart.resize(size);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    stepatt::test::recalculate(chart, inputs);
    QVERIFY(stepatt::test::settle(chart));
}

QImage pictureOf(ResultChart& chart, double scale) {
    if (scale == 1) {
        return chart.grab().toImage();
    }
    return chart.toPixmap(chart.width(), chart.height(), scale).toImage();
}

// Where the markers' centres are drawn, in the picture's pixels (anti-aliased shapes sit half a
// pixel to the lower right of their coordinates).
QVector<QPointF> markerCentres(const ResultChart& chart, double scale) {
    QVector<QPointF> centres;
    for (int index : kMarkerSeries) {
        const stepatt::ResultGraph* graph = chart.resultSeries(index);
        for (const QCPGraphData& point : *graph->data()) {
            const double x = graph->keyAxis()->coordToPixel(point.key);
            const double y = graph->valueAxis()->coordToPixel(graph->displayedValue(point.value));
            centres << QPointF(x + 0.5, y + 0.5) * scale;
        }
    }
    return centres;
}

} // namespace

// Renders runs offscreen and checks facts of the pictures. Set STEPATT_SCREENSHOT_DIR to keep
// the default run's picture as result_chart.png.
class ResultChartScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    // The markers are stamped from pictures rendered once (MarkerStamps); drawn one by one as
    // shapes, as a stock QCPGraph draws them, the chart comes out the same within the tolerance
    // of tests/chart/marker_comparison.h, and identical away from the markers.
    void stampedMarkersMatchDrawnShapes_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("scale");
        QTest::newRow("default run") << 100 << 27 << QSize(640, 480) << 1.0;
        QTest::newRow("999 steps in the window's chart") << 100 << 999 << QSize(397, 216) << 1.0;
        QTest::newRow("no step: one marker each, at the centre")
            << 100 << 0 << QSize(397, 216) << 1.0;
        QTest::newRow("negative total: every marker at mid-height")
            << -100 << 27 << QSize(397, 216) << 1.0;
        QTest::newRow("default run at device pixel ratio 2") << 100 << 27 << QSize(397, 216) << 2.0;
    }

    void stampedMarkersMatchDrawnShapes() {
        QFETCH(int, total);
        QFETCH(int, steps);
        QFETCH(QSize, size);
        QFETCH(double, scale);
        ResultChart stamped;
        ResultChart drawn;
        for (int index : kMarkerSeries) {
            drawn.resultSeries(index)->setMarkerStamping(false);
        }
        const stepatt::WindowInputs inputs{total, steps, "2", &stepatt::kE24Series};
        showRun(stamped, size, inputs);
        showRun(drawn, size, inputs);
        QCOMPARE(stamped.axisRect()->rect(), drawn.axisRect()->rect());

        const stepatt::test::MarkerComparison comparison =
            stepatt::test::compareMarkers(pictureOf(stamped, scale), pictureOf(drawn, scale),
                                          markerCentres(stamped, scale), 5 * scale);
        QVERIFY2(comparison.withinTolerance(), qPrintable(comparison.describe()));
        QVERIFY(comparison.differingPixels > 0 || steps == 0); // stamped indeed
    }

    void defaultRunPicture() {
        ResultChart chart;
        stepatt::test::showChart(chart);
        stepatt::test::recalculate(chart);
        QVERIFY(stepatt::test::settle(chart));
        const QImage image = chart.grab().toImage();
        if (qEnvironmentVariableIsSet("STEPATT_SCREENSHOT_DIR")) {
            image.save(QDir(qEnvironmentVariable("STEPATT_SCREENSHOT_DIR"))
                           .filePath(QStringLiteral("result_chart.png")));
        }

        // the gradient: white along the top edge, red 0 green 128 blue 255 along the bottom
        const QColor top = image.pixelColor(image.width() / 2, 0);
        const QColor bottom = image.pixelColor(image.width() / 2, image.height() - 1);
        QVERIFY2(nearColour(top, Qt::white, 3), qPrintable(describeColour(top)));
        QVERIFY2(nearColour(bottom, QColor(0, 128, 255), 3), qPrintable(describeColour(bottom)));

        // the plot area is not filled: near its lower edge the gradient shows through
        const QRect area = chart.axisRect()->rect();
        const QRect lowStrip(area.left() + 2, area.bottom() - 2, area.width() - 4, 1);
        const double depth = double(lowStrip.top()) / (image.height() - 1);
        const QColor expected(int(std::lround(255 * (1 - depth))),
                              int(std::lround(255 - 127 * depth)), 255);
        QVERIFY(countNearColour(image, lowStrip, expected, 6) > lowStrip.width() / 2);

        // the 1-pixel black frame, the lime error line and the red markers
        QVERIFY(nearColour(image.pixelColor(area.left(), area.center().y()), Qt::black, 40));
        QVERIFY(countNearColour(image, area, QColor(0, 255, 0), 60) > area.width());
        QVERIFY(countNearColour(image, area, QColor(255, 0, 0), 60) > 28 * 4);

        // the white legend right of the plot area
        const QRect legend = chart.legend->outerRect();
        QVERIFY(legend.left() > area.right());
        QVERIFY(
            nearColour(image.pixelColor(legend.right() - 3, legend.center().y()), Qt::white, 3));
    }

    // A resistor below 1 ohm while the scale starts at 1 ohm lands below the plot area and is
    // drawn there, line and cross.
    void valuesBelowThePlotAreaAreNotClipped() {
        ResultChart chart;
        stepatt::test::showChart(chart);
        for (const QPointF& p : {QPointF(0, -3), QPointF(0.5, 0.4), QPointF(3, 100000)}) {
            chart.appendPoint(ResultChart::kStandardSeries, p.x(), p.y());
        }
        QVERIFY(stepatt::test::settle(chart));
        QCOMPARE(chart.yAxis->range().lower, 1.0);
        const QImage image = chart.grab().toImage();

        const QRect area = chart.axisRect()->rect();
        const int x = int(std::lround(chart.xAxis->coordToPixel(0.5)));
        const int y = int(std::lround(chart.yAxis->coordToPixel(0.4)));
        QVERIFY(y > area.bottom() + 15 && y < image.height() - 5);
        const QRect belowFrame(x - 3, area.bottom() + 8, 7, y - area.bottom() - 5);
        QVERIFY(countNearColour(image, belowFrame, Qt::black, 60) >= 6);
    }
};

STEPATT_QTEST_MAIN(ResultChartScreenshotTest)
#include "result_chart_screenshot_test.moc"
