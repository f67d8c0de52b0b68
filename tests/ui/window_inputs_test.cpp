// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/decimal_mark.h"
#include "tests/support/offscreen_main.h"
#include "tests/ui/window_test_support.h"
#include "ui/chart/result_chart.h"
#include "ui/paged_scroll_bar.h"
#include "ui/series_radio_button.h"
#include "ui/spin_button.h"
#include "ui/spin_edit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <optional>

using namespace stepatt;
using stepatt::test::recalcArguments;

// The window's inputs as the user works them, and the recalculations each of them runs.
class WindowInputsTest : public QObject {
    Q_OBJECT

private slots:
    // Each data row gets a window of its own, so recalculation counts and focus start from the
    // same state.
    void init();
    void cleanup();

    void startsWithTheDefaultChain();
    void typingRecalculatesAtEveryChange_data();
    void typingRecalculatesAtEveryChange();
    void stepsAtABoundRunNothing_data();
    void stepsAtABoundRunNothing();
    void otherBoxIsCorrectedBeforeTheStep();
    void thumbDragsOnlyTo96AndArrowsReach100();
    void scrollKeysReachBothEnds_data();
    void scrollKeysReachBothEnds();
    void seriesButtonRecalculatesOnlyWhenChecked();
    void arrowKeysOnSeriesButtonsMoveAndCheck_data();
    void arrowKeysOnSeriesButtonsMoveAndCheck();
    void tabCyclesThroughTheInputs_data();
    void tabCyclesThroughTheInputs();

private:
    TForm1& form() { return *m_window->form; }
    // Finds a box by the object name in a data row; null if the form has no such box.
    SpinEdit* spinEdit(const QString& name) { return form().findChild<SpinEdit*>(name); }

    std::optional<test::ShownWindow> m_window;
};

void WindowInputsTest::init() {
    m_window.emplace();
    QVERIFY(m_window->isActive());
}

void WindowInputsTest::cleanup() {
    // Taken while the window still exists. Whatever is left here fails the test, so a test that
    // expects reports has to take them itself.
    const QStringList unexpected = m_window->takeReports();
    m_window.reset();
    // Compared after the reset, because a failing QCOMPARE returns at once and would otherwise
    // leave the window alive.
    QCOMPARE(unexpected, QStringList());
}

void WindowInputsTest::startsWithTheDefaultChain() {
    QCOMPARE(form().Edit1->text(), QStringLiteral("2"));
    // Building and showing the form calculates once, not once for each input that gets its initial
    // value.
    QCOMPARE(form().recalculationCount(), 1);
    QCOMPARE(form().SpinEdit1->text(), QStringLiteral("100"));
    QCOMPARE(form().SpinEdit2->text(), QStringLiteral("27"));
    QCOMPARE(form().ScrollBar1->position(), 20);
    QVERIFY(form().RadioButtonE24->isChecked());
    QVERIFY(!form().RadioButtonE96->isChecked());

    const QStringList lines = test::memoLines(form());
    // 27 steps give 28 result lines, followed by an empty line and the two summary lines: 28 + 3 =
    // 31.
    QCOMPARE(lines.size(), 31);
    // The first line is the lowest level, 27 steps * 2 dB = 54 dB down; the last result line, at
    // index 27, is 0 dB.
    QCOMPARE(lines.first(), QStringLiteral("    199.53;  E24:     200.00,   0.24%;   -54.0dB"));
    QCOMPARE(lines[27], QStringLiteral("  20409.00;  E24:   20000.00,  -2.00%;     0.0dB"));
    QCOMPARE(lines.mid(28), QStringList({"", "Max Error:   4.49%", "Fact Total:   99591.00"}));
    QCOMPARE(form().Series2->dataCount(), 28);

    QCOMPARE(QApplication::focusWidget(), form().Memo1);
    QVERIFY(form().Memo1->isReadOnly());
    QVERIFY(form().Edit1->isReadOnly());
}

