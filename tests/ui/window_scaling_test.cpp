// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/offscreen_main.h"
#include "tests/ui/window_test_support.h"
#include "ui/splitter_bar.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <optional>

using namespace stepatt;

// The window on a 144-dpi screen without the toolkit's own scaling: the form font's text
// height comes out above 13 pixels, and the whole layout scales by the ratio.
class WindowScalingTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_window.reset(); }

    void everythingScalesByTheTextHeight_data();
    void everythingScalesByTheTextHeight();
    void fontsAndLimitsScaleToo();

private:
    TForm1& form() { return *m_window->form; }
    // Built in init and destroyed in cleanup, so each row has its own window.
    std::optional<test::ShownWindow> m_window;
};

void WindowScalingTest::init() {
    m_window.emplace();
    QVERIFY(m_window->isActive());
    const int textHeight = QFontMetrics(form().font()).height();
    // Proves that the settings made in main took effect. At 13 pixels the scale would be 1 and the
    // tests would show nothing about scaling.
    QVERIFY(textHeight > 13);
    QCOMPARE(form().metrics().scale(), textHeight / 13.0);
}

void WindowScalingTest::everythingScalesByTheTextHeight_data() {
    QTest::addColumn<QString>("component");
    QTest::addColumn<QRect>("designed");
    QTest::newRow("Form1") << "Form1" << QRect(0, 0, 409, 546);
    QTest::newRow("Panel1") << "Panel1" << QRect(0, 0, 409, 73);
    QTest::newRow("Memo1") << "Memo1" << QRect(0, 73, 409, 223);
    QTest::newRow("SpinEdit2") << "SpinEdit2" << QRect(148, 8, 49, 22);
    QTest::newRow("ScrollBar1") << "ScrollBar1" << QRect(16, 44, 101, 21);
    QTest::newRow("SpeedButton1") << "SpeedButton1" << QRect(304, 12, 69, 25);
}

void WindowScalingTest::everythingScalesByTheTextHeight() {
    QFETCH(QString, component);
    QFETCH(QRect, designed);
    const FormMetrics& metrics = form().metrics();
    QWidget* widget = component == "Form1" ? &form() : form().findChild<QWidget*>(component);
    QVERIFY(widget);
    const QRect expected = metrics.px(designed);
    // The form is a window of its own whose geometry includes its place on the screen, so only its
    // size is compared.
    QCOMPARE(widget == &form() ? QRect(QPoint(0, 0), form().size()) : widget->geometry(), expected);
}

void WindowScalingTest::fontsAndLimitsScaleToo() {
    const FormMetrics& metrics = form().metrics();
    QCOMPARE(form().Memo1->font().pixelSize(), metrics.px(11));
    QCOMPARE(form().StatusBar1->height(), metrics.px(18));
    // Each band is converted to pixels by itself before adding, as rounding the sum of 318 once
    // could differ by a pixel or more.
    const int stacked = metrics.px(73) + metrics.px(223) + metrics.px(4) + metrics.px(18);
    // The memo's own height is part of `stacked` and is added back, since the splitter may hand it
    // out again. At scale 1 this gives 546 - 50 - 318 + 223 = 401.
    QCOMPARE(form().Splitter1->maximumControlHeight(),
             form().height() - metrics.px(50) - stacked + metrics.px(223));
}

int main(int argc, char** argv) {
    // Qt reads both variables while the application object is created, so they must be set before
    // runOffscreen; this is why the test has its own main.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "144");
    return stepatt::test::runOffscreen<WindowScalingTest>(argc, argv);
}

#include "window_scaling_test.moc"
