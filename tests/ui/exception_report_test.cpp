// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/float_faults.h"
#include "calc/text/decimal_mark.h"
#include "tests/support/decimal_mark_scope.h"
#include "tests/support/offscreen_main.h"
#include "tests/ui/window_test_support.h"
#include "ui/exception_report.h"
#include "ui/paged_scroll_bar.h"
#include "ui/spin_edit.h"

#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <optional>
#include <stdexcept>

using namespace stepatt;

namespace {

// Notes how each message box looks as it shows.
class MessageBoxWatcher : public QObject {
public:
    // The values are copied out of the box while it shows, so the test can compare them after
    // handleException has returned, without holding a pointer to the box.
    struct Seen {
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        Qt::WindowModality modality;
        QString caption;
        QString text;
    };
    QList<Seen> seen;

protected:
    // Installed on qApp, the filter gets the events of every object in the main thread, so the
    // cast has to pick out the message boxes. Returning false passes each event on; the box still
    // shows as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                seen.append({box->icon(), box->standardButtons(), box->windowModality(),
                             box->windowTitle(), box->text()});
            }
        }
        return false;
    }
};

} // namespace

// What the user is told when a handler fails, and that the window goes on afterwards.
class ExceptionReportTest : public QObject {
    Q_OBJECT

private slots:
    void titleOfTheProgramFile_data();
    void titleOfTheProgramFile();
    void textEndsWithAFullStopWhereDue_data();
    void textEndsWithAFullStopWhereDue();
    void failingRecalculationIsReported();
    void reportIsAModalErrorBox();
    void localeChangeRewritesTheDbText();
};

// The directory goes, the name is cut at its first stop, the first character stays as it is and
// the rest turns to lower case. So "STEP.ATT.bin" is cut to "STEP" and becomes "Step", while
// "stepatt" keeps its small first letter.
void ExceptionReportTest::titleOfTheProgramFile_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("installed") << "/usr/bin/stepatt"
                               << "stepatt";
    QTest::newRow("mixed case, extension") << "C:/Tools/StepAtt.exe"
                                           << "Stepatt";
    QTest::newRow("cut at the first stop") << "/opt/STEP.ATT.bin"
                                           << "Step";
    QTest::newRow("one character") << "/x"
                                   << "x";
    // Nothing stands before the first stop, so the title is empty.
    QTest::newRow("name starting with a stop") << "/tmp/.hidden"
                                               << "";
}

void ExceptionReportTest::titleOfTheProgramFile() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitle(path), title);
}

// The rows fit a comparison of the last character's code with that of the full stop, 46. The quote
// (39), comma (44), minus (45) and the stop itself get nothing added; the slash (47) and letters
// do. An empty message has no last character and stays empty.
void ExceptionReportTest::textEndsWithAFullStopWhereDue_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << "Floating point overflow"
                            << "Floating point overflow.";
    QTest::newRow("quote") << "'x' is not 'y'"
                           << "'x' is not 'y'";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("comma") << "Done,"
                           << "Done,";
    QTest::newRow("minus") << "Done-"
                           << "Done-";
    QTest::newRow("slash") << "Done/"
                           << "Done/.";
    QTest::newRow("empty") << ""
                           << "";
}

void ExceptionReportTest::textEndsWithAFullStopWhereDue() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    const auto error = std::make_exception_ptr(std::runtime_error(message.toStdString()));
    QCOMPARE(exceptionReportText(error), text);
}

