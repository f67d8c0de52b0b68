// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/docking/docking_gestures.h"
#include "tests/support/offscreen_main.h"
#include "tests/ui/window_test_support.h"
#include "ui/chart/result_chart.h"
#include "ui/docking/dock_caption_bar.h"
#include "ui/docking/dockable_panel.h"
#include "ui/docking/floating_dock_window.h"
#include "ui/splitter_bar.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolButton>
#include <optional>

using namespace stepatt;
using PanelState = DockablePanel::State;

// The window's layout at 96 dots per inch and what the splitter lets the user do with it.
class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::silencePlatformGaps(); }
    void init();
    // Qt Test runs init and cleanup around every data row, so each row starts with a newly built
    // window and no splitter position or floating panel carries over.
    void cleanup() { m_window.reset(); }

    void designedGeometry_data();
    void designedGeometry();
    void keepsItsMinimumWidth_data();
    void keepsItsMinimumWidth();
    void looks();
    void splitterLimitsTheMemo_data();
    void splitterLimitsTheMemo();
    void escapeEndsTheSizing();
    void shortWindowOpensAgain();

private:
    // Valid only between init and cleanup, while m_window holds a window.
    TForm1& form() { return *m_window->form; }
    // With `release` false the left button stays down, so the caller can look at the layout in
    // mid-drag and must end the drag itself.
    void dragSplitter(int by, bool release = true);
    void bringPanelInto(PanelState state);

    std::optional<test::ShownWindow> m_window;
};

void WindowLayoutTest::init() {
    m_window.emplace();
    QVERIFY(m_window->isActive());
    // The pixel numbers in the tests below are design values and match the real geometry only at
    // scale 1. At another scale this check fails first, instead of many geometry comparisons.
    QCOMPARE(form().metrics().scale(), 1.0); // the designed text height of 13 pixels
}

void WindowLayoutTest::designedGeometry_data() {
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("relativeTo");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("atLeastAsWide"); // labels grow with their captions
    // The component's name is also the name of the data row, so a component can have only one row
    // here.
    const auto row = [](const char* component, const char* relativeTo, QRect geometry,
                        bool atLeastAsWide = false) {
        QTest::newRow(component) << component << relativeTo << geometry << atLeastAsWide;
    };
    // The five bands of the window fill its height without a gap: 73 + 223 + 4 + 228 + 18 = 546. A
    // change to one height has to be balanced in another, and the tops below it move along.
    row("Form1", "Form1", {0, 0, 409, 546});
    row("Panel1", "Form1", {0, 0, 409, 73});
    row("Memo1", "Form1", {0, 73, 409, 223});
    row("Splitter1", "Form1", {0, 296, 409, 4});
    row("Panel2", "Form1", {0, 300, 409, 228});
    // Panel2 keeps a frame of 6 pixels around the chart: 409 - 12 = 397 wide and 228 - 12 = 216
    // high.
    row("Chart1", "Panel2", {6, 6, 397, 216});
    row("StatusBar1", "Form1", {0, 528, 409, 18});
    row("SpinEdit1", "Panel1", {44, 8, 49, 22});
    row("SpinEdit2", "Panel1", {148, 8, 49, 22});
    row("Edit1", "Panel1", {120, 44, 45, 21});
    row("ScrollBar1", "Panel1", {16, 44, 101, 21});
    row("RadioButtonE96", "Panel1", {236, 48, 69, 17});
    row("RadioButtonE24", "Panel1", {236, 28, 65, 17});
    row("SpeedButton1", "Panel1", {304, 12, 69, 25});
    row("Label1", "Panel1", {8, 12, 24, 13}, true);
    row("Label2", "Panel1", {100, 12, 32, 13}, true);
    row("Label3", "Panel1", {200, 12, 27, 13}, true);
    row("Label4", "Panel1", {168, 48, 44, 13}, true);
}