void WindowInputsTest::typingRecalculatesAtEveryChange_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    // One entry for each recalculation in order, so the list checks both how many ran and what
    // each was given.
    QTest::addColumn<QList<int>>("values"); // Total or Steps, one per recalculation
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("afterLeaving");
    QTest::addColumn<QList<int>>("leavingValues");

    // All text is selected on entry, so "1" replaces "27" and "2" is appended: the runs see 1,
    // then 12.
    QTest::newRow("12 steps over all") << "SpinEdit2"
                                       << "12" << QList<int>{1, 12} << "12"
                                       << "12" << QList<int>{};
    // Backspace deletes the selected text. The empty box counts as the minimum, 5, and leaving it
    // changes nothing, so nothing runs then.
    QTest::newRow("cleared") << "SpinEdit2"
                             << "\b" << QList<int>{5} << ""
                             << "" << QList<int>{};
    // "-" alone does not convert and counts as 5, then "-5" is passed on as -5. Leaving corrects
    // it to 5, which runs once more.
    QTest::newRow("minus 5 steps") << "SpinEdit2"
                                   << "-5" << QList<int>{5, -5} << "-5"
                                   << "5" << QList<int>{5};
    QTest::newRow("total 0") << "SpinEdit1"
                             << "0" << QList<int>{0} << "0"
                             << "1" << QList<int>{1};
    // The refused key does not even replace the selected text, so "100" stays and nothing runs.
    QTest::newRow("letter") << "SpinEdit1"
                            << "k" << QList<int>{} << "100"
                            << "100" << QList<int>{};
    // The first 1 is the minimum for the emptied box, the second the typed "1". The fifth digit
    // exceeds the length limit, so no run has 12345.
    QTest::newRow("fifth character") << "SpinEdit1"
                                     << "\b12345" << QList<int>{1, 1, 12, 123, 1234} << "1234"
                                     << "1234" << QList<int>{};
}

void WindowInputsTest::typingRecalculatesAtEveryChange() {
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QList<int>, values);
    QFETCH(QString, typed);
    QFETCH(QString, afterLeaving);
    QFETCH(QList<int>, leavingValues);
    // Picks the argument of recalculating() that belongs to the box under test; the other box's
    // value is not compared.
    const int argument = box == "SpinEdit1" ? test::TotalArgument : test::StepsArgument;

    SpinEdit* spin = spinEdit(box);
    spin->setFocus(Qt::TabFocusReason); // entering by keyboard selects all
    QCOMPARE(spin->selectedText(), spin->text());
    QSignalSpy recalcs(&form(), &TForm1::recalculating);
    QTest::keyClicks(spin, keys);
    QCOMPARE(recalcArguments<int>(recalcs, argument), values);
    QCOMPARE(spin->text(), typed);

    // Separates the runs caused by leaving the box from those caused by typing.
    recalcs.clear();
    QTest::keyClick(spin, Qt::Key_Tab);
    QVERIFY(!spin->hasFocus());
    QCOMPARE(spin->text(), afterLeaving);
    QCOMPARE(recalcArguments<int>(recalcs, argument), leavingValues);
}

void WindowInputsTest::stepsAtABoundRunNothing_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("bound");
    QTest::addColumn<bool>("up");
    QTest::newRow("total up at 9999") << "SpinEdit1"
                                      << "9999" << true;
    QTest::newRow("total down at 1") << "SpinEdit1"
                                     << "1" << false;
    QTest::newRow("steps up at 999") << "SpinEdit2"
                                     << "999" << true;
    QTest::newRow("steps down at 5") << "SpinEdit2"
                                     << "5" << false;
}

void WindowInputsTest::stepsAtABoundRunNothing() {
    QFETCH(QString, box);
    QFETCH(QString, bound);
    QFETCH(bool, up);
    SpinEdit* spin = spinEdit(box);
    spin->setText(bound);
    spin->setFocus();
    // Read after the text is set, since setting it may itself recalculate.
    const int before = form().recalculationCount();
    QTest::mouseClick(up ? spin->upButton() : spin->downButton(), Qt::LeftButton);
    QTest::keyClick(spin, up ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(spin->text(), bound);
    // Button and key both leave the text equal, and without a change of text there is no
    // recalculation.
    QCOMPARE(form().recalculationCount(), before);
}

void WindowInputsTest::otherBoxIsCorrectedBeforeTheStep() {
    form().SpinEdit2->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form().SpinEdit2, "-5");
    // Created after the typing, whose own runs for "-" and "-5" would otherwise come first in the
    // lists.
    QSignalSpy recalcs(&form(), &TForm1::recalculating);
    // The press alone moves the focus, and losing it makes SpinEdit2 correct itself. The step
    // waits for the release, so the order is fixed: a run with total 100 and steps 5, then one
    // with 101 and 5.
    QTest::mousePress(form().SpinEdit1->upButton(), Qt::LeftButton);
    QVERIFY(form().SpinEdit1->hasFocus());
    QCOMPARE(form().SpinEdit1->selectedText(), QStringLiteral("100"));
    QTest::mouseRelease(form().SpinEdit1->upButton(), Qt::LeftButton);
    QCOMPARE(form().SpinEdit2->text(), QStringLiteral("5"));
    QCOMPARE(form().SpinEdit1->text(), QStringLiteral("101"));
    // First the correction of the box left behind, then the step.
    QCOMPARE(recalcArguments<int>(recalcs, test::StepsArgument), (QList<int>{5, 5}));
    QCOMPARE(recalcArguments<int>(recalcs, test::TotalArgument), (QList<int>{100, 101}));
}

