// SPDX-License-Identifier: GPL-3.0-or-later
// Random user actions on the real window: after every one the memo holds exactly the report
// that the calculation gives for the values the controls now hold, no failure is reported,
// and the process's memory stays flat.
#include "calc/recalculation.h"
#include "calc/text/decimal_mark.h"
#include "tests/docking/docking_gestures.h"
#include "tests/soak/soak_actions.h"
#include "tests/support/checks/recording_receiver.h"
#include "tests/support/checks/run_check.h"
#include "tests/support/offscreen_main.h"
#include "tests/ui/window_test_support.h"
#include "ui/Unit1.h"
#include "ui/series_radio_button.h"
#include "ui/spin_edit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <deque>
#include <fstream>
#include <qcustomplot.h>
#include <unistd.h>

#ifdef STEPATT_SANITIZED
// From the sanitizer runtime: the bytes the program has allocated and not freed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#ifdef STEPATT_SANITIZED
// The instrumented build runs the full soak; the plain build a shorter one.
constexpr int kDefaultActions = 20000;
// A small quarantine for freed blocks, so that it fills during the warm-up and the memory
// measured after it shows our own growth.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}
#else
constexpr int kDefaultActions = 4000;
#endif

namespace {

using namespace stepatt;

int environmentNumber(const char* name, int fallback) {
    bool ok = false;
    int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Resident memory of this process in kilobytes.
long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes the program holds allocated now, in kilobytes: what a leak or a growing cache raises.
// Resident memory adds the allocator's own keeping, which the sanitizer makes grow slowly.
long liveHeapKilobytes() {
#ifdef STEPATT_SANITIZED
    return long(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return long(mallinfo2().uordblks / 1024);
#endif
}

// The report and the chart as the calculation gives them for the controls' current values.
struct Expected {
    QString report;
    int resistorLines = 0;
    std::string problem;
};

Expected expectedFor(const TForm1& form) {
    const std::string db = form.Edit1->text().toStdString();
    const RecalcInputs inputs =
        recalcInputs({form.SpinEdit1->value(), form.SpinEdit2->value(), db,
                      form.RadioButtonE96->isChecked() ? &kE96Series : &kE24Series, DecimalMark()});
    checks::RecordedRun run = checks::runRecorded(inputs);
    Expected expected;
    expected.problem = checks::runProblem(inputs, run, {.windowInputs = true});
    QStringList lines;
    for (const std::string& line : checks::reportLines(run.effects)) {
        lines << QString::fromStdString(line);
    }
    expected.resistorLines = int(lines.size()) - 3;
    expected.report = lines.join(QLatin1Char('\n'));
    return expected;
}

} // namespace

class WindowSoakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::silencePlatformGaps(); }
    void everyActionLeavesTheReportOfTheCurrentInputs();
};

void WindowSoakTest::everyActionLeavesTheReportOfTheCurrentInputs() {
    // STEPATT_SOAK_SEED and STEPATT_SOAK_ACTIONS replay or lengthen a run.
    const unsigned seed = unsigned(environmentNumber("STEPATT_SOAK_SEED", 20261222));
    const int actions = environmentNumber("STEPATT_SOAK_ACTIONS", kDefaultActions);
    const int warmUp = qMin(1000, actions / 10);

    test::ShownWindow window;
    QVERIFY(window.isActive());
    TForm1& form = *window.form;
    form.move(40, 30);
    test::SoakActions soak(form, seed);
    std::deque<QString> recent;
    const long startKb = residentKilobytes();
    long warmKb = startKb;
    long warmHeapKb = liveHeapKilobytes();

    for (int i = 0; i < actions; ++i) {
        recent.push_back(soak.performOne());
        if (recent.size() > 12) {
            recent.pop_front();
        }
        QCoreApplication::processEvents();
        if (i + 1 == warmUp) {
            warmKb = residentKilobytes();
            warmHeapKb = liveHeapKilobytes();
        }
        if ((i + 1) % (actions / 10 ? actions / 10 : 1) == 0) {
            qInfo("after %d actions: resident %ld kB, heap in use %ld kB", i + 1,
                  residentKilobytes(), liveHeapKilobytes());
        }

        const Expected expected = expectedFor(form);
        const QStringList reports = window.takeReports();
        const bool reportMatches = form.Memo1->toPlainText() == expected.report;
        const bool chartMatches = form.Series1->dataCount() == expected.resistorLines &&
                                  form.Series2->dataCount() == expected.resistorLines;
        if (reportMatches && chartMatches && reports.isEmpty() && expected.problem.empty()) {
            continue;
        }
        qWarning().noquote() << "seed" << seed << "action" << i << "; the last actions:\n  "
                             << QStringList(recent.begin(), recent.end()).join("\n  ");
        QVERIFY2(expected.problem.empty(), expected.problem.c_str());
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join(" | ")));
        QCOMPARE(form.Memo1->toPlainText(), expected.report);
        QCOMPARE(form.Series1->dataCount(), expected.resistorLines);
        QCOMPARE(form.Series2->dataCount(), expected.resistorLines);
    }

    const long endKb = residentKilobytes();
    const long endHeapKb = liveHeapKilobytes();
    qInfo("%d actions, seed %u; resident memory %ld kB at start, %ld kB after %d actions, %ld kB "
          "at the end; heap in use %ld kB after %d actions, %ld kB at the end",
          actions, seed, startKb, warmKb, warmUp, endKb, warmHeapKb, warmUp, endHeapKb);
    // Flat: the heap may wobble with the size of the report on show, but not keep growing.
    QVERIFY2(endHeapKb - warmHeapKb < 16 * 1024, "the heap grew by more than 16 MB after warm-up");
#ifndef STEPATT_SANITIZED
    QVERIFY2(endKb - warmKb < 64 * 1024, "resident memory grew by more than 64 MB after warm-up");
#endif
}

STEPATT_QTEST_MAIN(WindowSoakTest)
#include "window_soak_test.moc"
