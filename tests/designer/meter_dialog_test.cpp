// SPDX-License-Identifier: GPL-3.0-or-later
// Parts read from a multimeter: recorded streams replayed by a stand-in for sigrok-cli through
// the dialog's own path (the program, its lines, the watch, the list), and sigrok's demo
// driver through the real sigrok-cli, whose volts are refused.
#include "tests/designer/matching_helpers.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/settings_folder.h"
#include "ui/designer/designer_window.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/matching/matching_view.h"
#include "ui/designer/matching/measured_batch.h"
#include "ui/designer/matching/meter_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <memory>
#include <set>

using namespace stepatt;

namespace {

// The measured and nominal values of each part, "549.2/549", as the test states them.
using TakenParts = QStringList;

// Builds the full path of a recorded stream. STEPATT_METER_STREAMS has to be a string literal,
// since it is joined to "/" at compile time. The tests hand this path to startReading() where a
// real meter's port would go.
QString streamPath(const char* name) {
    return QStringLiteral(STEPATT_METER_STREAMS "/") + QLatin1String(name);
}

// Turns the batch into text that QCOMPARE can show in full, in the batch's own order. The long
// double values are cast because QString::number has no overload for them, and nine significant
// digits hide binary rounding: a part of 549.2 Ω read as 549 Ω becomes "549.2/549".
TakenParts takenFrom(const MeasuredBatch& batch) {
    TakenParts taken;
    for (const matching::MeasuredPart& part : batch.parts()) {
        taken << QString::number(static_cast<double>(part.measuredOhm), 'g', 9) + '/' +
                     QString::number(static_cast<double>(part.nominalOhm), 'g', 9);
    }
    return taken;
}

// Waits until the dialog says something holding `text`; the statuses it said meanwhile.
bool waitForStatus(QSignalSpy& statuses, const QString& text, int ms = 10000) {
    // The search starts at the spy's first record, so a status said before this call counts too.
    // The spy therefore has to be made before startReading(), or an early status is lost.
    QElapsedTimer clock;
    clock.start();
    int seen = 0;
    while (clock.elapsed() < ms) {
        // `seen` lives outside the outer loop, so each status is looked at once however often the
        // wait wakes.
        for (; seen < statuses.count(); ++seen) {
            if (statuses.at(seen).at(0).toString().contains(text)) {
                return true;
            }
        }
        // Runs the event loop until the next status or for 100 ms, whichever comes first. The
        // dialog can only work while it runs, and the short wait lets the clock be checked even
        // when nothing is said.
        statuses.wait(100);
    }
    return false;
}

// Stops the reading, if the meter has not ended it, and waits until it has stopped.
bool stopAndWait(MeterDialog& dialog) {
    // A reading that ended by itself, as in the unplugged row, will send no further readingEnded;
    // waiting for one would time out.
    if (!dialog.isReading()) {
        return true;
    }
    // The spy is made before the stop because readingEnded may come from within stopReading().
    // wait() only notices signals sent after it is called, so the count is looked at first.
    QSignalSpy ended(&dialog, &MeterDialog::readingEnded);
    dialog.stopReading();
    return ended.count() > 0 || ended.wait(5000);
}

} // namespace

class MeterDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyStreamGivesItsParts_data();
    void everyStreamGivesItsParts();
    void eachPartIsOneUndoStepAndLabelled();
    void aSilentMeterIsToldWithinTwoSeconds();
    void stopEndsTheReadingAndTakesNoMore();
    void aReadingNearTwoValuesIsAskedAndOfNoneKeptApart();
    void theStillNeededCountFollowsTheList();
    void theDriversAreSigroksMultimeters();
    void theMeterReadLastIsChosenAgain();
    void aMissingSigrokIsSaidAndNothingStarts();
    void sigroksDemoDriverIsRefusedForItsVolts();
    void theWindowOpensTheDialogBesideTheList();