void WindowLayoutTest::designedGeometry() {
    QFETCH(QString, component);
    QFETCH(QString, relativeTo);
    QFETCH(QRect, geometry);
    QFETCH(bool, atLeastAsWide);
    // findChild searches only the descendants of the form, so the form itself has to be picked by
    // name.
    QWidget* widget = component == "Form1" ? &form() : form().findChild<QWidget*>(component);
    QWidget* reference = relativeTo == "Form1" ? &form() : form().findChild<QWidget*>(relativeTo);
    QVERIFY(widget && reference);
    // Positions are mapped into the reference widget, so the table can measure a child from any
    // ancestor, not just its direct parent. The form is its own reference and starts at (0, 0),
    // wherever it is on the screen.
    const QRect actual(widget == reference ? QPoint(0, 0) : widget->mapTo(reference, QPoint(0, 0)),
                       widget->size());
    if (atLeastAsWide) {
        QCOMPARE(actual.topLeft(), geometry.topLeft());
        QCOMPARE(actual.height(), geometry.height());
        // Together with the check below this allows 8 pixels of growth. Label1 is designed 24 wide
        // at x = 8, so its right edge must stay below 8 + 24 + 8 = 40, a width of 32 at most,
        // while SpinEdit1 starts at 44.
        QVERIFY2(actual.width() >= geometry.width(), qPrintable(QString::number(actual.width())));
        // The caption still ends before the next control of its row.
        QVERIFY(actual.right() < geometry.left() + geometry.width() + 8);
    } else {
        QCOMPARE(actual, geometry);
    }
}

void WindowLayoutTest::keepsItsMinimumWidth_data() {
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<bool>("heldAt400"); // outer width
    QTest::addColumn<int>("chartAreaHeight");
    QTest::newRow("narrower than 400") << QSize(200, 546) << true << 228;
    // The other bands take 73 + 223 + 4 + 18 = 318 pixels, so a height of 400 leaves 82 for the
    // chart area and 318 leaves exactly 0. Below that the area stays at 0 instead of going
    // negative.
    QTest::newRow("shorter") << QSize(409, 400) << false << 82;
    QTest::newRow("no room for the chart") << QSize(409, 318) << false << 0;
    QTest::newRow("shorter than memo and panel") << QSize(409, 250) << false << 0;
    QTest::newRow("shorter than the input panel") << QSize(409, 40) << false << 0;
}

void WindowLayoutTest::keepsItsMinimumWidth() {
    QFETCH(QSize, requested);
    QFETCH(bool, heldAt400);
    QFETCH(int, chartAreaHeight);
    form().resize(requested);
    // The wait is on the height because that is granted as requested in every row, while the width
    // may be held back by the minimum.
    QTRY_COMPARE(form().height(), requested.height());
    if (heldAt400) {
        // The minimum applies to the outer width, frame included, so the client width is not
        // compared with 400 here.
        QCOMPARE(form().frameGeometry().width(), 400);
    } else {
        QCOMPARE(form().width(), requested.width());
    }
    // Only the chart area gives way when the window gets shorter; shorter still, the inputs and
    // the memo keep their places and heights and the status bar stays at the bottom, in front.
    QCOMPARE(form().Panel1->geometry(), QRect(0, 0, form().width(), 73));
    QCOMPARE(form().Memo1->geometry(), QRect(0, 73, form().width(), 223));
    QCOMPARE(form().StatusBar1->geometry().bottom(), requested.height() - 1);
    QCOMPARE(form().StatusBar1->height(), 18);
    QCOMPARE(form().clientArea()->height(), chartAreaHeight);
    // For sibling widgets Qt keeps the list of children in stacking order, the last one in front.
    // At a height of 250 the memo reaches down to 296, and the status bar would be covered if it
    // came earlier in the list.
    const QObjectList stacking = form().children();
    QVERIFY(stacking.indexOf(form().StatusBar1) > stacking.indexOf(form().Memo1));
    QVERIFY(stacking.indexOf(form().StatusBar1) > stacking.indexOf(form().Panel1));
}