void WindowInputsTest::thumbDragsOnlyTo96AndArrowsReach100() {
    PagedScrollBar* bar = form().ScrollBar1;
    QSignalSpy positions(bar, &PagedScrollBar::positionChanged);
    QSignalSpy recalcs(&form(), &TForm1::recalculating);

    QPoint at = test::scrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    // Small moves of 2 pixels make the drag pass through many positions; one jump to the end would
    // show only the last. It goes 40 pixels beyond the bar to show that the thumb stops by itself.
    for (; at.x() < bar->width() + 40; at.rx() += 2) {
        QTest::mouseMove(bar, at);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);

    // Every position the thumb passed ran its own recalculation, and the last one is 96.
    QVERIFY(positions.size() > 10);
    QCOMPARE(recalcs.size(), positions.size());
    QCOMPARE(positions.last().first().toInt(), 96);
    QCOMPARE(form().Edit1->text(), QStringLiteral("9.6"));
    QCOMPARE(recalcs.last().at(test::DbTextArgument).toString(), QStringLiteral("9.6"));

    const QPoint rightArrow = test::scrollBarPart(bar, QStyle::SC_ScrollBarAddLine).center();
    QStringList shown;
    for (int click = 0; click < 5; ++click) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, rightArrow);
        shown << form().Edit1->text();
    }
    // From 96, four clicks reach 97, 98, 99 and 100. The fifth finds the bar at its end, so "10"
    // shows twice.
    QCOMPARE(shown, QStringList({"9.7", "9.8", "9.9", "10", "10"}));
    QCOMPARE(bar->position(), 100);
    QCOMPARE(bar->value(), 96); // the thumb stays at its right end
    // Holds for the arrow clicks too: a click that leaves the position at 100 neither signals nor
    // recalculates.
    QCOMPARE(recalcs.size(), positions.size());
}

// Every row starts from the default position 20: the arrow keys move by 1, to 19 or 21, and the
// page keys by 5, to 15 or 25.
void WindowInputsTest::scrollKeysReachBothEnds_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("dbText");
    QTest::newRow("home") << int(Qt::Key_Home) << "0.1";
    QTest::newRow("end") << int(Qt::Key_End) << "10";
    QTest::newRow("left") << int(Qt::Key_Left) << "1.9";
    QTest::newRow("up") << int(Qt::Key_Up) << "1.9";
    QTest::newRow("right") << int(Qt::Key_Right) << "2.1";
    QTest::newRow("down") << int(Qt::Key_Down) << "2.1";
    QTest::newRow("page up") << int(Qt::Key_PageUp) << "1.5";
    QTest::newRow("page down") << int(Qt::Key_PageDown) << "2.5";
}

void WindowInputsTest::scrollKeysReachBothEnds() {
    QFETCH(int, key);
    QFETCH(QString, dbText);
    form().ScrollBar1->setFocus(Qt::TabFocusReason);
    const int before = form().recalculationCount();
    QTest::keyClick(form().ScrollBar1, Qt::Key(key));
    QCOMPARE(form().Edit1->text(), dbText);
    // Home and End cross many positions but arrive in a single change, so they also run one
    // calculation, unlike a drag.
    QCOMPARE(form().recalculationCount(), before + 1);
    QTest::keyClick(form().ScrollBar1, Qt::Key(key) == Qt::Key_End ? Qt::Key_End : Qt::Key_Home);
}