private:
    MeterDialog& openDialog(const QString& program = QStringLiteral(STEPATT_METER_STANDIN));
    bool read(const char* stream, const QString& until);

    // One folder for the whole run: init() does not empty it between tests.
    QTemporaryDir m_settings;
    std::unique_ptr<DesignDocument> m_document;
    // Owned here by hand, since both openDialog() and cleanup() delete it. It was given a
    // reference to *m_document and so must go before the document does.
    MeterDialog* m_dialog = nullptr;
};

void MeterDialogTest::initTestCase() {
    QVERIFY(m_settings.isValid());
    test::keepSettingsIn(m_settings.path());
}

void MeterDialogTest::init() {
    m_document = std::make_unique<DesignDocument>();
    // The same design is given twice. The next line checks the analysis without waiting, because
    // the tests use its values straight away; if it fails, QtTest skips the test function.
    m_document->load(test::benchDesign(), test::benchDesign(), QString());
    QVERIFY(m_document->analysis().complete());
}

void MeterDialogTest::cleanup() {
    // The dialog goes before the document it refers to. Setting the pointer to null makes the next
    // read() open a new dialog rather than use a deleted one.
    delete m_dialog;
    m_dialog = nullptr;
    m_document.reset();
}

MeterDialog& MeterDialogTest::openDialog(const QString& program) {
    // Any earlier dialog is deleted first, so a reference from a previous call dangles after this
    // one.
    delete m_dialog;
    m_dialog = new MeterDialog(*m_document, program);
    return *m_dialog;
}

// Reads `stream` with the stand-in until the dialog says `until`.
bool MeterDialogTest::read(const char* stream, const QString& until) {
    // A dialog already open is kept, so a test can set its fields first, as the label prefix test
    // does.
    MeterDialog& dialog = m_dialog ? *m_dialog : openDialog();
    QSignalSpy statuses(&dialog, &MeterDialog::statusChanged);
    // A refused start returns false at once instead of waiting ten seconds for a status. On
    // success the reading is still going, and the caller has to stop it.
    return dialog.startReading(QStringLiteral("standin-dmm"), streamPath(stream)) &&
           waitForStatus(statuses, until);
}

// The design's values near the readings: 1.33 kΩ, 1.1 kΩ, 698 Ω, 549 Ω; 1 % parts.
void MeterDialogTest::everyStreamGivesItsParts_data() {
    // `taken` is the exact list in order, `said` may turn up in any status, and `last` is the
    // status that shows the stream has been played to its end.
    QTest::addColumn<QString>("stream");
    QTest::addColumn<TakenParts>("taken");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("last");
    const QString silent = QStringLiteral("sent nothing");
    QTest::newRow("steady, open between parts")
        << "steady.txt" << TakenParts{"1330/1330", "1101/1100"} << "Taken" << silent;
    QTest::newRow("noise settles") << "noise.txt" << TakenParts{"1332/1330"} << "Reading" << silent;
    // All three lie within 1 % of 549 Ω, that is 543.51 to 554.49 Ω, so each is matched to the
    // same value; the open circuits between them make them three parts and not one.
    QTest::newRow("one value thrice, open circuits between")
        << "open_between.txt" << TakenParts{"549.2/549", "548.7/549", "550.1/549"} << "Ready"
        << silent;
    QTest::newRow("volts and a diode test refused")
        << "unit_change.txt" << TakenParts{"1330/1330", "698.1/698"}
        << "The meter reads V DIODE, not ohms: set it to ohms" << silent;
    QTest::newRow("lines that are no reading")
        << "garbage.txt" << TakenParts{"1330/1330"} << "Taken" << silent;
    // The only row whose reading ends by itself, so it waits for the stop message and not for
    // silence. The "2 parts" in that message are the two in its `taken` list.
    QTest::newRow("unplugged: the parts taken stay")
        << "unplug.txt" << TakenParts{"1330/1330", "1101/1100"} << "Taken"
        << "The meter stopped: sr: serial-libsp: Error reading from serial port "
           "(/dev/ttyStandin0): No such device. The 2 parts taken stay in the list.";
}

