// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/docking/docking_gestures.h"
#include "tests/docking/docking_test_host.h"
#include "tests/support/offscreen_main.h"
#include "ui/docking/dock_caption_bar.h"
#include "ui/docking/dock_drag.h"
#include "ui/docking/dockable_panel.h"
#include "ui/docking/drag_outline.h"
#include "ui/docking/floating_dock_window.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>
#include <memory>
#include <qcustomplot.h>

using stepatt::DockablePanel;
using stepatt::FloatingDockWindow;
using State = stepatt::DockablePanel::State;

using namespace stepatt::test;

namespace {

// The widget's own area in screen coordinates, without any window frame around it. It compares the
// panel's place before and after it changes parent, where geometry() would be relative to two
// different widgets.
QRect globalRect(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Looks through the application's top-level windows, as the outline is a window of its own and no
// child of the panel. Hidden outlines are left out: an empty list means that none shows, not that
// none exists.
QList<stepatt::DragOutline*> visibleOutlines() {
    QList<stepatt::DragOutline*> outlines;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* outline = qobject_cast<stepatt::DragOutline*>(window);
            outline && outline->isVisible()) {
            outlines << outline;
        }
    }
    return outlines;
}

} // namespace

// Drives the panel through its states with real mouse and key events: Placed at the start, then
// Docked, Floating or Hidden. Each test gets a host of its own, so no state carries over from one
// to the next.
class DockablePanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void onlyTheFrameStartsADrag_data();
    void onlyTheFrameStartsADrag();
    void chartKeepsItsOwnGesturesAndCursor();
    void firstClickDocksSecondFloatsAtThePanelsPlace();
    void releaseDecidesBetweenDockingAndFloating_data();
    void releaseDecidesBetweenDockingAndFloating();
    void ctrlAndEscapeDuringADrag();
    void captionDragBackOverTheWindowDocks();
    void captionDragWithoutTargetMovesTheWindow();
    void resizedFloatingSizeIsKeptForTheNextUndock();
    void closingTheFloatingWindowHidesThePanelForGood();
    void splitterWorksInEveryState_data();
    void splitterWorksInEveryState();

private:
    // Valid between init() and cleanup(), while the host exists. The panel is asked for anew each
    // time, and is reached through the host even while it floats or is hidden.
    DockablePanel* panel() const { return m_host->panel(); }
    QPoint outsideHost() const;
    FloatingDockWindow* floatOutside();
    void dockByCaption();

    std::unique_ptr<stepatt::test::DockingTestHost> m_host;
};

void DockablePanelTest::initTestCase() {
    silencePlatformGaps();
}