// The window asks nothing of its height, also after the splitter has made the memo taller; back
// at its size, the chart shows the run again.
void WindowLayoutTest::shortWindowOpensAgain() {
    QCOMPARE(form().minimumHeight(), 0);
    // 178 is the longest useful drag: the memo goes from 223 to its limit of 401, which leaves the
    // chart area 50 pixels.
    dragSplitter(178);
    QCOMPARE(form().Memo1->height(), 401);
    // The input panel and the memo alone now need 73 + 401 = 474 pixels, so nothing is left for
    // the chart panel, yet the memo must keep its height.
    form().resize(409, 200);
    QTRY_COMPARE(form().height(), 200);
    QCOMPARE(form().Memo1->height(), 401);
    QCOMPARE(form().Panel2->height(), 0);
    form().resize(409, 700);
    // 204 pixels: what the new height leaves beside the inputs, the taller memo, the splitter and
    // the status bar.
    QTRY_COMPARE(form().Panel2->height(), 700 - 73 - 401 - 4 - 18);
    // The plot is redrawn with a delay after a resize, so its axis rectangle is read only once no
    // replot is pending.
    QTRY_VERIFY(!form().Chart1->isReplotPending());
    QCOMPARE(form().Chart1->graph(0)->dataCount(), 28);
    QVERIFY(form().Chart1->axisRect()->height() > 50);
}