void MeterDialogTest::everyStreamGivesItsParts() {
    QFETCH(QString, stream);
    QFETCH(TakenParts, taken);
    QFETCH(QString, said);
    QFETCH(QString, last);
    MeterDialog& dialog = openDialog();
    QSignalSpy statuses(&dialog, &MeterDialog::statusChanged);
    QVERIFY(dialog.startReading(QStringLiteral("standin-dmm"), streamPath(qPrintable(stream))));
    // Waits for the last status, so that the whole stream has gone through before the parts are
    // compared.
    QVERIFY2(waitForStatus(statuses, last), qPrintable(dialog.status()));
    QVERIFY(stopAndWait(dialog));
    QCOMPARE(takenFrom(*m_document->measuredBatch()), taken);
    QStringList all;
    for (const QList<QVariant>& status : statuses) {
        all << status.at(0).toString();
    }
    QVERIFY2(all.join('\n').contains(said), qPrintable(all.join('\n')));
    // Every reading in these streams either matches a value or is no resistance, so none may be
    // set aside.
    QVERIFY(dialog.keptApart().isEmpty());
}

void MeterDialogTest::eachPartIsOneUndoStepAndLabelled() {
    // openDialog() comes first so that the prefix is in place when read() starts on the same
    // dialog.
    openDialog().labelPrefixField()->setText(QStringLiteral("A"));
    QVERIFY(read("open_between.txt", QStringLiteral("sent nothing")));
    const MeasuredBatch& batch = *m_document->measuredBatch();
    QStringList labels;
    for (const matching::MeasuredPart& part : batch.parts()) {
        labels << QString::fromStdString(part.label);
    }
    // A label is the prefix, the nominal value and a running number: "A", "549R" and 1 give
    // "A549R-1".
    QCOMPARE(labels, QStringList({"A549R-1", "A549R-2", "A549R-3"}));
    QCOMPARE(m_document->undoStack()->count(), 3);
    QCOMPARE(m_document->undoStack()->undoText(), tr("Add Measured Part"));
    // Undoing takes away only the 550.1 Ω part, which leaves 548.7 Ω as the last of two.
    m_document->undoStack()->undo();
    QCOMPARE(batch.parts().size(), std::size_t(2));
    QCOMPARE(batch.parts().back().measuredOhm, 548.7L);
    // The dialog goes on naming the part it took last, even after that part is undone.
    QVERIFY(m_dialog->lastPart().contains(QStringLiteral("A549R-3")));
    QVERIFY(stopAndWait(*m_dialog));
}

void MeterDialogTest::aSilentMeterIsToldWithinTwoSeconds() {
    MeterDialog& dialog = openDialog();
    QSignalSpy taken(&dialog, &MeterDialog::partTaken);
    QSignalSpy statuses(&dialog, &MeterDialog::statusChanged);
    QVERIFY(dialog.startReading(QStringLiteral("standin-dmm"), streamPath("stall.txt")));
    // The clock below starts only once both parts are in, so it measures the silence and not the
    // time the stream took.
    QTRY_COMPARE_WITH_TIMEOUT(taken.count(), 2, 10000);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(waitForStatus(statuses, QStringLiteral("sent nothing"), 2000));
    QCOMPARE_LT(clock.elapsed(), 2000);
    // Silence is reported but does not end the reading; the test has to stop it.
    QVERIFY(dialog.isReading());
    QVERIFY(stopAndWait(dialog));
    QCOMPARE(m_document->measuredBatch()->parts().size(), std::size_t(2));
    QVERIFY(dialog.status().startsWith(QStringLiteral("Stopped: 2 parts taken")));
}

void MeterDialogTest::stopEndsTheReadingAndTakesNoMore() {
    MeterDialog& dialog = openDialog();
    QSignalSpy taken(&dialog, &MeterDialog::partTaken);
    QVERIFY(dialog.startReading(QStringLiteral("standin-dmm"), streamPath("endless.txt")));
    QVERIFY(taken.wait(5000));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(stopAndWait(dialog));
    QCOMPARE_LT(clock.elapsed(), 2000);
    QVERIFY(!dialog.isReading());
    // Runs the event loop a little longer, so that a part still on its way after the stop would
    // show up in the count.
    QTest::qWait(200);
    QCOMPARE(m_document->measuredBatch()->parts().size(), std::size_t(1));
    // Start again: the part still between the probes is taken anew, as the builder asked.
    QVERIFY(dialog.startReading(QStringLiteral("standin-dmm"), streamPath("endless.txt")));
    QVERIFY(taken.wait(5000));
    QVERIFY(stopAndWait(dialog));
}

