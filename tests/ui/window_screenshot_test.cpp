// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the user first sees it, checked in its pixels: the memo's colour, the chart's
// gradient inside the panel's frame, and the error line drawn.
#include "tests/support/offscreen_main.h"
#include "tests/support/pixel_checks.h"
#include "tests/ui/window_test_support.h"
#include "ui/chart/result_chart.h"
#include "ui/dark_palette.h"
#include "ui/docking/dockable_panel.h"

#include <QApplication>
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
    void darkPalettePicture();
};

namespace {

QImage startUpImage() {
    ShownWindow window;
    [&] { QTRY_VERIFY(!window.form->Chart1->isReplotPending()); }();
    return window.form->grab().toImage();
}

QRect regionOf(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

} // namespace

// Set STEPATT_SCREENSHOT_DIR to keep the picture as window.png.
void WindowScreenshotTest::startUpPicture() {
    ShownWindow window;
    stepatt::TForm1& form = *window.form;
    QTRY_VERIFY(!form.Chart1->isReplotPending());
    const QImage image = form.grab().toImage();
    if (qEnvironmentVariableIsSet("STEPATT_SCREENSHOT_DIR")) {
        image.save(QDir(qEnvironmentVariable("STEPATT_SCREENSHOT_DIR"))
                       .filePath(QStringLiteral("window.png")));
    }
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

// Under a dark palette the controls follow the palette, while the memo keeps black text on
// its pale yellow and the chart its own colours: both are the same pixels as under the default
// palette. The printer glyph stays legible on the dark panel. Set STEPATT_SCREENSHOT_DIR to keep
// the picture as window_dark.png.
void WindowScreenshotTest::darkPalettePicture() {
    const QImage light = startUpImage();
    const QPalette original = QApplication::palette();
    QApplication::setPalette(stepatt::darkDesktopPalette());
    ShownWindow window;
    stepatt::TForm1& form = *window.form;
    QTRY_VERIFY(!form.Chart1->isReplotPending());
    const QImage dark = form.grab().toImage();
    QApplication::setPalette(original);
    if (qEnvironmentVariableIsSet("STEPATT_SCREENSHOT_DIR")) {
        dark.save(QDir(qEnvironmentVariable("STEPATT_SCREENSHOT_DIR"))
                      .filePath(QStringLiteral("window_dark.png")));
    }
    QCOMPARE(dark.size(), light.size());

    // the window itself is dark
    const QColor panel = dark.pixelColor(2, form.Panel1->height() / 2);
    QVERIFY2(nearColour(panel, QColor(53, 53, 53), 12), qPrintable(describeColour(panel)));

    // the report's text and the chart: the same pixels as under the default palette
    const QRect text = form.Memo1->viewport()->geometry().translated(form.Memo1->pos());
    QCOMPARE(dark.copy(text), light.copy(text));
    const QRect chart = regionOf(form.Chart1, &form);
    QCOMPARE(dark.copy(chart), light.copy(chart));
    QVERIFY(countNearColour(dark, text, Qt::black, 40) > 200); // dark text, and plenty of it

    // the printer glyph keeps its own colours: the white paper and the silver body carry its
    // shape on the dark button, the black outline a rim darker than the button
    const QRect glyph(regionOf(form.SpeedButton1, &form).center() - QPoint(7, 7), QSize(16, 16));
    QVERIFY(countNearColour(dark, glyph, Qt::white, 10) >= 20);
    QVERIFY(countNearColour(dark, glyph, QColor(192, 192, 192), 10) >= 20);
    QVERIFY(countNearColour(dark, glyph, Qt::black, 10) >= 20);
}

STEPATT_QTEST_MAIN(WindowScreenshotTest)
#include "window_screenshot_test.moc"