void DockablePanelTest::init() {
    m_host = std::make_unique<stepatt::test::DockingTestHost>();
    m_host->show();
    // The gestures are aimed at screen positions, so the window has to be up before a test reads
    // its geometry.
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void DockablePanelTest::cleanup() {
    // Taken before the host goes, since panel() reaches through it. The pointer is null from the
    // start if the test left no floating window, and the check below then holds as well.
    QPointer<FloatingDockWindow> floating = panel()->floatingWindow();
    m_host.reset();
    // The floating window goes with the main window.
    QVERIFY(floating.isNull());
}

// 120 px right of the frame is well beyond the 10 px within which a release still docks, so a drag
// that ends here has no drop target.
QPoint DockablePanelTest::outsideHost() const {
    const QRect frame = m_host->frameGeometry();
    return QPoint(frame.right() + 120, frame.top() + 200);
}

// Brings the panel into the Floating state by a drag on its frame. The result is null if the drag
// did not end in a floating window.
FloatingDockWindow* DockablePanelTest::floatOutside() {
    dragTo(panel(), kFrameGrab, outsideHost());
    return panel()->floatingWindow();
}

// The way back from floatOutside(): drags the caption to the centre of the main window. The panel
// must be floating, or there is no caption to take hold of.
void DockablePanelTest::dockByCaption() {
    const QPoint over = m_host->frameGeometry().center();
    dragTo(panel()->floatingWindow()->captionBar(), kCaptionGrab, over);
}

// Each row sets one of the two offsets and leaves the other null. The rows on either side of the
// border fix the frame at six pixels: 0 to 5 from the left or top, 1 to 6 counted back from the
// right or bottom.
void DockablePanelTest::onlyTheFrameStartsADrag_data() {
    QTest::addColumn<QPoint>("fromTopLeft");
    QTest::addColumn<QPoint>("fromBottomRight");
    QTest::addColumn<bool>("onFrame");
    // (0, 0) would be taken by QTest as "the centre".
    QTest::newRow("outermost pixel of the left frame") << QPoint(0, 1) << QPoint() << true;
    QTest::newRow("innermost pixel of the left frame") << QPoint(5, 100) << QPoint() << true;
    QTest::newRow("first pixel inside the left frame") << QPoint(6, 100) << QPoint() << false;
    QTest::newRow("innermost pixel of the top frame") << QPoint(100, 5) << QPoint() << true;
    QTest::newRow("bottom-right corner") << QPoint() << QPoint(1, 1) << true;
    QTest::newRow("innermost pixel of the right frame") << QPoint() << QPoint(6, 100) << true;
    QTest::newRow("first pixel inside the bottom frame") << QPoint() << QPoint(100, 7) << false;
    QTest::newRow("middle") << QPoint(150, 100) << QPoint() << false;
}

void DockablePanelTest::onlyTheFrameStartsADrag() {
    QFETCH(QPoint, fromTopLeft);
    QFETCH(QPoint, fromBottomRight);
    QFETCH(bool, onFrame);
    const QSize size = panel()->size();
    // Offsets from the bottom right count from just past the last pixel: in a panel 300 wide, 1 is
    // x = 299, the last column, and 6 is x = 294, the innermost one of the frame.
    const QPoint pos = fromBottomRight.isNull()
                           ? fromTopLeft
                           : QPoint(size.width(), size.height()) - fromBottomRight;
    // The hit test and the press are checked apart, so that the two cannot disagree about where
    // the frame ends.
    QCOMPARE(panel()->isOnFrame(pos), onFrame);
    QTest::mousePress(panel(), Qt::LeftButton, {}, pos);
    QCOMPARE(panel()->isDragging(), onFrame);
    QTest::mouseRelease(panel(), Qt::LeftButton, {}, pos);
}

void DockablePanelTest::chartKeepsItsOwnGesturesAndCursor() {
    // A child without a cursor of its own shows its parent's, so the chart would take on the
    // panel's move cursor unless it has one set.
    QCOMPARE(panel()->cursor().shape(), Qt::DragMoveCursor);
    QCOMPARE(m_host->chart()->cursor().shape(), Qt::ArrowCursor);

    QSignalSpy endDock(panel(), &DockablePanel::endDock);
    QCustomPlot* chart = m_host->chart();
    const QCPRange before = chart->xAxis->range();
    const QPoint centre = chart->rect().center();
    QTest::mousePress(chart, Qt::LeftButton, {}, centre);
    QTest::mouseMove(chart, centre + QPoint(60, 0));
    QTest::mouseRelease(chart, Qt::LeftButton, {}, centre + QPoint(60, 0));

    // Dragging the chart's content to the right brings smaller values into view, so a lower bound
    // that has dropped shows that the chart, not the panel, took the drag.
    QVERIFY(chart->xAxis->range().lower < before.lower);
    QCOMPARE(panel()->state(), State::Placed);
    QCOMPARE(endDock.count(), 0);
}

// A click is a drag without movement. Released over the main window it docks a placed panel, and
// the same click on a docked one floats it.
void DockablePanelTest::firstClickDocksSecondFloatsAtThePanelsPlace() {
    QSignalSpy endDock(panel(), &DockablePanel::endDock);
    const QRect before = globalRect(panel());

    QTest::mouseClick(panel(), Qt::LeftButton, {}, kFrameGrab);
    QCOMPARE(panel()->state(), State::Docked);
    QCOMPARE(panel()->parentWidget(), m_host.get());
    QCOMPARE(globalRect(panel()), before);
    QVERIFY(!panel()->floatingWindow());
    QCOMPARE(endDock.count(), 1);

    QTest::mouseClick(panel(), Qt::LeftButton, {}, kFrameGrab);
    QCOMPARE(panel()->state(), State::Floating);
    FloatingDockWindow* floating = panel()->floatingWindow();
    QVERIFY(floating);
    QVERIFY(floating->isVisible());
    // The window's outer frame takes the panel's old corner, not its client area. The panel keeps
    // its size and fills the client area, so the window as a whole is larger than the panel was.
    QCOMPARE(floating->frameGeometry().topLeft(), before.topLeft());
    QCOMPARE(panel()->size(), before.size());
    QCOMPARE(floating->clientGeometry(), globalRect(panel()));
    QCOMPARE(endDock.count(), 2);

    // A stay-on-top tool window of the application's own, which does not keep the program
    // running once the main window is closed.
    QCOMPARE(floating->parentWidget(), nullptr);
    QVERIFY(floating->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(floating->windowType(), Qt::Tool);
    QVERIFY(!floating->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(!m_host->isAncestorOf(panel()));
}

// The rows at 10 and 11 px fix the last pixel beyond the edge that still docks. The others show
// what makes a release over the main window float the panel instead: Ctrl, another window in the
// way, or a panel that was docked already.
void DockablePanelTest::releaseDecidesBetweenDockingAndFloating_data() {
    QTest::addColumn<bool>("dockedFirst");
    QTest::addColumn<QPoint>("releaseFromFrameCentre"); // (0, 0): at the centre
    QTest::addColumn<int>("beyondEdge"); // > 0: that far right of the frame's right edge
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("coveredByOtherWindow");
    QTest::addColumn<State>("expected");

    QTest::newRow("placed, inside") << false << QPoint() << 0 << false << false << State::Docked;
    QTest::newRow("placed, 10 px beyond the right edge")
        << false << QPoint() << 10 << false << false << State::Docked;
    QTest::newRow("placed, 11 px beyond the right edge")
        << false << QPoint() << 11 << false << false << State::Floating;
    QTest::newRow("placed, far outside")
        << false << QPoint() << 150 << false << false << State::Floating;
    QTest::newRow("placed, inside with Ctrl")
        << false << QPoint() << 0 << true << false << State::Floating;
    QTest::newRow("placed, inside under another window of the program")
        << false << QPoint() << 0 << false << true << State::Floating;
    // The other window reaches 50 px up from the centre; a release 150 px up misses it and finds
    // the main window, so the cover counts only at the point of release.
    QTest::newRow("placed, inside beside another window of the program")
        << false << QPoint(0, -150) << 0 << false << true << State::Docked;
    QTest::newRow("docked, inside") << true << QPoint() << 0 << false << false << State::Floating;
}

void DockablePanelTest::releaseDecidesBetweenDockingAndFloating() {
    QFETCH(bool, dockedFirst);
    QFETCH(QPoint, releaseFromFrameCentre);
    QFETCH(int, beyondEdge);
    QFETCH(bool, ctrl);
    QFETCH(bool, coveredByOtherWindow);
    QFETCH(State, expected);

    if (dockedFirst) {
        QTest::mouseClick(panel(), Qt::LeftButton, {}, kFrameGrab);
    }
    const QRect frame = m_host->frameGeometry();
    QPoint release = frame.center() + releaseFromFrameCentre;
    if (beyondEdge > 0) {
        // Only x is replaced, so the release stays at the height of the frame's centre. right() is
        // the last column inside the frame, which makes a value of 10 the tenth pixel outside it.
        release.setX(frame.right() + beyondEdge);
    }
    std::unique_ptr<QWidget> other;
    if (coveredByOtherWindow) {
        // Has no parent, so it is a window apart from the host, and stays on top to lie above it.
        // It is held to the end of the test, as it must still be there at the release.
        other = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        other->setGeometry(QRect(frame.center() - QPoint(50, 50), QSize(100, 100)));
        other->show();
    }
    const QRect before = globalRect(panel());
    const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;

    QTest::mousePress(panel(), Qt::LeftButton, {}, kFrameGrab);
    moveHeld(panel(), release, modifiers);
    // The outline keeps the grabbed point under the pointer: a grab at (3, 50) released at (400,
    // 300) would put its corner at (397, 250).
    const QRect outline(release - kFrameGrab, before.size());
    QCOMPARE(visibleOutlines().size(), 1);
    QCOMPARE(visibleOutlines().front()->geometry(), outline);
    // What the outline announces during the drag must be what the release then does.
    QCOMPARE(visibleOutlines().front()->isOverDropTarget(), expected == State::Docked);
    QTest::mouseRelease(panel(), Qt::LeftButton, modifiers, panel()->mapFromGlobal(release));

    QCOMPARE(panel()->state(), expected);
    QVERIFY(visibleOutlines().isEmpty());
    if (expected == State::Docked) {
        // Docking puts the panel back where it was, however far the pointer had gone.
        QCOMPARE(globalRect(panel()), before);
        QVERIFY(!panel()->floatingWindow());
    } else {
        QCOMPARE(panel()->floatingWindow()->frameGeometry().topLeft(), outline.topLeft());
        QCOMPARE(panel()->floatingWindow()->clientGeometry().size(), outline.size());
        QCOMPARE(panel()->size(), outline.size());
    }
}

// Ctrl and Escape act at once on a drag that is held, without a further mouse move; the button
// stays down until the end of the test.
void DockablePanelTest::ctrlAndEscapeDuringADrag() {
    QSignalSpy endDock(panel(), &DockablePanel::endDock);
    const QPoint inside = m_host->frameGeometry().center();
    QTest::mousePress(panel(), Qt::LeftButton, {}, kFrameGrab);
    moveHeld(panel(), inside);
    QVERIFY(panel()->drag()->outline().isOverDropTarget());

    QTest::keyPress(panel(), Qt::Key_Control);
    QVERIFY(!panel()->drag()->outline().isOverDropTarget());
    QCOMPARE(panel()->drag()->outline().lineWidth(), stepatt::DragOutline::kFloatingLineWidth);
    QTest::keyRelease(panel(), Qt::Key_Control);
    QVERIFY(panel()->drag()->outline().isOverDropTarget());
    QCOMPARE(panel()->drag()->outline().lineWidth(), stepatt::DragOutline::kDockingLineWidth);

    QTest::keyClick(panel(), Qt::Key_Escape);
    QVERIFY(!panel()->isDragging());
    QVERIFY(visibleOutlines().isEmpty());
    // A cancelled drag reports its end as well, though the state does not change.
    QCOMPARE(endDock.count(), 1);
    // The release after a cancelled drag does nothing.
    QTest::mouseRelease(panel(), Qt::LeftButton, {}, panel()->mapFromGlobal(inside));
    QCOMPARE(panel()->state(), State::Placed);
    QCOMPARE(endDock.count(), 1);
}

void DockablePanelTest::captionDragBackOverTheWindowDocks() {
    // A guarded pointer, as the window is deleted once the panel has docked; a plain one would
    // dangle in the checks below.
    QPointer<FloatingDockWindow> floating = floatOutside();
    QVERIFY(floating);
    // Lying over the main window, the floating window that holds the panel does not hide it:
    // a press and release on its caption there docks the panel.
    floating->move(m_host->mapToGlobal(QPoint(60, 330)));
    QSignalSpy endDock(panel(), &DockablePanel::endDock);
    QTest::mouseClick(floating->captionBar(), Qt::LeftButton, {}, kCaptionGrab);

    QCOMPARE(panel()->state(), State::Docked);
    QCOMPARE(endDock.count(), 1);
    QCOMPARE(panel()->parentWidget(), m_host.get());
    QVERIFY(panel()->isVisible());
    // The deletion, the layout and the activation may need the event loop, so these checks wait
    // for them. Docked, the panel takes the whole area below the splitter instead of its floating
    // size.
    QTRY_VERIFY(floating.isNull());
    QTRY_COMPARE(panel()->geometry(), m_host->areaBelowSplitter());
    QTRY_VERIFY(m_host->isActiveWindow());
}

// The window starts outside the main window and is moved further right and down, so the release
// finds nothing to dock on. The same window has to move, with the panel in it, and no new one be
// made.
void DockablePanelTest::captionDragWithoutTargetMovesTheWindow() {
    QPointer<FloatingDockWindow> floating = floatOutside();
    const QRect windowBefore = floating->frameGeometry();
    const QRect panelBefore = globalRect(panel());
    const QPoint press = floating->captionBar()->mapToGlobal(kCaptionGrab);
    const QPoint shift(35, 45);

    dragTo(floating->captionBar(), kCaptionGrab, press + shift);

    QCOMPARE(panel()->state(), State::Floating);
    QCOMPARE(panel()->floatingWindow(), floating.data());
    QCOMPARE(floating->frameGeometry(), windowBefore.translated(shift));
    QCOMPARE(globalRect(panel()), panelBefore.translated(shift));
}

void DockablePanelTest::resizedFloatingSizeIsKeptForTheNextUndock() {
    FloatingDockWindow* floating = floatOutside();
    const QSize panelBefore = panel()->size();
    // Two pixels in from the window's bottom-right corner, where a press resizes it.
    const QPoint corner(floating->width() - 2, floating->height() - 2);
    const QPoint grow(30, 20);
    QTest::mousePress(floating, Qt::LeftButton, {}, corner);
    moveHeld(floating, floating->mapToGlobal(corner + grow));
    // Resizing at this corner leaves the top left in place, so the release point still holds in
    // the window's coordinates after it has grown.
    QTest::mouseRelease(floating, Qt::LeftButton, {}, corner + grow);
    // The window's frame keeps its width, so the panel gains the full 30 by 20 px.
    const QSize floatingSize = panelBefore + QSize(grow.x(), grow.y());
    QTRY_COMPARE(panel()->size(), floatingSize);

    dockByCaption();
    QCOMPARE(panel()->state(), State::Docked);
    QTRY_COMPARE(panel()->geometry(), m_host->areaBelowSplitter());
    // Docking has just given the panel another size, so the floating one has to be kept apart from
    // its geometry.
    QCOMPARE(panel()->undockedSize(), floatingSize);

    // The next undock takes the size the panel last had while floating.
    QTest::mousePress(panel(), Qt::LeftButton, {}, kFrameGrab);
    moveHeld(panel(), outsideHost());
    // The outline already shows the remembered size during the drag, not that of the docked panel,
    // and the window then takes it over.
    QCOMPARE(visibleOutlines().front()->size(), floatingSize);
    QTest::mouseRelease(panel(), Qt::LeftButton, {}, panel()->mapFromGlobal(outsideHost()));
    QCOMPARE(panel()->state(), State::Floating);
    QCOMPARE(panel()->size(), floatingSize);
}

void DockablePanelTest::closingTheFloatingWindowHidesThePanelForGood() {
    QPointer<FloatingDockWindow> floating = floatOutside();
    QSignalSpy endDock(panel(), &DockablePanel::endDock);
    QTest::mouseClick(floating->captionBar()->closeBox(), Qt::LeftButton);

    QCOMPARE(panel()->state(), State::Hidden);
    // Closing hides the window but does not delete it, and the panel does not return to the main
    // window. Nor is endDock emitted: the spy, set up after the panel floated, stays at 0.
    QVERIFY(floating);
    QVERIFY(!floating->isVisible());
    QVERIFY(!panel()->isVisible());
    QVERIFY(!m_host->isAncestorOf(panel()));
    QCOMPARE(endDock.count(), 0);

    // The chart lives on, hidden, and still takes new data.
    QCustomPlot* chart = m_host->chart();
    chart->graph(0)->setData({0.0, 1.0, 2.0}, {3.0, 4.0, 5.0});
    QCOMPARE(chart->graph(0)->dataCount(), 3);

    // Nothing brings it back: a press on its frame starts no drag.
    QTest::mouseClick(panel(), Qt::LeftButton, {}, kFrameGrab);
    QCOMPARE(panel()->state(), State::Hidden);
    QVERIFY(!panel()->isVisible());
    QCOMPARE(endDock.count(), 0);
}

// "Docked" is reached by way of floating here, so that the row also covers a panel which has left
// the main window and come back.
void DockablePanelTest::splitterWorksInEveryState_data() {
    QTest::addColumn<State>("state");
    QTest::newRow("placed") << State::Placed;
    QTest::newRow("floating") << State::Floating;
    QTest::newRow("docked after floating") << State::Docked;
    QTest::newRow("hidden") << State::Hidden;
}

void DockablePanelTest::splitterWorksInEveryState() {
    QFETCH(State, state);
    // Floating is the step on the way to each of the other states: docking needs the caption, and
    // hiding needs a floating window to close.
    if (state != State::Placed) {
        floatOutside();
    }
    if (state == State::Docked) {
        dockByCaption();
    }
    if (state == State::Hidden) {
        panel()->floatingWindow()->close();
    }
    QCOMPARE(panel()->state(), state);
    const bool inWindow = state == State::Placed || state == State::Docked;
    // Compared only where the panel is out of the main window; in the other two states its size
    // follows the area below the splitter.
    const QSize floatingSize = panel()->size();
    const int areaHeight = m_host->areaBelowSplitter().height();

    QFrame* splitter = m_host->splitter();
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(200, 2));
    // From y = 2 to y = 42 the splitter moves 40 px down: the memo above ends at 263 px, and the
    // area below gives up the same 40 px whether or not the panel is in it.
    QTest::mouseMove(splitter, QPoint(200, 42));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(200, 42));

    QTRY_COMPARE(m_host->memo()->height(), 263);
    QTRY_COMPARE(m_host->areaBelowSplitter().height(), areaHeight - 40);
    // bottom() is the last row inside the rectangle, hence the 1. The status bar must stay at the
    // window's lower edge while the parts above it change height.
    QCOMPARE(m_host->statusBar()->geometry().bottom(), m_host->height() - 1);
    if (inWindow) {
        QTRY_COMPARE(panel()->geometry(), m_host->areaBelowSplitter());
    } else {
        // Outside the main window, the splitter must leave the panel's size alone.
        QCOMPARE(panel()->size(), floatingSize);
    }
}

STEPATT_QTEST_MAIN(DockablePanelTest)
#include "dockable_panel_test.moc"