void MeterDialogTest::aReadingNearTwoValuesIsAskedAndOfNoneKeptApart() {
    design::Design wide = test::benchDesign();
    // At 10 %, 1.82 kΩ covers 1638 to 2002 Ω and 1.58 kΩ covers 1422 to 1738 Ω, so 1.7 kΩ fits
    // both and the builder has to be asked.
    wide.tolerancePercent = 10;
    m_document->load(wide, wide, QString());
    MeterDialog& dialog = openDialog();
    QSignalSpy taken(&dialog, &MeterDialog::partTaken);
    QVERIFY(dialog.startReading(QStringLiteral("standin-dmm"), streamPath("asked_and_apart.txt")));
    // The 5 kΩ reading is set aside while the question about 1.7 kΩ is still open: an unanswered
    // question does not hold up the readings after it.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.keptApart().size(), 1, 10000);
    QVERIFY(dialog.keptApart().front().startsWith(QStringLiteral("5 kΩ: within 10 %")));
    QVERIFY2(dialog.question().startsWith(QStringLiteral("1.7 kΩ is within the tolerance of "
                                                         "1.82 kΩ and 1.58 kΩ")),
             qPrintable(dialog.question()));
    QVERIFY(m_document->measuredBatch()->parts().empty());
    // The answer is an index from zero in the order the question names the values, so 1 picks 1.58
    // kΩ. Only now does the part enter the list.
    dialog.answer(1);
    QVERIFY(dialog.question().isEmpty());
    QCOMPARE(takenFrom(*m_document->measuredBatch()), TakenParts{"1700/1580"});
    QCOMPARE(m_document->measuredBatch()->parts().front().label, "1k58-1");
    QVERIFY(stopAndWait(dialog));
}

void MeterDialogTest::theStillNeededCountFollowsTheList() {
    QVERIFY(read("steady.txt", QStringLiteral("sent nothing")));
    const QTableWidget& needs = *m_dialog->needsTable();
    const std::vector<long double> values = m_document->analysis().worked.network->standardOhm();
    // The network names a value once for each place it is used; the set drops the repeats, as the
    // table has one row per distinct value.
    QCOMPARE(needs.rowCount(), static_cast<int>(std::set(values.begin(), values.end()).size()));
    int row = 0;
    for (; row < needs.rowCount() && needs.item(row, 0)->text() != QStringLiteral("1.33 kΩ");
         ++row) {
    }
    QVERIFY(row < needs.rowCount());
    // Columns 1 to 3 hold the number needed, the number taken and the number still needed: 2 - 1 =
    // 1. With four channels four are needed, and 4 - 1 = 3.
    QCOMPARE(needs.item(row, 1)->text(), QStringLiteral("2"));
    QCOMPARE(needs.item(row, 2)->text(), QStringLiteral("1"));
    QCOMPARE(needs.item(row, 3)->text(), QStringLiteral("1"));
    m_document->measuredBatch()->setChannels(4);
    QCOMPARE(needs.item(row, 3)->text(), QStringLiteral("3"));
    QVERIFY(stopAndWait(*m_dialog));
}

