// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the user first sees it, checked in its pixels: the memo's colour, the chart's
// gradient inside the panel's frame, and the error line drawn.
#include "tests/support/offscreen_main.h"
#include "tests/support/pixel_checks.h"
#include "tests/ui/window_test_support.h"
#include "ui/chart/result_chart.h"
#include "ui/docking/dockable_panel.h"

#include <QDir>
#include <QImage>
#include <QPlainTextEdit>

using stepatt::test::countNearColour;
using stepatt::test::describeColour;
using stepatt::test::nearColour;
using stepatt::test::ShownWindow;

class WindowScreenshotTest : public QObject {
    Q_OBJECT
private slots:
    void startUpPicture();
};

// Set STEPATT_SCREENSHOT_DIR to keep the picture as window.png.
void WindowScreenshotTest::startUpPicture() {
    ShownWindow window;
    stepatt::TForm1& form = *window.form;
    QTRY_VERIFY(!form.Chart1->isReplotPending());
    const QImage image = form.grab().toImage();
    if (qEnvironmentVariableIsSet("STEPATT_SCREENSHOT_DIR"))
        image.save(QDir(qEnvironmentVariable("STEPATT_SCREENSHOT_DIR"))
                       .filePath(QStringLiteral("window.png")));
    QCOMPARE(image.size(), QSize(409, 546));

    // the memo's pale yellow, right of the report's text
    const QRect memo = form.Memo1->viewport()->geometry().translated(form.Memo1->pos());
    const QColor memoColour = image.pixelColor(memo.right() - 5, memo.top() + 5);
    QVERIFY2(nearColour(memoColour, QColor(255, 254, 238), 0),
             qPrintable(describeColour(memoColour)));

    // the chart inside the panel's 6-pixel frame: white at its top, blue at its bottom
    const QRect chart(form.Chart1->mapTo(&form, QPoint(0, 0)), form.Chart1->size());
    const QRect panel(form.Panel2->mapTo(&form, QPoint(0, 0)), form.Panel2->size());
    QCOMPARE(chart, panel.adjusted(6, 6, -6, -6));
    const QColor top = image.pixelColor(chart.center().x(), chart.top());
    const QColor bottom = image.pixelColor(chart.center().x(), chart.bottom());
    QVERIFY2(nearColour(top, Qt::white, 3), qPrintable(describeColour(top)));
    QVERIFY2(nearColour(bottom, QColor(0, 128, 255), 3), qPrintable(describeColour(bottom)));

    // the lime error line, across the plot area
    QVERIFY(countNearColour(image, chart, QColor(0, 255, 0), 60) >
            form.Chart1->axisRect()->width());
}

STEPATT_QTEST_MAIN(WindowScreenshotTest)
#include "window_screenshot_test.moc"
