// SPDX-License-Identifier: GPL-3.0-or-later
// The print button of the main window: the dialog it opens, what a printout holds, and that
// neither cancelling nor printing touches the inputs, the report or the chart.
#include "tests/print/print_dialog_answer.h"
#include "tests/support/modal_dialog_guard.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/pdf_text.h"
#include "tests/ui/window_test_support.h"
#include "ui/chart/result_chart.h"
#include "ui/docking/dockable_panel.h"
#include "ui/print/report_printer.h"
#include "ui/series_radio_button.h"
#include "ui/spin_edit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using stepatt::test::ModalDialogGuard;
using stepatt::test::ShownWindow;

namespace {

// What the window shows, to compare before and after a print.
struct WindowState {
    QString total, steps, dbText, report;
    int points[3];
    QCPRange bottomRange, leftRange;
    int recalculations;

    bool operator==(const WindowState&) const = default;
};

WindowState stateOf(const stepatt::TForm1& form) {
    return {form.SpinEdit1->text(),
            form.SpinEdit2->text(),
            form.Edit1->text(),
            form.Memo1->toPlainText(),
            {form.Series1->dataCount(), form.Series2->dataCount(), form.Series3->dataCount()},
            form.Chart1->xAxis->range(),
            form.Chart1->yAxis->range(),
            form.recalculationCount()};
}

} // namespace

class PrintButtonTest : public QObject {
    Q_OBJECT
private slots:
    void cancelledPrintChangesNothing();
    void printoutHoldsHeadingAndReport();
    void ctrlPPrints_data();
    void ctrlPPrints();
};

void PrintButtonTest::cancelledPrintChangesNothing() {
    ShownWindow window;
    QTRY_VERIFY(!window.form->Chart1->isReplotPending());
    const WindowState before = stateOf(*window.form);
    ModalDialogGuard::instance()->clearSeen();
    ModalDialogGuard::instance()->expectModalDialogs(1); // the guard cancels it

    QTest::mouseClick(window.form->SpeedButton1, Qt::LeftButton);

    QCOMPARE(ModalDialogGuard::instance()->seenDialogs().size(), 1);
    QVERIFY(stateOf(*window.form) == before);
    QVERIFY(window.takeReports().isEmpty());
}

void PrintButtonTest::printoutHoldsHeadingAndReport() {
    ShownWindow window;
    window.form->SpinEdit2->setText(QStringLiteral("12"));
    window.form->RadioButtonE96->click();
    QTRY_VERIFY(!window.form->Chart1->isReplotPending()); // the ranges settle at the repaint
    const WindowState before = stateOf(*window.form);

    // The first press makes the window's printer; it is pointed at a PDF file for the second.
    ModalDialogGuard::instance()->expectModalDialogs(2);
    QTest::mouseClick(window.form->SpeedButton1, Qt::LeftButton);
    auto* printer = window.form->findChild<stepatt::ReportPrinter*>();
    QVERIFY(printer);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    printer->printer().setOutputFormat(QPrinter::PdfFormat);
    printer->printer().setOutputFileName(pdf);
    stepatt::test::acceptPrintDialogs(*printer, this);
    QTest::mouseClick(window.form->SpeedButton1, Qt::LeftButton);

    QVERIFY(stateOf(*window.form) == before);
    const QList<QStringList> pages = stepatt::test::pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    const QStringList& rows = pages.first();
    QCOMPARE(rows.first(), QStringLiteral("Total 100 kOhm, 12 steps, 2 dB per step, E96"));
    QStringList expected;
    for (const QString& line : window.form->Memo1->toPlainText().split(u'\n')) {
        if (!line.isEmpty()) {
            expected << line.simplified();
        }
    }
    QCOMPARE(expected.size(), 15);
    QCOMPARE(rows.mid(rows.size() - expected.size()), expected);
}

// The print button takes no focus; Ctrl+P presses it from wherever the keyboard is in the
// program, and types nothing.
void PrintButtonTest::ctrlPPrints_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("memo") << "Memo1";
    QTest::newRow("total") << "SpinEdit1";
    QTest::newRow("scroll bar") << "ScrollBar1";
    QTest::newRow("floating chart") << "Chart1";
}

void PrintButtonTest::ctrlPPrints() {
    QFETCH(QString, focus);
    ShownWindow window;
    stepatt::TForm1& form = *window.form;
    QWidget* target = form.findChild<QWidget*>(focus);
    QVERIFY(target);
    if (focus == QStringLiteral("Chart1")) {
        QTest::mouseClick(form.Panel2, Qt::LeftButton, {}, QPoint(2, 2)); // docked
        QTest::mouseClick(form.Panel2, Qt::LeftButton, {}, QPoint(2, 2)); // floating
        QVERIFY(!form.isAncestorOf(target));
        target->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(target->window()));
    }
    target->setFocus();
    QTRY_VERIFY(!form.Chart1->isReplotPending());
    const WindowState before = stateOf(form);
    ModalDialogGuard::instance()->clearSeen();
    ModalDialogGuard::instance()->expectModalDialogs(1); // the guard cancels it

    QTest::keyClick(target, Qt::Key_P, Qt::ControlModifier);

    QTRY_COMPARE(ModalDialogGuard::instance()->seenDialogs().size(), 1);
    QVERIFY(stateOf(form) == before);
    QVERIFY(window.takeReports().isEmpty());
}

STEPATT_QTEST_MAIN(PrintButtonTest)
#include "print_button_test.moc"