void MeterDialogTest::theDriversAreSigroksMultimeters() {
    MeterDialog& dialog = openDialog();
    // The drivers come from running the program, so the list fills some time after the dialog
    // opens.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.driverField()->count(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.status().startsWith(QStringLiteral("Choose")), 10000);
    QCOMPARE(dialog.driverField()->itemData(0).toString(), QStringLiteral("standin-dmm"));
    QCOMPARE(dialog.portField()->itemText(0), QStringLiteral("/dev/ttyStandin0"));
    auto* start = dialog.findChild<QPushButton*>(QStringLiteral("meterStart"));
    QVERIFY(start->isEnabled());
    // A design that gives no value to read a part of.
    design::Design none = test::benchDesign();
    none.tolerancePercent.reset();
    // Loaded while the dialog is open: the button has to follow the document, and startReading()
    // has to refuse by itself, not only through the button.
    m_document->load(none, none, QString());
    QVERIFY(!start->isEnabled());
    QVERIFY(!dialog.startReading(QStringLiteral("standin-dmm"), streamPath("steady.txt")));
    QVERIFY(dialog.status().startsWith(QStringLiteral("The design has no tolerance")));
}

void MeterDialogTest::theMeterReadLastIsChosenAgain() {
    QVERIFY(read("steady.txt", QStringLiteral("Taken")));
    QVERIFY(stopAndWait(*m_dialog));
    // This program cannot list any drivers, so the driver and port found below can only have been
    // remembered from the earlier dialog.
    MeterDialog& again = openDialog(QStringLiteral("/nonexistent/sigrok-cli"));
    QCOMPARE(again.driverField()->currentData().toString(), QStringLiteral("standin-dmm"));
    QCOMPARE(again.portField()->currentText(), streamPath("steady.txt"));
}

void MeterDialogTest::aMissingSigrokIsSaidAndNothingStarts() {
    MeterDialog& dialog = openDialog(QStringLiteral("/nonexistent/sigrok-cli"));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.status().contains(QStringLiteral("is not installed")), 5000);
    QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("meterStart"))->isEnabled());
    // Started all the same (a driver typed in): the program that is not there is said.
    QSignalSpy ended(&dialog, &MeterDialog::readingEnded);
    // startReading() still returns true here; the failure to start arrives afterwards through
    // readingEnded and the status.
    QVERIFY(dialog.startReading(QStringLiteral("standin-dmm"), QString()));
    QVERIFY(ended.count() > 0 || ended.wait(5000));
    QVERIFY2(dialog.status().contains(QStringLiteral("could not be started")),
             qPrintable(dialog.status()));
}

// sigrok's demo driver has no multimeter: its analog channels read volts, which the dialog
// refuses; the real program is started, read and stopped.
void MeterDialogTest::sigroksDemoDriverIsRefusedForItsVolts() {
    MeterDialog& dialog = openDialog(QStringLiteral(STEPATT_SIGROK_CLI));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.status().startsWith(QStringLiteral("Choose")), 30000);
    QVERIFY(dialog.driverField()->findData(QStringLiteral("uni-t-ut61e")) >= 0);
    // findData() gives -1 for a driver that is not listed. The demo driver can be started below
    // all the same, as startReading() does not need it to be in the list.
    QCOMPARE(dialog.driverField()->findData(QStringLiteral("demo")), -1);
    QSignalSpy statuses(&dialog, &MeterDialog::statusChanged);
    QVERIFY(dialog.startReading(QStringLiteral("demo"), QString()));
    QVERIFY2(waitForStatus(statuses, QStringLiteral(" V DC, not ohms: set it to ohms")),
             qPrintable(dialog.status()));
    // Refused volts do not end the reading, so the meter can be switched to ohms without starting
    // again.
    QVERIFY(dialog.isReading());
    QVERIFY(stopAndWait(dialog));
    QVERIFY(!dialog.isReading());
    QVERIFY(m_document->measuredBatch()->parts().empty());
}

void MeterDialogTest::theWindowOpensTheDialogBesideTheList() {
    DesignerWindow window;
    QAction* action = window.matching()->meterAction();
    QCOMPARE(action->text(), QStringLiteral("Read from &Multimeter…"));
    action->trigger();
    MeterDialog* dialog = window.matching()->meterDialog();
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    // A second trigger has to bring back the same dialog and not open another beside it.
    action->trigger();
    QCOMPARE(window.matching()->meterDialog(), dialog);
    dialog->close();
}

STEPATT_QTEST_MAIN(MeterDialogTest)
#include "meter_dialog_test.moc"
