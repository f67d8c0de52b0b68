// SPDX-License-Identifier: GPL-3.0-or-later
// The chart panel's docking inside the program's own window.
#include "tests/docking/docking_gestures.h"
#include "tests/support/offscreen_main.h"
#include "ui/Unit1.h"
#include "ui/chart/result_chart.h"
#include "ui/docking/dock_caption_bar.h"
#include "ui/docking/dockable_panel.h"
#include "ui/docking/floating_dock_window.h"
#include "ui/spin_edit.h"
#include "ui/splitter_bar.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QToolButton>
#include <memory>
#include <qcustomplot.h>

using stepatt::DockablePanel;
using State = stepatt::DockablePanel::State;

using namespace stepatt::test;

// Drives the chart panel through docked, floating and hidden with simulated mouse input and checks
// where it ends up in the form. Each test gets a fresh TForm1: init() shows it and waits until it
// is exposed, cleanup() destroys it. The helpers reach the panel through m_form, so they need
// init() to have run, and those that use floatingWindow() also need the panel to be floating.
// Results that may settle in the event loop are awaited with the QTRY macros; the rest are checked
// at once.
class FormDockingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { silencePlatformGaps(); }
    void init();
    void cleanup() { m_form.reset(); }

    void panelLeavesAndReturnsToTheAreaBelowTheSplitter();
    void hiddenChartIsStillFedByTheRecalculation();
    void showChartDocksTheClosedChartBack();

private:
    DockablePanel* panel() const { return m_form->Panel2; }
    // With the frame's top right corner at (559, 30) the release lands at (709, 230), 150 pixels
    // beyond the right edge, so the drop can't hit the form.
    QPoint outsideForm() const { return m_form->frameGeometry().topRight() + QPoint(150, 200); }
    void floatOutside() { dragTo(panel(), kFrameGrab, outsideForm()); }
    // Needs a floating panel, since the caption pressed here belongs to its window. The release
    // point is the middle of the form's frame.
    void dockByCaption() {
        dragTo(panel()->floatingWindow()->captionBar(), kCaptionGrab,
               m_form->frameGeometry().center());
    }

    // The memo's context menu entry "Show chart", where it offers one.
    QAction* showChartEntry() const;
    void closeFloatingWindow() {
        QTest::mouseClick(panel()->floatingWindow()->captionBar()->closeBox(), Qt::LeftButton);
    }

    std::unique_ptr<stepatt::TForm1> m_form;
};

QAction* FormDockingTest::showChartEntry() const {
    // Built anew on each call, so the search sees the entries offered at that moment; the
    // unique_ptr deletes the menu on return.
    const std::unique_ptr<QMenu> menu(m_form->Memo1->createContextMenu(QPoint(5, 5)));
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Show chart")) {
            return action; // the memo's own, outliving the menu
        }
    }
    return nullptr;
}

void FormDockingTest::init() {
    m_form = std::make_unique<stepatt::TForm1>();
    m_form->move(60, 30);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void FormDockingTest::panelLeavesAndReturnsToTheAreaBelowTheSplitter() {
    QCOMPARE(panel()->geometry(), m_form->clientArea()->rect());
    // Taken before the panel leaves, and in global coordinates, because geometry() is relative to
    // a parent that changes when the panel floats.
    const QRect placed(panel()->mapToGlobal(QPoint(0, 0)), panel()->size());

    QTest::mouseClick(panel(), Qt::LeftButton, {}, kFrameGrab);
    QCOMPARE(panel()->state(), State::Docked);
    // The second click at the same spot is what floats the panel; the check before it shows that
    // one click leaves it docked.
    QTest::mouseClick(panel(), Qt::LeftButton, {}, kFrameGrab);
    QCOMPARE(panel()->state(), State::Floating);
    QCOMPARE(panel()->floatingWindow()->frameGeometry().topLeft(), placed.topLeft());
    QCOMPARE(panel()->size(), placed.size());
    QVERIFY(!m_form->isAncestorOf(panel()));

    // Held before docking starts: a QPointer turns null when its window is deleted, which the QTRY
    // below gives the event loop time to do.
    QPointer<stepatt::FloatingDockWindow> floating = panel()->floatingWindow();
    dockByCaption();
    QCOMPARE(panel()->state(), State::Docked);
    QTRY_VERIFY(floating.isNull());
    QCOMPARE(panel()->parentWidget(), m_form->clientArea());
    QTRY_COMPARE(panel()->geometry(), m_form->clientArea()->rect());
}

void FormDockingTest::hiddenChartIsStillFedByTheRecalculation() {
    floatOutside();
    QTest::mouseClick(panel()->floatingWindow()->captionBar()->closeBox(), Qt::LeftButton);
    QCOMPARE(panel()->state(), State::Hidden);
    QVERIFY(!m_form->Chart1->isVisible());

    // None of the checks below waits for events, so the recalculation has to finish within
    // setText().
    m_form->SpinEdit2->setText(QStringLiteral("12"));

    // Twelve steps: thirteen resistors, in the memo and in each series.
    QCOMPARE(m_form->Series1->dataCount(), 13);
    QCOMPARE(m_form->Series2->dataCount(), 13);
    QCOMPARE(m_form->Series3->dataCount(), 13);
    QCOMPARE(m_form->Memo1->document()->blockCount(), 13 + 3);
    QCOMPARE(panel()->state(), State::Hidden);
}

// Closing the floating window hides the chart as before; the memo's context menu then offers
// "Show chart", which docks it back below the splitter, and offers it only then.
void FormDockingTest::showChartDocksTheClosedChartBack() {
    QVERIFY(!showChartEntry());
    floatOutside();
    QVERIFY(!showChartEntry());
    QPointer<stepatt::FloatingDockWindow> floating = panel()->floatingWindow();
    closeFloatingWindow();
    QCOMPARE(panel()->state(), State::Hidden);
    m_form->SpinEdit2->setText(QStringLiteral("12")); // fed while hidden

    QAction* showChart = showChartEntry();
    // Ends the test when the entry is missing, before trigger() would be called through a null
    // pointer.
    QVERIFY(showChart);
    showChart->trigger();
    QCOMPARE(panel()->state(), State::Docked);
    QCOMPARE(panel()->parentWidget(), m_form->clientArea());
    QTRY_VERIFY(floating.isNull());
    QTRY_COMPARE(panel()->geometry(), m_form->clientArea()->rect());
    QVERIFY(m_form->Chart1->isVisible());
    // Showing the chart may leave a replot queued; this runs the event loop until it is done.
    QTRY_VERIFY(!m_form->Chart1->isReplotPending());
    QCOMPARE(m_form->Series1->dataCount(), 13);
    QVERIFY(!showChartEntry());

    // And again: out, closed, back.
    QTest::mouseClick(panel(), Qt::LeftButton, {}, kFrameGrab);
    QCOMPARE(panel()->state(), State::Floating);
    closeFloatingWindow();
    QVERIFY(showChartEntry());
    showChartEntry()->trigger();
    QCOMPARE(panel()->state(), State::Docked);
    QTRY_COMPARE(panel()->geometry(), m_form->clientArea()->rect());
}

STEPATT_QTEST_MAIN(FormDockingTest)
#include "form_docking_test.moc"
