// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/recalculation.h"
#include "tests/print/print_dialog_answer.h"
#include "tests/support/checks/recording_receiver.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/pdf_text.h"
#include "ui/print/print_report.h"
#include "ui/print/report_heading.h"
#include "ui/print/report_printer.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <qcustomplot.h>

using stepatt::ChartSeries;
using stepatt::ReportContent;

namespace {

// Prints reports into PDF files in one temporary directory, reads their text back as rows per page
// and checks what landed where. The content is built for a total of 100 and 2 dB per step with a
// chosen number of steps. Some tests hand a prepared QPrinter straight to printReportTo; the later
// ones go through ReportPrinter or printReport, whose dialog is cancelled by the modal dialog
// guard unless acceptPrintDialogs is connected. A test that opens a dialog announces it to the
// guard first.
ReportContent reportFor(int steps) {
    return stepatt::reportContentFor(
        stepatt::reportHeading(100, steps, QStringLiteral("2"), stepatt::kE24Series),
        stepatt::recalcInputs({100, steps, "2"}));
}

// A chart with the window's three graphs and the default report's points, shown so that it
// has a window's geometry.
void fillChart(QCustomPlot& chart) {
    chart.resize(409, 246);
    chart.show();
    chart.xAxis->setLabel(QStringLiteral("Step"));
    chart.yAxis->setScaleType(QCPAxis::stLogarithmic);
    stepatt::checks::RecordingReceiver run;
    stepatt::recalculate(stepatt::recalcInputs({}), run);
    // Both arrays are indexed by the numeric value of ChartSeries, so its three values must be 0
    // to 2, and a reordered enum would put a curve on other axes.
    QCPAxis* valueAxes[3] = {chart.yAxis, chart.yAxis, chart.yAxis2};
    QCPAxis* stepAxes[3] = {chart.xAxis2, chart.xAxis, chart.xAxis2};
    for (const ChartSeries series :
         {ChartSeries::Desired, ChartSeries::Standard, ChartSeries::Error}) {
        const auto index = static_cast<int>(series);
        QCPGraph* graph = chart.addGraph(stepAxes[index], valueAxes[index]);
        for (const stepatt::checks::ChartPoint& point : run.points) {
            if (point.series == series) {
                graph->addData(point.x, point.y);
            }
        }
    }
    chart.rescaleAxes();
    chart.replot();
}

// PDF output needs no installed printer. The fixed page and margins keep the page breaks
// repeatable: the tests count on 27 steps fitting one page together with the chart, and on 999
// steps needing at least three.
void preparePdf(QPrinter& printer, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

// Where `row` comes in the rows of all pages from position `from` on, as (page, row index).
struct RowPosition {
    int page = -1;
    int row = -1;
    bool found() const { return page >= 0; }
};

// The search includes `from` itself and matches whole rows, not parts of them. From (1, 5) it
// looks at page 1 from row 5 on, then at page 2 from row 0. A `from` of (-1, -1), itself a failed
// search, is clamped to page 0 and starts at row 0.
RowPosition findRow(const QList<QStringList>& pages, const QString& row,
                    RowPosition from = {0, 0}) {
    for (int page = std::max(from.page, 0); page < pages.size(); ++page) {
        const int start = page == from.page ? from.row : 0;
        const qsizetype index = pages[page].indexOf(row, start);
        if (index >= 0) {
            return {page, int(index)};
        }
    }
    return {};
}

} // namespace

// Q_OBJECT in a .cpp file is why the .moc file is included at the end. QTest pairs a test slot
// with its `_data` slot by name and runs it once per row.
class PrintReportTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. With automatic removal off, the directory and its
    // PDFs outlive the run, and the logged path tells where to find them.
    void init() {
        QVERIFY(m_dir.isValid());
        m_dir.setAutoRemove(false);
        qDebug() << m_dir.path();
    }