void ExceptionReportTest::failingRecalculationIsReported() {
    test::ShownWindow window;
    TForm1& form = *window.form;
    QCOMPARE(window.takeReports(), QStringList()); // the start-up ran clean
    // Made once the window is up, so start-up recalculations are not counted. It is not cleared
    // later, so the counts below add up: 1, then 2.
    QSignalSpy recalcs(&form, &TForm1::recalculating);

    form.Edit1->setText(QStringLiteral("x2"));
    QCOMPARE(recalcs.size(), 1);
    QCOMPARE(window.takeReports(), QStringList("'x2' is not a valid floating point value."));
    QCOMPARE(window.takeCaptions(), QStringList(applicationTitle()));
    // The comparison above would hold for any title both sides share. This one pins it to the test
    // program's own file name, so renaming the executable means changing this string.
    QCOMPARE(applicationTitle(), QStringLiteral("exception_report_test"));
    QCOMPARE(test::memoLines(form), QStringList()); // cleared, then nothing written

    // The window goes on: the next change recalculates from scratch.
    form.ScrollBar1Change();
    QCOMPARE(recalcs.size(), 2);
    QCOMPARE(window.takeReports(), QStringList());
    // 27 steps give 27 + 1 + 3 lines, the same sum that gives 32 for 28 steps in
    // localeChangeRewritesTheDbText.
    QCOMPARE(test::memoLines(form).size(), 31);
}

void ExceptionReportTest::reportIsAModalErrorBox() {
    // With an empty hook the report comes up as a real message box. The hook that was set is kept,
    // to be put back below.
    const ExceptionReportHook testHook = setExceptionReportHook({});
    MessageBoxWatcher watcher;
    qApp->installEventFilter(&watcher);
    // Both calls must come before handleException, as the box opens and closes inside it. Clearing
    // first makes the final count of 1 cover this box alone.
    test::ModalDialogGuard::instance()->clearSeen();
    test::ModalDialogGuard::instance()->expectModalDialogs(1);

    handleException(std::make_exception_ptr(EInvalidOp()));

    // Undone before the first QCOMPARE: a failing one returns at once, and the empty hook would
    // then stay set for the tests that follow.
    qApp->removeEventFilter(&watcher);
    setExceptionReportHook(testHook);
    QCOMPARE(watcher.seen.size(), 1);
    const MessageBoxWatcher::Seen& box = watcher.seen.first();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.modality, Qt::ApplicationModal);
    QCOMPARE(box.caption, applicationTitle());
    QCOMPARE(box.text, QStringLiteral("Invalid floating point operation."));
    QCOMPARE(test::ModalDialogGuard::instance()->seenDialogs().size(), 1);
}

void ExceptionReportTest::localeChangeRewritesTheDbText() {
    test::ShownWindow window;
    TForm1& form = *window.form;
    test::DecimalMarkScope mark(",");
    // The bar counts tenths of a dB, so position 25 is written as 2.5 with the mark now in force.
    form.ScrollBar1->setPosition(25);
    QCOMPARE(form.Edit1->text(), QStringLiteral("2,5"));

    // The mark changes under the text: left as it was, the text would no longer parse.
    mark.change(".");
    // The recalculation fails on the dB text, but the step count has still gone from 27 to 28,
    // which the line count at the end relies on.
    form.SpinEdit2->stepUp();
    QCOMPARE(window.takeReports(), QStringList("'2,5' is not a valid floating point value."));

    // The locale change notice reads the system's mark again and rewrites the text in it.
    QSignalSpy recalcs(&form, &TForm1::recalculating);
    // The comma is put back so that a full stop in the text below cannot be left over from the
    // change above; it has to come from the notice.
    mark.change(",");
    QEvent localeChange(QEvent::LocaleChange);
    // sendEvent delivers before it returns, so the checks need no event loop.
    QCoreApplication::sendEvent(&form, &localeChange);
    QCOMPARE(QString::fromStdString(DecimalMark()), QLocale::system().decimalPoint());
    // The literal full stop means that the test has to run under a system locale with that decimal
    // mark.
    QCOMPARE(form.Edit1->text(), QStringLiteral("2.5"));
    QCOMPARE(recalcs.size(), 1);
    QCOMPARE(window.takeReports(), QStringList());
    QCOMPARE(test::memoLines(form).size(), 28 + 1 + 3); // 28 steps now
}

STEPATT_QTEST_MAIN(ExceptionReportTest)
#include "exception_report_test.moc"