void WindowInputsTest::seriesButtonRecalculatesOnlyWhenChecked() {
    QSignalSpy recalcs(&form(), &TForm1::recalculating);
    QTest::mouseClick(form().RadioButtonE96, Qt::LeftButton);
    // Switching unchecks one button and checks the other, yet runs once, for the button that
    // becomes checked.
    QCOMPARE(recalcArguments<bool>(recalcs, test::E96Argument), QList<bool>{true});
    QVERIFY(!form().RadioButtonE24->isChecked());
    const QStringList lines = test::memoLines(form());
    QCOMPARE(lines[1], QStringLiteral("     51.19;  E96:      51.10,  -0.17%;   -52.0dB"));
    QCOMPARE(lines.last(), QStringLiteral("Fact Total:  100022.50"));

    QTest::mouseClick(form().RadioButtonE96, Qt::LeftButton);
    // Clicking the button that is already checked changes nothing and must not recalculate.
    QCOMPARE(recalcs.size(), 1);
    QTest::mouseClick(form().RadioButtonE24, Qt::LeftButton);
    QCOMPARE(recalcArguments<bool>(recalcs, test::E96Argument), (QList<bool>{true, false}));
}

void WindowInputsTest::arrowKeysOnSeriesButtonsMoveAndCheck_data() {
    QTest::addColumn<bool>("e96Checked");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("e96CheckedAfter");
    QTest::addColumn<int>("recalculations");
    // An arrow key that lands on the other series button also checks it, which recalculates once.
    QTest::newRow("E24 up to E96") << false << int(Qt::Key_Up) << "RadioButtonE96" << true << 1;
    QTest::newRow("E24 left to E96") << false << int(Qt::Key_Left) << "RadioButtonE96" << true << 1;
    // Beyond the pair the arrow only moves the focus, here round to the first input; the checked
    // series stays and nothing runs.
    QTest::newRow("E24 right wraps to SpinEdit1")
        << false << int(Qt::Key_Right) << "SpinEdit1" << false << 0;
    QTest::newRow("E96 up to ScrollBar1") << true << int(Qt::Key_Up) << "ScrollBar1" << true << 0;
    QTest::newRow("E96 down to E24") << true << int(Qt::Key_Down) << "RadioButtonE24" << false << 1;
}

void WindowInputsTest::arrowKeysOnSeriesButtonsMoveAndCheck() {
    QFETCH(bool, e96Checked);
    QFETCH(int, key);
    QFETCH(QString, focused);
    QFETCH(bool, e96CheckedAfter);
    QFETCH(int, recalculations);
    SeriesRadioButton* start = e96Checked ? form().RadioButtonE96 : form().RadioButtonE24;
    start->setChecked(true);
    start->setFocus(Qt::TabFocusReason);
    // Read after the start state is set up, because checking E96 is itself a change of series.
    const int before = form().recalculationCount();
    QTest::keyClick(start, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QCOMPARE(form().RadioButtonE96->isChecked(), e96CheckedAfter);
    QCOMPARE(form().recalculationCount() - before, recalculations);
}

void WindowInputsTest::tabCyclesThroughTheInputs_data() {
    QTest::addColumn<bool>("e96Checked");
    QTest::addColumn<QStringList>("order");
    const QStringList inputs{"SpinEdit1", "SpinEdit2", "Edit1", "ScrollBar1"};
    // Only the checked button of the pair is a tab stop, so the circle has six stops whichever
    // series is chosen.
    QTest::newRow("E24 checked") << false << inputs + QStringList{"RadioButtonE24", "Memo1"};
    QTest::newRow("E96 checked") << true << inputs + QStringList{"RadioButtonE96", "Memo1"};
}

void WindowInputsTest::tabCyclesThroughTheInputs() {
    QFETCH(bool, e96Checked);
    QFETCH(QStringList, order);
    form().RadioButtonE96->setChecked(e96Checked);
    // Memo1 is last in the expected order, so the first Tab also tests the wrap to SpinEdit1.
    form().Memo1->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, order);

    QStringList backwards;
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        // Prepending turns the backward walk into forward order.
        backwards.prepend(QApplication::focusWidget()->objectName());
    }
    // Going back from Memo1, the walk reaches Memo1 again as its last stop, so it is first in the
    // list. Moving that entry to the end gives the order of the forward walk.
    QCOMPARE(backwards.mid(1) + backwards.mid(0, 1), order);
}

STEPATT_QTEST_MAIN(WindowInputsTest)
#include "window_inputs_test.moc"