    void heading_data();
    void heading();
    void printsHeadingChartAndEveryLineInOrder_data();
    void printsHeadingChartAndEveryLineInOrder();
    void printsOnlyTheChosenPages();
    void printingLeavesTheChartAsItWas();
    void unwritableFileIsAFailure();
    void cancelledDialogPrintsNothing();
    void acceptedDialogPrintsIntoPdfWithoutAPrinter();
    void windowKeepsOnePrinterAcrossPrints();

private:
    QString pdfPath(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

void PrintReportTest::heading_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("expected");

    QTest::newRow("defaults") << 100 << 27 << "2"
                              << "E24"
                              << "Total 100 kOhm, 27 steps, 2 dB per step, E24";
    QTest::newRow("largest, E96") << 9999 << 999 << "0.1"
                                  << "E96"
                                  << "Total 9999 kOhm, 999 steps, 0.1 dB per step, E96";
    QTest::newRow("one step") << 1 << 1 << "10"
                              << "E24"
                              << "Total 1 kOhm, 1 step, 10 dB per step, E24";
    // The heading repeats its values without correcting them: a negative total, zero steps and a
    // decimal comma come out as given.
    QTest::newRow("values as typed") << -5 << 0 << "9,6"
                                     << "E24"
                                     << "Total -5 kOhm, 0 steps, 9,6 dB per step, E24";
    QTest::newRow("any series") << 100 << 23 << "2"
                                << "E192"
                                << "Total 100 kOhm, 23 steps, 2 dB per step, E192";
}

void PrintReportTest::heading() {
    QFETCH(int, total);
    QFETCH(int, steps);
    QFETCH(QString, db);
    QFETCH(QString, series);
    QFETCH(QString, expected);
    // The result of findSeries is dereferenced, so a row's series must be a name it knows.
    QCOMPARE(stepatt::reportHeading(total, steps, db, *stepatt::findSeries(series.toStdString())),
             expected);
}

void PrintReportTest::printsHeadingChartAndEveryLineInOrder_data() {
    QTest::addColumn<ReportContent>("content");
    QTest::addColumn<bool>("severalPages");

    QTest::newRow("default report") << reportFor(27) << false;
    QTest::newRow("steps 999") << reportFor(999) << true;
    // The extra row goes in after the first two. Its values near 1e300 make the line wider than
    // the page, yet the test still expects the whole line as one row of the PDF's text.
    ReportContent wide = reportFor(5);
    const long double huge = 1.23456789012345678e300L;
    wide.rows.insert(wide.rows.begin() + 2, stepatt::ChainRow{2, huge, huge, huge, 0, -huge});
    QTest::newRow("line wider than the page") << wide << false;
}

void PrintReportTest::printsHeadingChartAndEveryLineInOrder() {
    QFETCH(ReportContent, content);
    QFETCH(bool, severalPages);

    QCustomPlot chart;
    fillChart(chart);
    QPrinter printer(QPrinter::HighResolution);
    preparePdf(printer, pdfPath("report.pdf"));
    QVERIFY(stepatt::printReportTo(printer, content, &chart));

    const QList<QStringList> pages = stepatt::test::pdfPages(pdfPath("report.pdf"));
    const RowPosition heading = findRow(pages, content.heading);
    QCOMPARE(heading.page, 0);
    QCOMPARE(heading.row, 0);
    // The chart is drawn as vector graphics, so its axis label is text between heading and lines.
    const RowPosition chartLabel = findRow(pages, QStringLiteral("Step"), heading);
    QCOMPARE(chartLabel.page, 0);

    // `at` moves on to each match, so a line printed before its predecessor counts as missing even
    // though it is in the file.
    RowPosition at = chartLabel;
    const QStringList lines = stepatt::reportLinesOf(content);
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            continue;
        }
        // simplified() turns the padding between columns into single spaces, the form in which the
        // PDF's rows are compared.
        const RowPosition next = findRow(pages, line.simplified(), at);
        QVERIFY2(next.found(), qPrintable(QStringLiteral("missing or out of order: ") + line));
        at = next;
    }
    QCOMPARE(pages.size() > 1, severalPages);
    QCOMPARE(at.page, pages.size() - 1);
    if (severalPages) {
        // arg() replaces both %1 at once: 20 pages give " Page 20 of 20". This row comes after the
        // last line of the report.
        QCOMPARE(pages.last().last(),
                 content.heading + QStringLiteral(" Page %1 of %1").arg(pages.size()));
    }
}

// Prints the same content whole and as pages 2 to 3, then compares the text of those pages. Any
// page number in the rows must therefore count as in the whole report.
void PrintReportTest::printsOnlyTheChosenPages() {
    const ReportContent content = reportFor(999);
    QPrinter whole(QPrinter::HighResolution);
    preparePdf(whole, pdfPath("whole.pdf"));
    QVERIFY(stepatt::printReportTo(whole, content, nullptr));
    const QList<QStringList> wholePages = stepatt::test::pdfPages(pdfPath("whole.pdf"));
    QVERIFY(wholePages.size() >= 3);

    QPrinter part(QPrinter::HighResolution);
    preparePdf(part, pdfPath("part.pdf"));
    part.setPrintRange(QPrinter::PageRange);
    part.setFromTo(2, 3);
    QVERIFY(stepatt::printReportTo(part, content, nullptr));
    // setFromTo counts pages from 1 and mid from 0, so pages 2 to 3 are mid(1, 2).
    QCOMPARE(stepatt::test::pdfPages(pdfPath("part.pdf")), wholePages.mid(1, 2));
}

