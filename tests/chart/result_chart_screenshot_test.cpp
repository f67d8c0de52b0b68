// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/chart/chart_feed.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/pixel_checks.h"
#include "ui/chart/result_chart.h"

#include <QDir>
#include <QImage>

using stepatt::ResultChart;
using stepatt::test::countNearColour;
using stepatt::test::describeColour;
using stepatt::test::nearColour;

// Renders the default run offscreen and checks a few facts of the picture. Set
// STEPATT_SCREENSHOT_DIR to keep the picture as result_chart.png.
class ResultChartScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void defaultRunPicture() {
        ResultChart chart;
        stepatt::test::showChart(chart);
        stepatt::test::recalculate(chart);
        QVERIFY(stepatt::test::settle(chart));
        const QImage image = chart.grab().toImage();
        if (qEnvironmentVariableIsSet("STEPATT_SCREENSHOT_DIR"))
            image.save(QDir(qEnvironmentVariable("STEPATT_SCREENSHOT_DIR"))
                           .filePath(QStringLiteral("result_chart.png")));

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
        for (const QPointF& p : {QPointF(0, -3), QPointF(0.5, 0.4), QPointF(3, 100000)})
            chart.appendPoint(ResultChart::kStandardSeries, p.x(), p.y());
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