void WindowLayoutTest::looks() {
    QCOMPARE(form().windowTitle(), QStringLiteral("Form1"));
    // actualSize may return less than it is asked for, so equality shows that the icon really
    // offers 32 pixels.
    QCOMPARE(form().windowIcon().actualSize(QSize(32, 32)), QSize(32, 32));
    // Read as PNG outright, the icon shows what the file shows as an icon of its own.
    const QIcon iconFile(QStringLiteral(":/stepatt/program-icon-32.png"));
    QVERIFY(!iconFile.isNull());
    // QPixmap has no comparison of its own, so both pictures are compared as images.
    QCOMPARE(form().windowIcon().pixmap(QSize(32, 32)).toImage(),
             iconFile.pixmap(QSize(32, 32)).toImage());
    QCOMPARE(form().font().pixelSize(), 11);
    QCOMPARE(form().Memo1->font().pixelSize(), 11);
    // QFontInfo tells about the font really found on the system, whereas the widget's QFont only
    // tells what was asked for.
    QVERIFY(QFontInfo(form().Memo1->font()).fixedPitch());
    QCOMPARE(form().Memo1->palette().color(QPalette::Base), QColor(255, 254, 238));
    QCOMPARE(form().Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(form().Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(form().StatusBar1->isSizeGripEnabled());
    QVERIFY(form().StatusBar1->currentMessage().isEmpty());
    QVERIFY(form().SpeedButton1->autoRaise());
    QCOMPARE(form().SpeedButton1->iconSize(), QSize(16, 16));
    QVERIFY(form().SpeedButton1->toolTip().isEmpty()); // its hint is never shown
}

void WindowLayoutTest::dragSplitter(int by, bool release) {
    // The pointer is placed in the window's coordinates, as the bar itself moves while dragged.
    SplitterBar* bar = form().Splitter1;
    // The bar's geometry is in the form's coordinates, which stay put during the drag. The
    // pointer's path is reckoned in them and mapped to the bar anew for each event.
    const QPoint start = bar->geometry().center();
    const auto onBar = [&](QPoint inWindow) { return bar->mapFrom(&form(), inWindow); };
    QTest::mousePress(bar, Qt::LeftButton, {}, onBar(start));
    // In small moves, as a hand would, each one resizing at once.
    const int step = by < 0 ? -10 : 10;
    // The last move is cut short to land exactly on `by`: for -23 the pointer goes to -10, -20 and
    // then -23. With `by` at 0 there is a press but no move.
    for (int moved = 0; moved != by;) {
        moved = qAbs(by - moved) < qAbs(step) ? by : moved + step;
        QTest::mouseMove(bar, onBar(start + QPoint(0, moved)));
    }
    if (release) {
        QTest::mouseRelease(bar, Qt::LeftButton, {}, onBar(start + QPoint(0, by)));
    }
}

// The chart panel as the user leaves it: placed, floating outside the window, docked back by
// its caption, or its floating window closed.
void WindowLayoutTest::bringPanelInto(PanelState state) {
    DockablePanel* panel = form().Panel2;
    // Every other state begins with a drag to a point 150 pixels right of the window, which takes
    // the panel out of it. Docked and Hidden then start from the floating window this creates.
    if (state != PanelState::Placed) {
        test::dragTo(panel, test::kFrameGrab, form().frameGeometry().topRight() + QPoint(150, 200));
    }
    if (state == PanelState::Docked) {
        test::dragTo(panel->floatingWindow()->captionBar(), test::kCaptionGrab,
                     form().frameGeometry().center());
    }
    if (state == PanelState::Hidden) {
        panel->floatingWindow()->close();
    }
    // Confirms the starting state, so a gesture that went wrong is not mistaken for a fault of the
    // splitter.
    QCOMPARE(panel->state(), state);
}

// The one splitter test: its limits and its live resizing, wherever the chart panel is.
void WindowLayoutTest::splitterLimitsTheMemo_data() {
    QTest::addColumn<PanelState>("state");
    QTest::addColumn<int>("by");
    QTest::addColumn<int>("memoHeight");
    const std::pair<PanelState, const char*> states[] = {{PanelState::Placed, "placed"},
                                                         {PanelState::Floating, "floating"},
                                                         {PanelState::Docked, "docked"},
                                                         {PanelState::Hidden, "hidden"}};
    // Each state gets the same five drags from the memo's designed height of 223: 223 + 40 = 263,
    // 223 + 178 = 401 and 223 - 23 = 200 are reached exactly, while the drags of 400 either way
    // stop at 401 and 50.
    for (const auto& [state, where] : states) {
        QTest::addRow("panel %s, down a little", where) << state << 40 << 263;
        QTest::addRow("panel %s, down to the limit", where) << state << 178 << 401;
        QTest::addRow("panel %s, down past the limit", where) << state << 400 << 401;
        QTest::addRow("panel %s, up a little", where) << state << -23 << 200;
        QTest::addRow("panel %s, up past 50", where) << state << -400 << 50;
    }
}

void WindowLayoutTest::splitterLimitsTheMemo() {
    QFETCH(PanelState, state);
    QFETCH(int, by);
    QFETCH(int, memoHeight);
    bringPanelInto(state);
    // Measured before the drag, as the starting point for the change expected of the area at the
    // end.
    const int areaHeight = form().clientArea()->height();
    // The 145 pixels kept from the memo are the input panel's 73, the splitter's 4, the status
    // bar's 18 and 50 for the chart area. The limit is the same wherever the panel is.
    QCOMPARE(form().Splitter1->maximumControlHeight(), 546 - 145);
    dragSplitter(by, false);
    QCOMPARE(form().Memo1->height(), memoHeight); // live, before the release
    QCOMPARE(form().Splitter1->y(), 73 + memoHeight);
    // Without a position the release falls on the bar's centre, where the bar is now, so it must
    // not change the height again.
    QTest::mouseRelease(form().Splitter1, Qt::LeftButton);
    QCOMPARE(form().Memo1->height(), memoHeight);
    // The area loses just what the memo gains: the drag by 40 turns 228 into 188, and the drag up
    // to 50 turns it into 401.
    QTRY_COMPARE(form().clientArea()->height(), areaHeight - (memoHeight - 223));
    QCOMPARE(form().StatusBar1->geometry().bottom(), form().height() - 1);
    // Only a panel inside the window fills the chart area. A floating or hidden one does not
    // follow the splitter.
    if (state == PanelState::Placed || state == PanelState::Docked) {
        QCOMPARE(form().Panel2->height(), 546 - 73 - 4 - 18 - memoHeight);
        QTRY_COMPARE(form().Panel2->geometry(), form().clientArea()->rect());
    }
}

void WindowLayoutTest::escapeEndsTheSizing() {
    dragSplitter(30, false);
    QTest::keyClick(form().Splitter1, Qt::Key_Escape);
    // The bar is at y = 73 + 253 = 326 by now, so a pointer at 420 would make the memo clearly
    // taller if the sizing were still going on.
    const QPoint further = form().Splitter1->mapFrom(&form(), QPoint(5, 420));
    QTest::mouseMove(form().Splitter1, further);
    QTest::mouseRelease(form().Splitter1, Qt::LeftButton, {}, further);
    QCOMPARE(form().Memo1->height(), 253); // the height reached when Escape came
}

STEPATT_QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