// The ranges set here differ from those rescaleAxes gave, so a print that rescaled the chart for
// paper and did not put the view back would show up.
void PrintReportTest::printingLeavesTheChartAsItWas() {
    QCustomPlot chart;
    fillChart(chart);
    // As the user left it after zooming.
    chart.xAxis->setRange(3, 11);
    chart.yAxis->setRange(150, 9000);
    chart.yAxis2->setRange(-1, 0.5);
    chart.replot();
    const QRect viewport = chart.viewport();
    const QRect plotArea = chart.axisRect()->rect();

    QPrinter printer(QPrinter::HighResolution);
    preparePdf(printer, pdfPath("chart.pdf"));
    QVERIFY(stepatt::printReportTo(printer, reportFor(27), &chart));

    QCOMPARE(chart.xAxis->range(), QCPRange(3, 11));
    QCOMPARE(chart.yAxis->range(), QCPRange(150, 9000));
    QCOMPARE(chart.yAxis2->range(), QCPRange(-1, 0.5));
    QCOMPARE(chart.viewport(), viewport);
    QCOMPARE(chart.axisRect()->rect(), plotArea);
    for (int graph = 0; graph < chart.graphCount(); ++graph) {
        // The default report has 27 steps and gives 28 points per series; a print that added or
        // dropped data would change the count.
        QCOMPARE(chart.graph(graph)->dataCount(), 28);
    }
}

void PrintReportTest::unwritableFileIsAFailure() {
    QPrinter printer(QPrinter::HighResolution);
    preparePdf(printer, pdfPath("no-such-folder/report.pdf"));
    QVERIFY(!stepatt::printReportTo(printer, reportFor(27), nullptr));
}

void PrintReportTest::cancelledDialogPrintsNothing() {
    QCustomPlot chart;
    fillChart(chart);
    stepatt::ReportPrinter reportPrinter;
    preparePdf(reportPrinter.printer(), pdfPath("cancelled.pdf"));
    // Clears what earlier tests left in the guard, so that the count of 1 below belongs to this
    // dialog alone.
    stepatt::test::ModalDialogGuard::instance()->clearSeen();
    // The fixture's guard answers the unexpected-but-allowed dialog by cancelling it.
    stepatt::test::ModalDialogGuard::instance()->expectModalDialogs(1);

    QVERIFY(!reportPrinter.print(nullptr, reportFor(27), &chart));
    QCOMPARE(stepatt::test::ModalDialogGuard::instance()->seenDialogs().size(), 1);
    QVERIFY(!QFile::exists(pdfPath("cancelled.pdf")));
    QCOMPARE(reportPrinter.printer().outputFileName(), pdfPath("cancelled.pdf"));
}

void PrintReportTest::acceptedDialogPrintsIntoPdfWithoutAPrinter() {
    stepatt::ReportPrinter reportPrinter;
    preparePdf(reportPrinter.printer(), pdfPath("accepted.pdf"));
    // Connected before print(), because the signal is emitted inside that call and a later
    // connection would miss it.
    stepatt::test::acceptPrintDialogs(reportPrinter, this);
    stepatt::test::ModalDialogGuard::instance()->expectModalDialogs(1);

    const ReportContent content = reportFor(27);
    QVERIFY(reportPrinter.print(nullptr, content, nullptr));
    const QList<QStringList> pages = stepatt::test::pdfPages(pdfPath("accepted.pdf"));
    QVERIFY(!pages.isEmpty());
    QCOMPARE(pages.first().first(), content.heading);
    QCOMPARE(pages.last().last(), stepatt::reportLinesOf(content).last().simplified());
}

// The guard cancels both prints, hence the two expected dialogs. Comparing the lists of pointers,
// not just their sizes, shows that the second print used the printer the first one left below the
// window instead of replacing it.
void PrintReportTest::windowKeepsOnePrinterAcrossPrints() {
    QWidget window;
    auto* button = new QWidget(&window);
    stepatt::test::ModalDialogGuard::instance()->expectModalDialogs(2);

    QVERIFY(!stepatt::printReport(button, reportFor(27), nullptr));
    const auto printers = window.findChildren<stepatt::ReportPrinter*>();
    QCOMPARE(printers.size(), 1);
    QVERIFY(!stepatt::printReport(button, reportFor(27), nullptr));
    QCOMPARE(window.findChildren<stepatt::ReportPrinter*>(), printers);
}

STEPATT_QTEST_MAIN(PrintReportTest)
#include "print_report_test.moc"
